#!/usr/bin/env bash
# bench/flashplayer/convert_stages.sh [BUILD_FOLDER] [ROUNDS]
# The whole "vela-convert" of a 1200-frame 640x480 vector animation with a sound stream (PDA VGA
# preset: MPEG-4 640x480 25 fps 768 kbps, AAC stereo 44.1 kHz 128 kbps) against the sum of its
# stages run alone: the capture (render + JPEG files, as the run does it), then the ffmpeg program
# encoding those JPEG files with the movie's sound at the same settings. Runs alternate; prints
# medians and the ratio whole / sum of stages.
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../../build}" && pwd)
rounds=${2:-3}
cmake --build "$build" --target vela-convert vela-bench-flash-stages VelaMMConvert vela_presets >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/out" "$work/frames"
"$build/bench/vela-bench-flash-stages" movie "$work/movie.swf" "$work/sound.wav" 1200 640 480

whole() {
  HOME="$work/home" TMPDIR="$work/home" QT_QPA_PLATFORM=offscreen "$build/vela-convert" --type 3 --preset 7 \
    --out "$work/out" "$work/movie.swf" > /dev/null
}
capture() {
  rm -f "$work"/frames/*.jpg
  QT_QPA_PLATFORM=offscreen "$build/bench/vela-bench-flash-stages" capture "$work/movie.swf" "$work/frames" 640 480
}
encode() {
  ffmpeg -nostdin -v error -y -framerate 25 -start_number 1 -i "$work/frames/swf%06d.jpg" -i "$work/sound.wav" \
    -c:v mpeg4 -b:v 768k -s 640x480 -r 25 -c:a aac -ac 2 -ar 44100 -b:a 128k -f mp4 "$work/ffmpeg.mp4"
}

. "$(dirname "$0")/../timing.sh"
sum() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f\n", a + b }'; }

: > "$work/whole.times"; : > "$work/capture.times"; : > "$work/encode.times"; : > "$work/sum.times"
for ((i = 0; i < rounds; i++)); do
  start=$(now); whole; end=$(now); elapsed "$start" "$end" >> "$work/whole.times"
  rm -f "$work"/out/*
  start=$(now); capture; end=$(now); c=$(elapsed "$start" "$end"); echo "$c" >> "$work/capture.times"
  start=$(now); encode; end=$(now); e=$(elapsed "$start" "$end"); echo "$e" >> "$work/encode.times"
  sum "$c" "$e" >> "$work/sum.times"
done
whole_s=$(median < "$work/whole.times")
capture_s=$(median < "$work/capture.times")
encode_s=$(median < "$work/encode.times")
sum_s=$(median < "$work/sum.times")
echo "rounds: $rounds (alternating), 1200 frames at 640x480 with sound, PDA VGA preset"
echo "capture alone (render + JPEG):        ${capture_s} s   $(ratio 1200 "$capture_s") frames/s"
echo "ffmpeg program, JPEG files + sound:   ${encode_s} s"
echo "sum of the stages (median of sums):   ${sum_s} s"
echo "vela-convert, whole conversion:       ${whole_s} s   ratio whole / sum $(ratio "$whole_s" "$sum_s")"
