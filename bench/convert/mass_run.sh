#!/usr/bin/env bash
# Converts every movie of the reference set with vela-convert, JOBS at a time, with the README's
# GNU parallel recipe (each job its own report), and says how many convert, how many fail or are
# refused and why (the reasons grouped), and which runs crashed, hung (killed after the time
# limit) or had a sanitizer report. Run it by hand, once with a release build and once with an
# ASan/UBSan one (scripts/sanitize builds build-sanitize; vela-convert, the engine and the
# presets are all it needs: cmake --build build-sanitize --target vela-convert VelaMMConvert
# vela_presets).
# Usage: bench/convert/mass_run.sh [build folder] [jobs] [reference set] [work folder]
# The work folder keeps the reports, the logs and the summary; the videos are removed at the
# end unless KEEP_VIDEOS=1.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
jobs=${2:-8}
set_root=$(cd "${3:-/work/ruffle/tests/tests/swfs}" && pwd)
work=${4:-$(mktemp -d)}
limit=${LIMIT_SECONDS:-1800}  # per movie; a run that takes longer counts as hung
mkdir -p "$work"/{reports,logs,sanitizer,home}
work=$(cd "$work" && pwd)
export HOME="$work/home" TMPDIR="$work/home"
# Every sanitizer report goes to a file of its own; the run goes on after a UBSan finding.
export ASAN_OPTIONS="detect_leaks=1:log_path=$work/sanitizer/asan${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=0:log_path=$work/sanitizer/ubsan${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

. "$(dirname "$0")/../timing.sh"

(cd "$set_root" && find . -name test.swf | LC_ALL=C sort) > "$work/archive.list"
movies=$(wc -l < "$work/archive.list")
start=$(now)
# The recipe's command, with a log per job and a time limit per movie.
(cd "$set_root" && PATH="$build:$PATH" parallel --jobs "$jobs" --timeout "$limit" --joblog "$work/joblog" \
  --termseq TERM,10000,KILL,25 --arg-file "$work/archive.list" \
  "vela-convert --type 2 --out '$work/videos/{//}' --report '$work/reports/{#}.jsonl' {} \
    > '$work/logs/{#}.txt' 2>&1") || true
end=$(now)

merged="$work/report.jsonl"
cat "$work"/reports/*.jsonl > "$merged"
# The joblog's columns: Seq Host Starttime JobRuntime Send Receive Exitval Signal Command.
# A job ended by a signal of its own (or an exit status that says so) crashed; one killed at
# the time limit hung. Each as the movie it was given.
movie_of() { while read -r seq; do sed -n "${seq}p" "$work/archive.list"; done; }
crashed=$(awk -v limit="$limit" 'NR > 1 && ($7 >= 128 || ($8 != 0 && $4 < limit)) { print $1 }' "$work/joblog" |
  movie_of)
hung=$(awk -v limit="$limit" 'NR > 1 && $8 != 0 && $4 >= limit { print $1 }' "$work/joblog" | movie_of)
findings=$(find "$work/sanitizer" -type f | wc -l)
{
  echo "movies: $movies in $set_root, $jobs at a time, with $build/vela-convert"
  echo "wall time: $(elapsed "$start" "$end") s"
  echo "report lines: $(wc -l < "$merged") ($(comm -23 <(sed "s|^\\.|$set_root|" "$work/archive.list" | LC_ALL=C sort) \
    <(jq -r .source "$merged" | LC_ALL=C sort) | wc -l) movies without one)"
  jq -r .status "$merged" | sort | uniq -c | sort -rn | sed 's/^/  /'
  echo "why not converted (file names and numbers left out):"
  jq -r 'select(.status != "converted") | "\(.status): \(.reason)"' "$merged" |
    sed -E 's/"[^"]*"/"..."/g; s/[0-9]+(\.[0-9]+)?/N/g' | sort | uniq -c | sort -rn | sed 's/^/  /'
  echo "crashed: $(printf '%s' "$crashed" | grep -c . || true)"
  printf '%s\n' "$crashed" | awk 'NF { print "  " $0 }' | head -20
  echo "hung (killed after $limit s): $(printf '%s' "$hung" | grep -c . || true)"
  printf '%s\n' "$hung" | awk 'NF { print "  " $0 }' | head -20
  echo "sanitizer reports: $findings"
  if [ "$findings" -gt 0 ]; then
    cat "$work"/sanitizer/* | grep -hE '^SUMMARY|runtime error' | sed -E 's/0x[0-9a-f]+/ADDR/g' |
      sort | uniq -c | sort -rn | head -40
  fi
  echo "the reference movies' seconds summed: $(jq -s 'map(.sourceSeconds // 0) | add' "$merged")," \
    "the videos' seconds: $(jq -s 'map(.outputSeconds // 0) | add' "$merged")," \
    "the time the files took, summed: $(jq -s 'map(.seconds // 0) | add' "$merged") s"
} | tee "$work/summary.txt"
[ "${KEEP_VIDEOS:-0}" = 1 ] || rm -rf "$work/videos"
echo "reports, logs and this summary: $work"
