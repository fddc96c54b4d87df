#!/usr/bin/env bash
# bench/flashsound/run.sh [BUILD_FOLDER] [MINUTES]
# Builds the sound track of a movie with a stream MP3 and many event sounds and prints how many
# times faster than real time that is. Needs the ffmpeg and ffprobe programs for the sounds.
set -euo pipefail
build=${1:-$(dirname "$0")/../../build}
cmake --build "$build" --target vela-bench-sound >/dev/null
"$build/bench/vela-bench-sound" "${2:-5}"
