#!/usr/bin/env bash
# Submits the Slurm recipe of the README (its own text) to a running Slurm, on movies of the
# reference set, waits for the array, merges the reports with the README's jq line, and submits
# it again to see that nothing is converted twice. Run by hand where slurmctld and slurmd run.
# Usage: bench/convert/archive_slurm.sh [build folder] [movies] [tasks] [reference set]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
count=${2:-40}
tasks=${3:-4}
export ARCHIVE=${4:-/work/ruffle/tests/tests/swfs}
export WORK
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/reports" "$WORK/home"

. "$(dirname "$0")/readme_recipes.sh"
recipe slurm > "$WORK/archive.sbatch"
sample_movies "$ARCHIVE" "$count" > "$WORK/archive.list"

submit() {
  (cd "$WORK" && HOME="$WORK/home" TMPDIR="$WORK/home" PATH="$build:$PATH" \
    sbatch --wait --quiet --array="0-$((tasks - 1))" --export=ALL "$WORK/archive.sbatch")
}
submit
lines=$(cat "$WORK"/reports/*.jsonl | wc -l)
eval "$(recipe merge)"
converted=$(jq -r 'select(.status == "converted") | .output' "$WORK/report.jsonl" | while read -r f; do
  [ -f "$f" ] && echo "$f"; done | wc -l)
before=$(find "$WORK/videos" -type f -printf '%p %s %T@\n' | LC_ALL=C sort | md5sum)
submit
after=$(find "$WORK/videos" -type f -printf '%p %s %T@\n' | LC_ALL=C sort | md5sum)
echo "movies: $(wc -l < "$WORK/archive.list"), $tasks array tasks, $(ls "$WORK"/reports | wc -l) reports"
echo "report lines: $lines; sources in the merged report: $(wc -l < "$WORK/report.jsonl"); converted: $converted"
echo "submitted again: $(( $(cat "$WORK"/reports/*.jsonl | wc -l) - lines )) new lines," \
  "outputs $([ "$before" = "$after" ] && echo unchanged || echo CHANGED)"
