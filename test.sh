#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps
./scripts/build
cd build
ctest --output-on-failure -j "$(nproc)" --timeout 900
