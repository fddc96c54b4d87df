#!/usr/bin/env bash
# A batch of 10 files converted by vela-convert (PSP, preset 2: MPEG-4 320x240 29.97 fps 768 kbit/s,
# AAC 44100 Hz stereo 128 kbit/s) against the ffmpeg program doing the same ten conversions one
# after another. Runs alternate; prints medians and the ratio.
# Usage: bench/driver/batch_bench.sh [build folder] [rounds]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
rounds=${2:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

files=()
for i in $(seq 1 10); do
  f="$work/clip$i.avi"
  ffmpeg -nostdin -v error -y -f lavfi -i "testsrc2=size=640x480:rate=25" -f lavfi -i "sine=frequency=$((300 + i * 20)):sample_rate=44100" \
    -t 10 -c:v mpeg4 -q:v 4 -c:a aac "$f"
  files+=("$f")
done

. "$(dirname "$0")/../timing.sh"

: > "$work/vela.times"; : > "$work/ffmpeg.times"
for ((r = 0; r < rounds; r++)); do
  rm -rf "$work/out-vela" "$work/out-ffmpeg"; mkdir -p "$work/out-ffmpeg"
  start=$(now)
  TMPDIR="$work" "$build/vela-convert" --type 2 --preset 2 --out "$work/out-vela" "${files[@]}" > /dev/null
  end=$(now); elapsed "$start" "$end" >> "$work/vela.times"

  start=$(now)
  for f in "${files[@]}"; do
    name=$(basename "$f" .avi)
    ffmpeg -nostdin -v error -y -i "$f" -ss 0 -t 10 -c:v mpeg4 -vf scale=320:240 -b:v 768k -r 29.97 \
      -c:a aac -ac 2 -ar 44100 -b:a 128k -af volume=0.99609375 -f psp "$work/out-ffmpeg/$name.mp4"
  done
  end=$(now); elapsed "$start" "$end" >> "$work/ffmpeg.times"
done
vela_s=$(median < "$work/vela.times")
ffmpeg_s=$(median < "$work/ffmpeg.times")
echo "10 files of 10 s 640x480, rounds: $rounds"
echo "vela-convert batch:        ${vela_s} s (includes the .THM thumbnails)"
echo "ffmpeg one after another: ${ffmpeg_s} s"
awk -v a="$vela_s" -v b="$ffmpeg_s" 'BEGIN { printf "ratio vela/ffmpeg: %.3f\n", a / b }'
