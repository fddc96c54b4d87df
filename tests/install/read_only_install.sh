#!/usr/bin/env bash
# An installed copy under a prefix nobody may write converts, run by an unprivileged user with a
# fresh home, and keeps that user's files in the XDG folders of that home.
#   read_only_install.sh BUILD_DIR
set -euo pipefail
build=$1
# As root the conversion runs as "nobody", who must reach the work folder: under /tmp, not a
# private TMPDIR.
if [ "$(id -u)" -eq 0 ]; then work=$(mktemp -d -p /tmp); else work=$(mktemp -d); fi
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" > /dev/null
chmod -R a-w "$prefix"
touch "$work/installed"

home=$work/home
mkdir -p "$home/in"
ffmpeg -v error -f lavfi -i testsrc2=size=320x240:rate=25:duration=2 -f lavfi -i sine=duration=2 \
  -c:v mpeg4 -c:a aac -shortest "$home/in/clip.avi"

# As root, the conversion runs as "nobody": a real user, for whom the prefix cannot be written.
run_as=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody "$home"
  run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
# A clean environment: no library path, no XDG variables, only the new home.
"${run_as[@]}" env -i HOME="$home" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen \
  "$prefix/bin/vela-convert" --type 5 "$home/in/clip.avi" > "$work/log" 2>&1 || {
  cat "$work/log"; echo "FAIL: the installed vela-convert did not convert"; exit 1; }

fail() { cat "$work/log"; echo "FAIL: $*"; exit 1; }
# The type's folder in the user's videos folder, made when the run started.
out=$home/Videos/MP4/clip.mp4
[ -s "$out" ] || fail "no output at $out"
codec=$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_type -of csv=p=0 "$out")
[ "$codec" = video ] || fail "$out has no video stream"
grep -q 'LASTPATH5="'"$home"'/Videos/MP4"' "$home/.config/vela/loc.setting" ||
  fail "the settings in ~/.config/vela do not hold the folder used: $(cat "$home/.config/vela/loc.setting")"
grep -q 'APPGUID="{' "$home/.config/vela/loc.setting" || fail "no installation identifier in ~/.config/vela"
[ -d "$home/.cache/vela/skin" ] || fail "the skin's images were not unpacked into ~/.cache/vela"
written=$(find "$prefix" -newer "$work/installed" | sed -n 1,5p)
[ -z "$written" ] || fail "the run wrote into the installed program: $written"
echo "PASS"
