#!/usr/bin/env bash
# The .deb (as `make package` makes it) depends on the shared libraries' packages, holds every
# installed part under /usr, and its copy unpacked into a scratch root (dpkg -x) runs.
# Usage: package.sh BUILD_DIR SOURCE_DIR APP_ID
BUILD_DIR=$1 SOURCE_DIR=$2
source "$(dirname "$0")/common.sh"
app_id=$3

(cd "$scratch" && cpack --config "$BUILD_DIR/CPackConfig.cmake" -B "$scratch/out") > "$scratch/cpack.out" 2>&1 ||
  { cat "$scratch/cpack.out"; fail "cpack"; }
deb=$(ls "$scratch"/out/tarrow_*.deb)
[ -f "$deb" ] || fail "no .deb was made"

dpkg-deb -f "$deb" Depends > "$scratch/depends"
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libsqlite3-0 libcurl4 libtinyxml2-9; do
  grep -q "$lib" "$scratch/depends" || fail "Depends lacks $lib: $(cat "$scratch/depends")"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "not in the games section"
dpkg-deb -c "$deb" | awk '{print $6}' > "$scratch/contents"
for f in ./usr/bin/tarrow ./usr/share/tarrow/res/mainmenu.plist "./usr/share/applications/$app_id.desktop" \
  "./usr/share/metainfo/$app_id.metainfo.xml" "./usr/share/icons/hicolor/512x512/apps/$app_id.png"; do
  grep -qxF -- "$f" "$scratch/contents" || fail "the package lacks $f"
done

root="$scratch/root"
dpkg -x "$deb" "$root"
"$root/usr/bin/tarrow" --version | grep -qx "tarrow [0-9.]*" || fail "the packaged tarrow --version"
run_menu "$root/usr/share/tarrow" "$root/usr"
echo "package installs and runs"
