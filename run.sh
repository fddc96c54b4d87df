#!/usr/bin/env bash
# Installs what is missing, builds Release into build/ and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps
./scripts/build
exec ./build/vela "$@"
