#!/usr/bin/env bash
# run-fuzz.sh FUZZER SEEDER SECONDS WORKDIR
# Writes the seed movies, then fuzzes for SECONDS. The growing corpus and any crash inputs stay
# in WORKDIR. Exits non-zero when the fuzzer finds a fault.
set -euo pipefail
fuzzer=$1
seeder=$2
seconds=$3
work=$4
mkdir -p "$work/seeds" "$work/corpus" "$work/artifacts"
"$seeder" "$work/seeds"
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" "$work/seeds"
