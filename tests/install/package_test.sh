#!/usr/bin/env bash
# CPack makes a Debian package that holds the game, its assets, desktop entry, metadata and icons,
# and names the shared libraries it needs.
#   package_test.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1 app=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$build" && cpack -B "$scratch" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/*.deb)
dpkg-deb -c "$deb" >"$scratch/contents"
for path in ./usr/bin/belvora ./usr/share/applications/$app.desktop ./usr/share/metainfo/$app.metainfo.xml \
  ./usr/share/icons/hicolor/256x256/apps/$app.png ./usr/share/belvora/assets/datalist/toolsSort.plist; do
  grep -q " $path\$" "$scratch/contents" || { echo "the package lacks $path"; exit 1; }
done
dpkg-deb -f "$deb" Depends | grep -q libsdl2-mixer || { echo "the package names no SDL2_mixer dependency"; exit 1; }
echo "made $(basename "$deb")"
