#!/usr/bin/env bash
# Wall time of "ConvertFileEx" against the ffmpeg program on the same job: a 30 s 640x480
# 25 fps clip to MPEG-4 320x240 with AAC sound. Runs alternate; prints medians and the ratio.
# Usage: bench/engine/transcode_bench.sh [build folder] [rounds]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
rounds=${2:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=640x480:rate=25 \
  -f lavfi -i sine=frequency=440:sample_rate=44100 -t 30 \
  -c:v libx264 -preset veryfast -c:a aac -ac 2 "$work/clip.mp4"

# The line the batch run builds; ffmpeg gets the same work in current options ("-vol 255" is
# a volume of 255/256).
engine_line="ffmpeg.exe  -i \"$work/clip.mp4\"  -ss 0.00 -t 30.00  -vcodec mpeg4 -padtop 0 -padbottom 0 \
-s 320x240 -b 768000 -r 25.00  -acodec aac -ac 2 -ar 44100 -ab 128 -vol 255 -f mp4 \"$work/engine.mp4\""
ffmpeg_args=(-nostdin -v error -y -i "$work/clip.mp4" -ss 0 -t 30 -c:v mpeg4 -s 320x240 -b:v 768000 -r 25
  -c:a aac -ac 2 -ar 44100 -b:a 128k -af volume=255/256 -f mp4 "$work/ffmpeg.mp4")

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f\n", b - a }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: > "$work/ffmpeg.times"; : > "$work/call.times"; : > "$work/process.times"
for ((i = 0; i < rounds; i++)); do
  start=$(now); ffmpeg "${ffmpeg_args[@]}"; end=$(now)
  elapsed "$start" "$end" >> "$work/ffmpeg.times"
  start=$(now); "$build/bench/engine_bench" convert "$build" "$engine_line" >> "$work/call.times"; end=$(now)
  elapsed "$start" "$end" >> "$work/process.times"
done

ffmpeg_s=$(median < "$work/ffmpeg.times")
call_s=$(median < "$work/call.times")
process_s=$(median < "$work/process.times")
echo "rounds: $rounds (alternating)"
echo "ffmpeg program:            ${ffmpeg_s} s"
echo "ConvertFileEx call:        ${call_s} s   ratio $(ratio "$call_s" "$ffmpeg_s")"
echo "engine_bench whole process: ${process_s} s   ratio $(ratio "$process_s" "$ffmpeg_s")"
