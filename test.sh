#!/usr/bin/env bash
# Installs what the program, the tests and the packaging checks need, builds everything and
# runs every test through CTest. VELA_JOBS sets the number of compile jobs and of tests run at
# once (default: every core).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps --tests
./scripts/build --tests
cd build
ctest --output-on-failure -j "${VELA_JOBS:-$(nproc)}" --timeout 900
