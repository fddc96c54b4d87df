#!/usr/bin/env bash
# "GetFileInfo" on 50 files in-process against one ffprobe run per file on the same files.
# Usage: bench/engine/probe_bench.sh [build folder] [rounds]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
rounds=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Ten kinds of file, five of each: different containers, codecs and sizes.
kinds=(
  "-c:v libx264 -preset ultrafast -c:a aac clip.mp4"
  "-c:v mpeg4 -c:a libmp3lame clip.avi"
  "-c:v mpeg4 -c:a aac clip.mov"
  "-c:v libx264 -preset ultrafast -c:a aac clip.mkv"
  "-c:v h263 -s 176x144 -c:a aac -ar 8000 -ac 1 clip.3gp"
  "-c:v mjpeg -c:a pcm_s16le clip2.avi"
  "-c:v mpeg2video -c:a mp2 clip.mpg"
  "-c:v mpeg4 -c:a aac -f psp clip.psp.mp4"
  "-vn -c:a libmp3lame clip.mp3"
  "-vn -c:a pcm_s16le clip.wav"
)
files=()
for k in "${!kinds[@]}"; do
  read -r -a options <<< "${kinds[$k]}"
  name=${options[-1]}; unset 'options[-1]'
  for copy in 1 2 3 4 5; do
    out="$work/$k-$copy-$name"
    ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=320x240:rate=25 -f lavfi -i sine=sample_rate=44100 \
      -t 2 "${options[@]}" "$out"
    files+=("$out")
  done
done

. "$(dirname "$0")/../timing.sh"

: > "$work/ffprobe.times"; : > "$work/engine.times"
for ((i = 0; i < rounds; i++)); do
  start=$(now)
  for f in "${files[@]}"; do ffprobe -v error -show_format -show_streams "$f" > /dev/null; done
  end=$(now); elapsed "$start" "$end" >> "$work/ffprobe.times"
  "$build/bench/engine_bench" probe "$build" "${files[@]}" >> "$work/engine.times"
done
ffprobe_s=$(median < "$work/ffprobe.times")
engine_s=$(median < "$work/engine.times")
echo "files: ${#files[@]}, rounds: $rounds"
echo "ffprobe, one run per file: ${ffprobe_s} s"
echo "GetFileInfo in-process:    ${engine_s} s   ffprobe is $(ratio "$ffprobe_s" "$engine_s") times slower"
