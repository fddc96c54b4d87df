#!/usr/bin/env bash
# Wall time of "ConvertFileEx" against the ffmpeg program on the same jobs, from a 20 s 640x480
# 25 fps H.264 + AAC clip: MPEG-4 320x240 MP4, the PSP H.264 480x272 preset, and sound alone;
# from a 10 s 1080i clip (top field first): deinterlaced to 1280x720 H.264; and from the first
# clip, H.264 640x480 in two passes. Runs alternate; prints medians, the ratio and the engine
# process's peak resident size.
# Usage: bench/engine/transcode_bench.sh [build folder] [rounds] [job...]
#   jobs: mp4 psp audio deinterlace twopass (all when none is named)
#   BEFORE=<build folder of an earlier engine> adds that engine to the alternation, so a change
#   is measured against the same load.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
rounds=${2:-7}
shift $(($# > 2 ? 2 : $#))
jobs=("$@")
((${#jobs[@]})) || jobs=(mp4 psp audio deinterlace twopass)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=640x480:rate=25 \
  -f lavfi -i sine=frequency=440:sample_rate=44100 -t 20 \
  -c:v libx264 -preset veryfast -c:a aac -ac 2 "$work/clip.mp4"
clip="$work/clip.mp4"
# Interlaced as a broadcast camera writes it: 50 fields a second, flagged top field first.
ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=1920x1080:rate=50 \
  -f lavfi -i sine=frequency=440:sample_rate=48000 -t 10 \
  -vf tinterlace=interleave_top,fieldorder=tff -c:v libx264 -preset veryfast -flags +ildct+ilme \
  -x264opts tff=1 -c:a aac -ac 2 "$work/interlaced.mp4"
interlaced="$work/interlaced.mp4"

# The lines the batch run builds; ffmpeg gets the same work in current options ("-vol 255" is
# a volume of 255/256; the engine puts the index of every MP4 at the front).
job_mp4() {
  engine_line="ffmpeg.exe  -i \"$clip\"  -ss 0.00 -t 20.00  -vcodec mpeg4 -padtop 0 -padbottom 0 \
-s 320x240 -b 768000 -r 25.00  -acodec aac -ac 2 -ar 44100 -ab 128 -vol 255 -f mp4 \"$work/engine.mp4\""
  ffmpeg_args=(-i "$clip" -ss 0 -t 20 -c:v mpeg4 -s 320x240 -b:v 768000 -r 25
    -c:a aac -ac 2 -ar 44100 -b:a 128k -af volume=255/256 -movflags +faststart -f mp4 "$work/ffmpeg.mp4")
}
job_psp() {
  engine_line="ffmpeg.exe  -i \"$clip\"  -ss 0.00 -t 20.00  -vcodec h264 -padtop 0 -padbottom 0 \
-s 480x272 -b 768000 -r 29.97  -acodec aac -ac 2 -ar 44100 -ab 128 -vol 255 -f psp \"$work/engine.mp4\""
  ffmpeg_args=(-i "$clip" -ss 0 -t 20 -c:v libx264 -s 480x272 -b:v 768000 -r 29.97
    -c:a aac -ac 2 -ar 44100 -b:a 128k -af volume=255/256 -movflags +faststart -f psp "$work/ffmpeg.mp4")
}
job_audio() {
  engine_line="ffmpeg.exe  -i \"$clip\"  -ss 0.00 -t 20.00  -acodec aac -ac 2 -ar 44100 -ab 128 -vol 255 \
-f mp4 \"$work/engine.m4a\""
  ffmpeg_args=(-i "$clip" -ss 0 -t 20 -vn -c:a aac -ac 2 -ar 44100 -b:a 128k -af volume=255/256
    -movflags +faststart -f mp4 "$work/ffmpeg.m4a")
}

# The engine deinterlaces a source its frames say is interlaced; ffmpeg is told to.
job_deinterlace() {
  engine_line="ffmpeg.exe  -i \"$interlaced\"  -ss 0.00 -t 10.00  -vcodec h264 -padtop 0 -padbottom 0 \
-s 1280x720 -b 4000000 -r 25.00  -acodec aac -ac 2 -ar 48000 -ab 160 -vol 255 -f mp4 \"$work/engine.mp4\""
  ffmpeg_args=(-i "$interlaced" -ss 0 -t 10 -vf bwdif=mode=send_frame:parity=tff:deint=all,scale=1280:720
    -c:v libx264 -b:v 4000000 -r 25 -c:a aac -ac 2 -ar 48000 -b:a 160k -af volume=255/256
    -movflags +faststart -f mp4 "$work/ffmpeg.mp4")
}
# Both passes in one engine call; ffmpeg runs its first pass, then its second, in the one timing.
job_twopass() {
  engine_line="ffmpeg.exe  -i \"$clip\"  -ss 0.00 -t 20.00  -vcodec h264 -padtop 0 -padbottom 0 \
-s 640x480 -b 1000000 -r 25.00 -passes 2  -acodec aac -ac 2 -ar 44100 -ab 128 -vol 255 -f mp4 \"$work/engine.mp4\""
  ffmpeg_first=(-i "$clip" -ss 0 -t 20 -s 640x480 -c:v libx264 -b:v 1000000 -r 25 -pass 1
    -passlogfile "$work/ffmpeg2pass" -an -f null -)
  ffmpeg_args=(-i "$clip" -ss 0 -t 20 -s 640x480 -c:v libx264 -b:v 1000000 -r 25 -pass 2
    -passlogfile "$work/ffmpeg2pass" -c:a aac -ac 2 -ar 44100 -b:a 128k -af volume=255/256
    -movflags +faststart -f mp4 "$work/ffmpeg.mp4")
}

. "$(dirname "$0")/../timing.sh"

echo "rounds: $rounds (alternating)"
for job in "${jobs[@]}"; do
  ffmpeg_first=()
  "job_$job"
  : > "$work/ffmpeg.times"; : > "$work/call.times"; : > "$work/process.times"; : > "$work/rss"
  : > "$work/before.times"; : > "$work/before.rss"
  for ((i = 0; i < rounds; i++)); do
    start=$(now)
    if ((${#ffmpeg_first[@]})); then ffmpeg -nostdin -v error -y "${ffmpeg_first[@]}"; fi
    ffmpeg -nostdin -v error -y "${ffmpeg_args[@]}"
    end=$(now)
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
