#!/usr/bin/env bash
# make web: the browser build in build-web/site/ (index.html, tarrow.js, tarrow.wasm, tarrow.data,
# the page's script, the manifest, icons and the service worker).
#   1. the native build's resource generator writes build/resources (scripts/deps.sh first);
#   2. scripts/web-resources.sh makes the smaller browser copy in build-web/resources;
#   3. scripts/web-libs.sh provides the libraries (cached outside the clone);
#   4. emcmake builds the program (and, with WEB_TESTS=1, the wasm unit tests) in build-web/cmake;
#   5. the site is put together, every file named with the build's version.
# JOBS (default 6) bounds the parallel compilers; BUILD (default build) is the native build folder;
# CMAKE_FLAGS (e.g. -DTARROW_WERROR=ON) go to both configure steps.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${JOBS:-6}"
native="${BUILD:-build}"
out=build-web
tests="${WEB_TESTS:-0}"

bash scripts/deps.sh
# shellcheck disable=SC2086
cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CMAKE_FLAGS:-} > /dev/null
cmake --build "$native" --target resources -j "$jobs"
native_dir="$(cd "$native" && pwd)"

mkdir -p "$out"
if [ ! -f "$out/resources/.web-stamp" ] || [ "$native/resources/.resgen-stamp" -nt "$out/resources/.web-stamp" ] ||
   [ scripts/web-resources.sh -nt "$out/resources/.web-stamp" ]; then
  bash scripts/web-resources.sh "$native/resources" "$out/resources"
fi

envfile="$(JOBS="$jobs" bash scripts/web-libs.sh)"
# shellcheck disable=SC1090
source "$envfile"

build_tests=OFF
[ "$tests" = 1 ] && build_tests=ON
emcmake cmake -S . -B "$out/cmake" -DCMAKE_BUILD_TYPE=Release -DTARROW_WEB_PREFIX="$TARROW_WEB_PREFIX" \
  -DTARROW_WEB_RESOURCES="$PWD/$out/resources" -DTARROW_BUILD_TESTS="$build_tests" -DTARROW_BUILD_BENCH=OFF \
  -DTARROW_NATIVE_BUILD_DIR="$native_dir" ${CMAKE_FLAGS:-} > /dev/null
cmake --build "$out/cmake" -j "$jobs"

# The site: the program's files and the page's, all under one version (a hash of their bytes).
site="$out/site"
rm -rf "$site"
mkdir -p "$site"
cp "$out/cmake/tarrow.js" "$out/cmake/tarrow.wasm" "$out/cmake/tarrow.data" web/tarrow-page.js web/icon.svg "$site/"
command -v rsvg-convert > /dev/null || {
  sudo_cmd=(); [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  apt=("${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900)
  "${apt[@]}" install -y -qq --no-install-recommends librsvg2-bin > /dev/null ||
    { "${apt[@]}" update -qq && "${apt[@]}" install -y -qq --no-install-recommends librsvg2-bin > /dev/null; }
}
rsvg-convert -w 192 -h 192 web/icon.svg -o "$site/icon-192.png"
rsvg-convert -w 512 -h 512 web/icon.svg -o "$site/icon-512.png"
version="$(cat "$site"/tarrow.js "$site"/tarrow.wasm "$site"/tarrow.data web/index.html web/tarrow-page.js web/sw.js \
  web/manifest.webmanifest web/icon.svg | sha256sum | cut -c1-12)"
sed "s/@VERSION@/$version/g" web/index.html > "$site/index.html"
cp web/manifest.webmanifest "$site/"
files="[\"./\", \"tarrow-page.js?v=$version\", \"tarrow.js?v=$version\", \"tarrow.wasm?v=$version\","
files+=" \"tarrow.data?v=$version\", \"manifest.webmanifest\", \"icon-192.png\", \"icon-512.png\", \"icon.svg\"]"
sed -e "s/@VERSION@/$version/g" -e "s|@FILES@|$files|" web/sw.js > "$site/sw.js"
echo "$version" > "$site/version.txt"

total=0
gz=0
for f in "$site"/*; do
  total=$((total + $(stat -c %s "$f")))
  gz=$((gz + $(gzip -9c "$f" | wc -c)))
done
echo "web: $site (version $version): $total bytes, $gz bytes gzipped"
