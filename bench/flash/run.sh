#!/usr/bin/env bash
# bench/flash/run.sh MOVIE_FOLDER [BUILD_FOLDER]
# Parse throughput of our movie reader against Debian's python3-yaswfp on the same movies, in
# one run. MOVIE_FOLDER holds .swf files (kept outside the repository), for example real test
# movies of an open Flash player project. Only movies that yaswfp parses without an error are
# measured, so both readers do the same files.
set -euo pipefail
movies=${1:?usage: bench/flash/run.sh MOVIE_FOLDER [BUILD_FOLDER]}
build=${2:-$(dirname "$0")/../../build}
python=/usr/bin/python3

if ! "$python" -c "import yaswfp" 2>/dev/null; then
  apt-get install -y -qq python3-yaswfp >/dev/null
fi
cmake --build "$build" --target vela-bench-swf >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
find "$movies" -type f -iname '*.swf' | sort > "$work/all.txt"
echo "movies found: $(wc -l < "$work/all.txt")"

# First pass: which movies yaswfp can parse at all.
"$python" "$(dirname "$0")/yaswfp_bench.py" "$work/all.txt" 1 "$work/same.txt" >/dev/null
echo "parsed by yaswfp (the measured set): $(wc -l < "$work/same.txt")"

ours=$("$build/vela-bench-swf" "$work/same.txt" 20)
theirs=$("$python" "$(dirname "$0")/yaswfp_bench.py" "$work/same.txt" 1)
echo "$ours"
echo "$theirs"
ours_rate=$(sed 's/.*: \([0-9.]*\) MB\/s/\1/' <<< "$ours")
their_rate=$(sed 's/.*: \([0-9.]*\) MB\/s/\1/' <<< "$theirs")
echo "ratio (vela / yaswfp): $(awk -v a="$ours_rate" -v b="$their_rate" 'BEGIN { printf "%.1f", a / b }')"
echo "all movies, vela only: $("$build/vela-bench-swf" "$work/all.txt" 5)"
