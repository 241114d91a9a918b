#!/usr/bin/env bash
# Installs the built game into a scratch prefix as a parent's machine would, checks the desktop
# entry, AppStream metadata and icons, then runs the installed game headless (from another
# working folder, without --assets) to the title screen.
#   install_test.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1 app=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix

cmake --install "$build" --prefix "$prefix" >"$scratch/install.log"
share=$prefix/share
desktop-file-validate "$share/applications/$app.desktop"
appstreamcli validate --no-net "$share/metainfo/$app.metainfo.xml" >"$scratch/appstream.log" ||
  { cat "$scratch/appstream.log"; exit 1; }
for size in 16 24 32 48 64 128 256 512; do
  icon=$share/icons/hicolor/${size}x${size}/apps/$app.png
  [ -s "$icon" ] || { echo "missing icon $icon"; exit 1; }
done
[ -x "$prefix/bin/belvora" ] || { echo "no installed binary"; exit 1; }
[ -f "$share/belvora/assets/datalist/toolsSort.plist" ] || { echo "no installed assets"; exit 1; }

# The title screen appears about 4 s after the start (logo, fade).
printf 'wait 5\nshot title\n' >"$scratch/title.script"
mkdir "$scratch/elsewhere" "$scratch/shots"
cd "$scratch/elsewhere"
XDG_DATA_HOME=$scratch/xdg "$prefix/bin/belvora" --headless --script "$scratch/title.script" \
  --shots "$scratch/shots" >"$scratch/run.log" 2>&1 || { cat "$scratch/run.log"; exit 1; }
if grep -q "cannot read" "$scratch/run.log"; then
  grep "cannot read" "$scratch/run.log"
  exit 1
fi
[ -s "$scratch/shots/title.png" ] || { echo "no title shot"; cat "$scratch/run.log"; exit 1; }
# Its data went to the XDG data folder.
[ -f "$scratch/xdg/belvora/settings.xml" ] || { echo "no settings in the XDG data folder"; ls -R "$scratch/xdg" || true; exit 1; }
echo "installed game reached the title screen"
