#!/usr/bin/env bash
# Wall time of "ConvertFileEx" against the ffmpeg program on the same jobs, from a 20 s 640x480
# 25 fps H.264 + AAC clip: MPEG-4 320x240 MP4, the PSP H.264 480x272 preset, and sound alone.
# Runs alternate; prints medians, the ratio and the engine process's peak resident size.
# Usage: bench/engine/transcode_bench.sh [build folder] [rounds] [job...]
#   jobs: mp4 psp audio (all three when none is named)
#   BEFORE=<build folder of an earlier engine> adds that engine to the alternation, so a change
#   is measured against the same load.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
rounds=${2:-7}
shift $(($# > 2 ? 2 : $#))
jobs=("$@")
((${#jobs[@]})) || jobs=(mp4 psp audio)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=640x480:rate=25 \
  -f lavfi -i sine=frequency=440:sample_rate=44100 -t 20 \
  -c:v libx264 -preset veryfast -c:a aac -ac 2 "$work/clip.mp4"
clip="$work/clip.mp4"

# The lines the batch run builds; ffmpeg gets the same work in current options ("-vol 255" is
# a volume of 255/256).
job_mp4() {
  engine_line="ffmpeg.exe  -i \"$clip\"  -ss 0.00 -t 20.00  -vcodec mpeg4 -padtop 0 -padbottom 0 \
-s 320x240 -b 768000 -r 25.00  -acodec aac -ac 2 -ar 44100 -ab 128 -vol 255 -f mp4 \"$work/engine.mp4\""
  ffmpeg_args=(-i "$clip" -ss 0 -t 20 -c:v mpeg4 -s 320x240 -b:v 768000 -r 25
    -c:a aac -ac 2 -ar 44100 -b:a 128k -af volume=255/256 -f mp4 "$work/ffmpeg.mp4")
}
job_psp() {
  engine_line="ffmpeg.exe  -i \"$clip\"  -ss 0.00 -t 20.00  -vcodec h264 -padtop 0 -padbottom 0 \
-s 480x272 -b 768000 -r 29.97  -acodec aac -ac 2 -ar 44100 -ab 128 -vol 255 -f psp \"$work/engine.mp4\""
  ffmpeg_args=(-i "$clip" -ss 0 -t 20 -c:v libx264 -s 480x272 -b:v 768000 -r 29.97
    -c:a aac -ac 2 -ar 44100 -b:a 128k -af volume=255/256 -f psp "$work/ffmpeg.mp4")
}
job_audio() {
  engine_line="ffmpeg.exe  -i \"$clip\"  -ss 0.00 -t 20.00  -acodec aac -ac 2 -ar 44100 -ab 128 -vol 255 \
-f mp4 \"$work/engine.m4a\""
  ffmpeg_args=(-i "$clip" -ss 0 -t 20 -vn -c:a aac -ac 2 -ar 44100 -b:a 128k -af volume=255/256
    -f mp4 "$work/ffmpeg.m4a")
}

. "$(dirname "$0")/../timing.sh"

echo "rounds: $rounds (alternating)"
for job in "${jobs[@]}"; do
  "job_$job"
  : > "$work/ffmpeg.times"; : > "$work/call.times"; : > "$work/process.times"; : > "$work/rss"
  : > "$work/before.times"; : > "$work/before.rss"
  for ((i = 0; i < rounds; i++)); do
    start=$(now); ffmpeg -nostdin -v error -y "${ffmpeg_args[@]}"; end=$(now)
    elapsed "$start" "$end" >> "$work/ffmpeg.times"
    start=$(now)
    /usr/bin/time -f %M -o "$work/rss.one" "$build/bench/engine_bench" convert "$build" "$engine_line" \
      >> "$work/call.times"
    end=$(now)
    elapsed "$start" "$end" >> "$work/process.times"
    cat "$work/rss.one" >> "$work/rss"
    if [ -n "${BEFORE:-}" ]; then
      /usr/bin/time -f %M -o "$work/rss.one" "$BEFORE/bench/engine_bench" convert "$BEFORE" "$engine_line" \
        >> "$work/before.times"
      cat "$work/rss.one" >> "$work/before.rss"
    fi
  done
  ffmpeg_s=$(median < "$work/ffmpeg.times")
  call_s=$(median < "$work/call.times")
  process_s=$(median < "$work/process.times")
  echo "job $job"
  echo "  ffmpeg program:             ${ffmpeg_s} s"
  echo "  ConvertFileEx call:         ${call_s} s   ratio $(ratio "$call_s" "$ffmpeg_s")"
  echo "  engine_bench whole process: ${process_s} s   ratio $(ratio "$process_s" "$ffmpeg_s")"
  echo "  engine_bench peak RSS:      $(sort -g "$work/rss" | tail -1) kB"
  if [ -n "${BEFORE:-}" ]; then
    before_s=$(median < "$work/before.times")
    echo "  earlier engine call:        ${before_s} s   ratio $(ratio "$before_s" "$ffmpeg_s")"
    echo "  earlier engine peak RSS:    $(sort -g "$work/before.rss" | tail -1) kB"
  fi
done
