#!/usr/bin/env bash
# Wall time of "vela-convert --jobs 2" on ten 10 s 640x480 clips to the 3GP type (standard
# H.263 preset), against the ffmpeg program converting them one after another; "--jobs 1" for
# reference. Runs alternate; prints medians and ratios.
# Usage: bench/convert/jobs_bench.sh [build folder] [rounds]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
rounds=${2:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/clips" "$work/home" "$work/out"

for i in $(seq 1 10); do
  ffmpeg -nostdin -v error -y -f lavfi -i "testsrc2=size=640x480:rate=25" \
    -f lavfi -i "sine=frequency=$((200 + 40 * i)):sample_rate=44100" -t 10 \
    -c:v libx264 -preset veryfast -c:a aac -ac 2 "$work/clips/clip$i.mp4"
done
clips=("$work"/clips/clip*.mp4)

# The 3GP standard preset: 176x144 H.263 at 15 fps and 128 kbps, AAC mono 22050 Hz 32 kbps; a
# 4:3 picture is letterboxed into 11:9.
ffmpeg_all() {
  for clip in "${clips[@]}"; do
    ffmpeg -nostdin -v error -y -i "$clip" -c:v h263 -vf scale=176:132,pad=176:144:0:6 -r 15 -b:v 128k \
      -c:a aac -ac 1 -ar 22050 -b:a 32k -vol 255 -f 3gp "$work/out/$(basename "$clip" .mp4)-ffmpeg.3gp"
  done
}
vela() {
  HOME="$work/home" TMPDIR="$work/home" "$build/vela-convert" --type 6 --preset 2 --jobs "$1" --out "$work/out" \
    "${clips[@]}" > /dev/null
}

. "$(dirname "$0")/../timing.sh"

: > "$work/ffmpeg.times"; : > "$work/jobs2.times"; : > "$work/jobs1.times"
for ((i = 0; i < rounds; i++)); do
  start=$(now); ffmpeg_all; end=$(now); elapsed "$start" "$end" >> "$work/ffmpeg.times"
  rm -f "$work"/out/clip*.3gp "$work"/out/*.THM
  start=$(now); vela 2; end=$(now); elapsed "$start" "$end" >> "$work/jobs2.times"
  rm -f "$work"/out/clip*.3gp
  start=$(now); vela 1; end=$(now); elapsed "$start" "$end" >> "$work/jobs1.times"
  rm -f "$work"/out/clip*.3gp
done
ffmpeg_s=$(median < "$work/ffmpeg.times")
jobs2_s=$(median < "$work/jobs2.times")
jobs1_s=$(median < "$work/jobs1.times")
echo "rounds: $rounds (alternating), ten 10 s clips to 3GP"
echo "ffmpeg program, one after another: ${ffmpeg_s} s"
echo "vela-convert --jobs 2:             ${jobs2_s} s   ratio $(ratio "$jobs2_s" "$ffmpeg_s")"
echo "vela-convert --jobs 1:             ${jobs1_s} s   ratio $(ratio "$jobs1_s" "$ffmpeg_s")"
