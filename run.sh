#!/usr/bin/env bash
# Installs what building and running the program need, builds the programs into build/ and
# starts the desktop program. VELA_JOBS sets the number of compile jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps
./scripts/build
exec ./build/vela "$@"
