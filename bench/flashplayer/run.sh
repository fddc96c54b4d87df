#!/usr/bin/env bash
# bench/flashplayer/run.sh [BUILD_FOLDER] [REFERENCE_FOLDER]
# The Flash capture benchmark (render + JPEG write of a 100-frame vector animation at 640x480,
# then the engine's encode of the frames), and, with a folder of reference pictures of real
# movies (kept outside the repository), how close the renderer comes to them.
set -euo pipefail
build=${1:-$(dirname "$0")/../../build}
cmake --build "$build" --target vela-bench-capture vela-swfcompare VelaMMConvert vela_presets >/dev/null
"$build/bench/vela-bench-capture" "$build"
if [ -n "${2:-}" ]; then
  python3 "$(dirname "$0")/compare_reference.py" "$2" "$build" | tail -4
fi
