#!/usr/bin/env bash
# CPack makes a Debian package that holds the game (in /usr/games), its assets, desktop entry,
# metadata, icons, manual page, copyright and changelog, names the shared libraries it needs, and
# passes Debian's own checker (lintian) with no error or warning.
#   package_test.sh BUILD_DIR APP_ID [LINTIAN]
set -euo pipefail
build=$1 app=$2 lintian=${3:-}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$build" && cpack -B "$scratch" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/*.deb)
dpkg-deb -c "$deb" >"$scratch/contents"
for path in ./usr/games/belvora ./usr/share/applications/$app.desktop ./usr/share/metainfo/$app.metainfo.xml \
  ./usr/share/icons/hicolor/256x256/apps/$app.png ./usr/share/belvora/assets/datalist/toolsSort.plist \
  ./usr/share/man/man6/belvora.6.gz ./usr/share/doc/belvora/copyright ./usr/share/doc/belvora/changelog.gz; do
  grep -q " $path\$" "$scratch/contents" || { echo "the package lacks $path"; exit 1; }
done
if grep -q " ./usr/bin/" "$scratch/contents"; then echo "the package still has /usr/bin"; exit 1; fi
dpkg-deb -f "$deb" Depends | grep -q libsdl2-mixer || { echo "the package names no SDL2_mixer dependency"; exit 1; }

# The manual page names every option the game answers --help with.
dpkg-deb -x "$deb" "$scratch/root"
"$scratch/root/usr/games/belvora" --help | grep -o -- '--[a-z-]*' | sort -u >"$scratch/options"
zcat "$scratch/root/usr/share/man/man6/belvora.6.gz" | sed 's/\\-/-/g' >"$scratch/manual"
while read -r option; do
  grep -q -- "$option\b" "$scratch/manual" || { echo "the manual page lacks $option"; exit 1; }
done <"$scratch/options"

if [ -z "$lintian" ]; then
  echo "lintian is not installed (scripts/setup installs it): the package is not judged"
  exit 77
fi
"$lintian" --fail-on error,warning --tag-display-limit 0 "$deb" 2>&1 | grep -v "running with root privileges" || true
"$lintian" --fail-on error,warning --tag-display-limit 0 "$deb" >/dev/null 2>&1 ||
  { echo "lintian finds errors or warnings in the package"; exit 1; }
echo "made $(basename "$deb"): lintian clean"
