#!/usr/bin/env bash
# replay-corpus.sh FUZZER SEEDER WORKDIR KEPT
# Runs the fuzz target once on each seed movie and on each input of the kept corpus KEPT, and
# nothing else: a fixed run for the test suite, the same on every machine. Exits non-zero when
# an input makes the target fail. Random fuzzing is run-fuzz.sh, by hand.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
fuzzer=$1
seeder=$2
work=$3
kept=$4
rm -rf "$work/seeds"
mkdir -p "$work/seeds" "$work/artifacts"
"$seeder" "$work/seeds"
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
inputs=("$work/seeds"/* "$kept"/*)
# A generous time per input: a loaded machine must not fail a replay.
exec "$fuzzer" -timeout=120 -rss_limit_mb=2048 -max_len=65536 -artifact_prefix="$work/artifacts/" "${inputs[@]}"
