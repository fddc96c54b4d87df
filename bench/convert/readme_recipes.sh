# The archive scripts source this: the recipes they run are the README's own text.
readme="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/README.md"
# The fenced block after the README's marker "<!-- recipe: NAME -->".
recipe() {
  awk -v marker="<!-- recipe: $1 -->" '$0 == marker { found = 1; next }
    found && /^```/ { if (inside) exit; inside = 1; next } inside' "$readme"
}
# Every `count`th test movie of the reference set under `root`, the same every time.
sample_movies() { # root, count
  local step
  step=$(( $(cd "$1" && find . -name test.swf | wc -l) / $2 ))
  (( step > 0 )) || step=1
  (cd "$1" && find . -name test.swf | LC_ALL=C sort | awk -v step="$step" 'NR % step == 1' | head -n "$2")
}
