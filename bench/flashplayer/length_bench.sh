#!/usr/bin/env bash
# bench/flashplayer/length_bench.sh [BUILD_FOLDER] [MOVIE_FOLDER]
# The measure of how long a movie plays, which the import runs on every Flash movie: how many
# times real time it plays and what it costs the import against reading the movie alone, on a
# typical cartoon (a minute of the vector animation with a stream sound, 25 fps, 640x480) and a
# movie of embedded video from the ffmpeg program. With a folder of real movies (Ruffle's test
# suite), length_suite.py over all of them: how many change length, the slowest, any crash.
set -euo pipefail
build=${1:-$(dirname "$0")/../../build}
cmake --build "$build" --target vela-bench-length vela-bench-flash-stages >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/vela-bench-flash-stages" movie "$work/cartoon.swf" "$work/cartoon.wav" 1500 640 480
ffmpeg -v error -y -f lavfi -i testsrc2=s=640x480:r=25:d=30 -c:v flv1 -q:v 4 -f swf "$work/video.swf"
"$build/bench/vela-bench-length" "$work/cartoon.swf" "$work/video.swf"
if [ -n "${2:-}" ]; then
  python3 "$(dirname "$0")/length_suite.py" "$build" "$2"
fi
