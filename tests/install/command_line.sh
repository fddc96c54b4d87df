#!/usr/bin/env bash
# The installed programs as a terminal user meets them, with a fresh home and no display:
# help and version print, the listings print, none of them writes a file anywhere, vela without
# a display says so in one line, and every option of the usage texts is in the manual pages.
#   command_line.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source=$1
build=$2
# As root the programs run as "nobody" (for whom the prefix cannot be written), who must reach
# the work folder: under /tmp, not a private TMPDIR.
run_as=()
if [ "$(id -u)" -eq 0 ]; then
  work=$(mktemp -d -p /tmp)
  run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
  work=$(mktemp -d)
fi
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" > /dev/null
chmod -R a-w "$prefix"
home=$work/home
tmp=$work/tmp
mkdir -p "$home" "$tmp"
[ ${#run_as[@]} -eq 0 ] || chown nobody "$home" "$tmp"
touch "$work/installed"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# A clean environment: no display, no XDG variables, only the new home and its own TMPDIR.
run() { "${run_as[@]}" env -i HOME="$home" TMPDIR="$tmp" PATH=/usr/bin:/bin "$@"; }

while IFS='|' read -r expected program arguments; do
  # shellcheck disable=SC2086
  run "$prefix/bin/$program" $arguments > "$work/out" 2> "$work/err" && status=0 || status=$?
  if [ "$status" -ne 0 ] || [ ! -s "$work/out" ] || ! grep -q -- "$expected" "$work/out"; then
    fail "$program $arguments: exit $status, no \"$expected\" in: $(cat "$work/out" "$work/err")"
  fi
done <<'CASES'
^vela 0\.|vela|--version
^Usage: vela |vela|--help
^Usage: vela |vela|-h
^vela-convert 0\.|vela-convert|--version
^Usage: vela-convert|vela-convert|--help
^2 |vela-convert|--list-types
"extension"|vela-convert|--list-types --json
^1|vela-convert|--list-presets 2
"presets"|vela-convert|--list-presets 2 --json
CASES

written=$(find "$home" "$tmp" -mindepth 1 | sed -n 1,5p)
written+=$(find "$prefix" -newer "$work/installed" | sed -n 1,5p)
[ -z "$written" ] || fail "help, version or a listing wrote: $written"

run "$prefix/bin/vela" > "$work/out" 2> "$work/err" && status=0 || status=$?
[ "$status" -ne 0 ] || fail "vela without a display exited 0"
[ "$(wc -l < "$work/err")" -eq 1 ] && grep -q display "$work/err" ||
  fail "vela without a display did not say so in one line: $(cat "$work/err")"
run DISPLAY=:99999 "$prefix/bin/vela" > "$work/out" 2> "$work/err" && status=0 || status=$?
[ "$status" -eq 1 ] || fail "vela with a display that cannot be reached exited $status"
[ "$(wc -l < "$work/err")" -eq 1 ] && grep -q ':99999' "$work/err" ||
  fail "vela with a display that cannot be reached did not say so in one line: $(cat "$work/err")"

for program in vela vela-convert; do
  page=$source/data/desktop/$program.1
  for option in $(run "$prefix/bin/$program" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
    # The page writes each hyphen as "\-".
    grep -qF -- "$(sed 's/-/\\-/g' <<< "$option")" "$page" || fail "$program.1 does not describe $option"
  done
done

[ $failed -eq 0 ] || exit 1
echo "PASS"
