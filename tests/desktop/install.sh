#!/usr/bin/env bash
# cmake --install into a fresh prefix puts every part in its place, and the installed copy starts
# its menu from another folder with the build and source trees out of sight.
# Usage: install.sh BUILD_DIR SOURCE_DIR APP_ID
BUILD_DIR=$1 SOURCE_DIR=$2
source "$(dirname "$0")/common.sh"
app_id=$3
prefix="$scratch/prefix"

cmake --install "$BUILD_DIR" --prefix "$prefix" > "$scratch/install.out" || fail "cmake --install"
for f in bin/tarrow share/tarrow/fonts/Redocn.ttf share/tarrow/res/mainmenu.plist share/tarrow/res/app_icon.png \
  "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml" \
  "share/icons/hicolor/scalable/apps/$app_id.svg"; do
  [ -f "$prefix/$f" ] || fail "$f was not installed"
done
for size in 48 64 128 256 512; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  [ -f "$icon" ] || fail "no ${size}px icon"
  file "$icon" | grep -q "PNG image data, $size x $size" || fail "$icon is not a $size x $size PNG"
done
[ ! -e "$prefix/share/tarrow/.resgen-stamp" ] || fail "the generator's stamp was installed"
appstreamcli validate-tree --no-net "$prefix" > "$scratch/tree.out" 2>&1 || { cat "$scratch/tree.out"; fail "validate-tree"; }

"$prefix/bin/tarrow" --version | grep -qx "tarrow [0-9.]*" || fail "tarrow --version"
no_build_paths "$prefix/bin/tarrow"
run_menu "$prefix/share/tarrow" "$prefix"

# Moved elsewhere as a whole, the installation still finds itself.
mv "$prefix" "$scratch/moved"
run_menu "$scratch/moved/share/tarrow" "$scratch/moved"
echo "installed copy runs"
