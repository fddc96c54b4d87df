#!/usr/bin/env bash
# The GNU parallel recipe of the README (its own text) on movies of the reference set, JOBS at a
# time, against each movie converted alone (the same recipe one job at a time).
# Checks that every output is the same as when its movie was converted alone (byte for byte, or
# else the same decoded pictures and sound), that every movie has its report line, and that the
# same run again with --skip-done converts nothing. Prints the figures.
# Usage: bench/convert/archive_proof.sh [build folder] [movies] [jobs] [reference set]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
count=${2:-200}
jobs=${3:-8}
set_root=${4:-/work/ruffle/tests/tests/swfs}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"
export HOME="$work/home" TMPDIR="$work/home"

. "$(dirname "$0")/../timing.sh"
. "$(dirname "$0")/readme_recipes.sh"

total=$(cd "$set_root" && find . -name test.swf | wc -l)
sample_movies "$set_root" "$count" > "$work/list"
movies=$(wc -l < "$work/list")

# The recipe's parallel command (its list is ours), with `jobs` at a time into the folder `WORK`.
command=$(recipe parallel | sed -n '/^parallel/,$p')
convert() { # WORK, jobs
  mkdir -p "$1/reports"
  cp "$work/list" "$1/archive.list"
  (cd "$set_root" && WORK="$1" ARCHIVE="$set_root" PATH="$build:$PATH" \
    eval "${command/--jobs 8/--jobs $2}" > "$work/log.txt" 2>&1) || true
}

# Once untimed, so that both timed runs find the movies, the fonts and their caches warm.
convert "$work/warm" "$jobs"
rm -rf "$work/warm"
start=$(now); convert "$work/alone" 1; end=$(now); alone_s=$(elapsed "$start" "$end")
start=$(now); convert "$work/side" "$jobs"; end=$(now); side_s=$(elapsed "$start" "$end")

# Every movie has one line, and the same output as when it was converted alone.
lines=$(cat "$work"/side/reports/*.jsonl | wc -l)
merged="$work/side/report.jsonl"
(WORK="$work/side" && eval "$(recipe merge)")
converted=$(jq -r 'select(.status == "converted") | .source' "$merged" | wc -l)
same_bytes=0; same_frames=0; different=0
while read -r output; do
  relative=${output#"$work/side/videos/"}
  alone="$work/alone/videos/$relative"
  if cmp -s "$output" "$alone"; then
    same_bytes=$((same_bytes + 1))
  elif [ -f "$alone" ] && [ "$(ffmpeg -nostdin -v error -i "$output" -map 0 -f framemd5 - | grep -v '^#')" = \
        "$(ffmpeg -nostdin -v error -i "$alone" -map 0 -f framemd5 - | grep -v '^#')" ]; then
    same_frames=$((same_frames + 1))
  else
    different=$((different + 1))
    echo "differs from the movie converted alone: $relative" >&2
  fi
done < <(jq -r 'select(.status == "converted") | .output' "$merged")
missing=$(comm -23 <(sed "s|^\\.|$set_root|" "$work/list" | LC_ALL=C sort) \
  <(jq -r .source "$merged" | LC_ALL=C sort) | wc -l)

# The same run again leaves out everything it converted: no new output, no new line for them.
before=$(find "$work/side/videos" -type f -printf '%p %s %T@\n' | LC_ALL=C sort | md5sum)
start=$(now); convert "$work/side" "$jobs"; end=$(now); again_s=$(elapsed "$start" "$end")
after=$(find "$work/side/videos" -type f -printf '%p %s %T@\n' | LC_ALL=C sort | md5sum)
left_out=$(grep -c '^Converted before, left out: ' "$work/log.txt" || true)
lines_again=$(cat "$work"/side/reports/*.jsonl | wc -l)
busy() { jq -s 'map(.seconds) | add' "$1"/reports/*.jsonl; }

echo "movies: $movies of $total in the reference set, $jobs at a time"
echo "converted: $converted; not converted: $((movies - converted))"
jq -r 'select(.status != "converted") | "  \(.status): \(.reason)"' "$merged" | sed 's/"[^"]*"/"..."/g' | sort |
  uniq -c | sort -rn
echo "report lines: $lines for $movies movies ($missing movies without a line)"
echo "outputs the same as converted alone: $same_bytes byte for byte, $same_frames by decoded frames, $different differ"
echo "alone, one after another: ${alone_s} s; $jobs at a time: ${side_s} s; ratio $(ratio "$side_s" "$alone_s")"
echo "  time the files took, summed from the reports: alone $(busy "$work/alone") s, side by side $(busy "$work/side") s"
echo "again with --skip-done: ${again_s} s, $left_out left out, $((lines_again - lines)) new report lines" \
  "(the movies that did not convert, tried again), outputs $([ "$before" = "$after" ] && echo unchanged || echo CHANGED)"
