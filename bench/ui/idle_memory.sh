#!/usr/bin/env bash
# The desktop program's resident memory at rest after each of several runs of three 1080p clips
# (30 s each) converted for plain MP4, in a scratch copy of the application folder.
#   bench/ui/idle_memory.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-4}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/app" "$work/home"
ln -s "$build/libVelaMMConvert.so" "$work/app/"
cp -r "$build/Preset" "$build/skin" "$work/app/"
for i in 1 2 3; do
  ffmpeg -v error -f lavfi -i testsrc2=size=1920x1080:rate=25:duration=30 -f lavfi -i sine=duration=30 \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac "$work/hd$i.mp4"
done
HOME=$work/home TMPDIR=$work "$build/bench/idle_memory_bench" "$work/app/" "$runs" "$work"/hd*.mp4
