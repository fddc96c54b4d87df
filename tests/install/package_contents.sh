#!/usr/bin/env bash
# scripts/package builds the Debian package; it holds the programs, the engine in its private
# folder, what the program ships, the desktop files, and depends on the libraries' packages.
#   package_contents.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$source/scripts/package" "$build" "$work" > "$work/log" 2>&1 || { cat "$work/log"; echo "FAIL: packaging"; exit 1; }
deb=$(ls "$work"/*.deb)
dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' > "$work/contents"
id=io.github.velaconverter.Vela
missing=0
for path in /usr/bin/vela /usr/bin/vela-convert /usr/lib/vela/libVelaMMConvert.so \
  /usr/share/vela/skin/default.gskin /usr/share/vela/Preset/type1.pre /usr/share/vela/Preset/type6.pre \
  /usr/share/vela/help/index.html /usr/share/applications/$id.desktop /usr/share/metainfo/$id.metainfo.xml \
  /usr/share/icons/hicolor/48x48/apps/$id.png /usr/share/icons/hicolor/256x256/apps/$id.png \
  /usr/share/man/man1/vela-convert.1.gz; do
  grep -qx "$path" "$work/contents" || { echo "missing from the package: $path"; missing=1; }
done
depends=$(dpkg-deb --field "$deb" Depends)
for library in libavcodec libavformat libqt6widgets6 libpugixml libturbojpeg; do
  [[ "$depends" == *"$library"* ]] || { echo "Depends lacks $library: $depends"; missing=1; }
done
[ $missing -eq 0 ] || exit 1
echo "PASS"
