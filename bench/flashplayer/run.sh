#!/usr/bin/env bash
# bench/flashplayer/run.sh [BUILD_FOLDER] [REFERENCE_FOLDER]
# The Flash capture benchmark (render + JPEG write of a 100-frame vector animation at 640x480,
# then the engine's encode of the frames), render + JPEG write of a text field changing every
# frame and of embedded video beside it, and, with a folder of reference pictures of real
# movies (kept outside the repository), how close the renderer comes to them.
set -euo pipefail
build=${1:-$(dirname "$0")/../../build}
cmake --build "$build" --target vela-bench-capture vela-bench-text-video vela-swfcompare VelaMMConvert vela_presets \
  >/dev/null
"$build/bench/vela-bench-capture" "$build"
# Text fields and embedded video beside the vector animation; the video movie comes from ffmpeg.
video=$(mktemp --suffix=.swf)
trap 'rm -f "$video"' EXIT
ffmpeg -v error -y -f lavfi -i testsrc2=s=640x480:r=25:d=4 -c:v flv1 -q:v 4 -f swf "$video"
"$build/bench/vela-bench-text-video" "$video"
if [ -n "${2:-}" ]; then
  python3 "$(dirname "$0")/compare_reference.py" "$2" "$build" | tail -4
fi
