#!/usr/bin/env bash
# debian/ builds the package with dpkg-buildpackage from a clean copy of the sources, lintian
# finds no error and no warning in it, and it holds what an installed program needs.
#   debian_package.sh SOURCE_DIR
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$source/scripts/debian-package" "$work" > "$work/log" 2>&1 || { tail -50 "$work/log"; echo "FAIL: dpkg-buildpackage"; exit 1; }
deb=$(ls "$work"/vela-converter_*.deb)
failed=0
fail() { echo "FAIL: $*"; failed=1; }

lintian --fail-on error,warning "$work"/*.changes > "$work/lintian" 2>&1 || fail "lintian: $(cat "$work/lintian")"

dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' > "$work/contents"
id=io.github.velaconverter.Vela
for path in /usr/bin/vela /usr/bin/vela-convert /usr/lib/vela/libVelaMMConvert.so \
  /usr/share/vela/skin/default.gskin /usr/share/vela/Preset/type6.pre /usr/share/vela/help/index.html \
  /usr/share/applications/$id.desktop /usr/share/metainfo/$id.metainfo.xml \
  /usr/share/icons/hicolor/48x48/apps/$id.png /usr/share/icons/hicolor/scalable/apps/$id.svg \
  /usr/share/man/man1/vela.1.gz /usr/share/man/man1/vela-convert.1.gz \
  /usr/share/doc/vela-converter/copyright /usr/share/doc/vela-converter/changelog.gz; do
  grep -qx "$path" "$work/contents" || fail "missing from the package: $path"
done
depends=$(dpkg-deb --field "$deb" Depends)
for package in libavcodec libqt6widgets6 libpugixml libturbojpeg fonts-dejavu-core; do
  [[ "$depends" == *"$package"* ]] || fail "Depends lacks $package: $depends"
done
# The engine is private to the programs: no maintainer script runs ldconfig for it.
scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -x -O --wildcards './post*' './pre*' 2> /dev/null || true)
[[ "$scripts" != *ldconfig* ]] || fail "a maintainer script calls ldconfig"
# Built with the distribution's hardening: immediate binding and fortified calls.
dpkg-deb -x "$deb" "$work/root"
for program in vela vela-convert; do
  dynamic=$(readelf -d "$work/root/usr/bin/$program")
  [[ "$dynamic" == *BIND_NOW* ]] || fail "$program is not linked with -z now"
  symbols=$(nm -D "$work/root/usr/bin/$program")
  [[ "$symbols" == *_chk@* ]] || fail "$program has no fortified calls"
done
[ $failed -eq 0 ] || exit 1
echo "PASS"
