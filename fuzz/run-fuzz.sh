#!/usr/bin/env bash
# run-fuzz.sh FUZZER SEEDER SECONDS WORKDIR KEPT [LIBFUZZER OPTIONS...]
# Writes the seed movies, then fuzzes for SECONDS (0: until the options stop it) from the seeds
# and the kept corpus KEPT, with the format's dictionary. New inputs and crash inputs stay in
# WORKDIR; KEPT is only read. Exits non-zero when the fuzzer finds a fault.
# To keep what a run found: FUZZER -merge=1 KEPT WORKDIR/corpus
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
fuzzer=$1
seeder=$2
seconds=$3
work=$4
kept=$5
shift 5
mkdir -p "$work/seeds" "$work/corpus" "$work/artifacts" "$kept"
"$seeder" "$work/seeds"
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
limit=()
if [ "$seconds" != 0 ]; then limit=(-max_total_time="$seconds"); fi
exec "$fuzzer" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 -max_len=65536 -dict="$here/swf.dict" \
  -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$@" "$work/corpus" "$work/seeds" "$kept"
