#!/usr/bin/env bash
# bench/flashplayer/large_bitmap.sh [BUILD] [OTHER_BUILD] [REFERENCE_SET]
# The capture of a movie that draws one very large JPEG (from_shumway/acid/acid-large, 3612x2680,
# in each of its 587 frames) against a movie of vector shapes of the same stage (acid-shapes),
# alternating, the median of 5 rounds each, in ms per frame at the run's 320 pixels. With
# OTHER_BUILD (another build of the player, an older one for instance) the large movie is also
# captured by it, alternating, and the frame files of both are compared byte for byte.
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../../build}" && pwd)
other=${2:-}
set_root=${3:-/work/ruffle/tests/tests/swfs}
large="$set_root/from_shumway/acid/acid-large/test.swf"
peer="$set_root/from_shumway/acid/acid-shapes/test.swf"
export QT_QPA_PLATFORM=offscreen
. "$(dirname "$0")/../timing.sh"
cmake --build "$build" --target vela-bench-movie-capture >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

per_frame() { "$1/bench/vela-bench-movie-capture" "$2" 320 | sed -E 's/.* ([0-9.]+) ms\/frame/\1/'; }
for round in 1 2 3 4 5; do
  per_frame "$build" "$large" >> "$work/large"
  per_frame "$build" "$peer" >> "$work/peer"
  if [ -n "$other" ]; then per_frame "$other" "$large" >> "$work/other"; fi
done
large_ms=$(median < "$work/large")
peer_ms=$(median < "$work/peer")
echo "acid-large: $large_ms ms/frame; acid-shapes: $peer_ms ms/frame; ratio $(ratio "$large_ms" "$peer_ms")"
if [ -n "$other" ]; then
  other_ms=$(median < "$work/other")
  echo "acid-large with $other: $other_ms ms/frame; this build takes $(ratio "$large_ms" "$other_ms") of its time"
  "$build/bench/vela-bench-movie-capture" "$large" 320 587 "$work/this" >/dev/null
  "$other/bench/vela-bench-movie-capture" "$large" 320 587 "$work/that" >/dev/null
  if diff -rq "$work/this" "$work/that" >/dev/null; then
    echo "the $(ls "$work/this" | wc -l) frame files of both builds are the same, byte for byte"
  else
    echo "the frame files of the two builds DIFFER"
    exit 1
  fi
fi
