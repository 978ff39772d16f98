#!/usr/bin/env bash
# Builds the libraries of the browser build (SDL2, SDL2_image, SDL2_mixer, SDL2_ttf, FreeType,
# SQLite, tinyxml2) from Debian's source packages with emcc into a prefix outside the clone:
#   ${TARROW_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tarrow-web}/libs-<key>
# where <key> names the emscripten version and every source package version, so a second run
# (or a fresh clone on the same machine) finds the prefix and returns at once. zlib (which only
# the tests use, to make damaged pictures) is added to the prefix the same way but tracked by a
# version stamp of its own, so adding or updating it costs seconds, not a rebuild of the rest.
# Installs emscripten and the native tools it needs with apt-get (only what is missing; sudo
# when not root). Downloads nothing but Debian packages and Debian source packages.
# Prints the path of an environment file to source (EM_CONFIG, EM_CACHE, NODE_PATH,
# TARROW_WEB_PREFIX) as its last line.
# JOBS (default 6) bounds the parallel compilers.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
jobs="${JOBS:-6}"
root="${TARROW_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tarrow-web}"
# Bumped when a library's build options below change, so the prefix is rebuilt.
recipe=1

say() { echo "web-libs: $*" >&2; }

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
# Another apt-get on the machine holds dpkg's lock for a while: wait for it rather than fail.
apt_wait=(-o DPkg::Lock::Timeout=900)

# --- native tools -------------------------------------------------------------------------
tools=(emscripten nodejs cmake make gcc libc6-dev tcl dpkg-dev xz-utils python3 pkg-config rapidjson-dev)
missing=()
for p in "${tools[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
apt_updated=0
if [ ${#missing[@]} -gt 0 ]; then
  say "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get "${apt_wait[@]}" update -qq
  apt_updated=1
  "${sudo_cmd[@]}" apt-get "${apt_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

# --- the key ------------------------------------------------------------------------------
# Source package and a binary package built from it whose version stands for the source's.
sources=(libsdl2:libsdl2-dev libsdl2-image:libsdl2-image-dev libsdl2-mixer:libsdl2-mixer-dev
         libsdl2-ttf:libsdl2-ttf-dev freetype:libfreetype-dev sqlite3:libsqlite3-dev
         tinyxml2:libtinyxml2-dev)
versions() { # one apt-cache call for all of them: "source=version" lines in the order above
  local s bins=() cands
  for s in "${sources[@]}"; do bins+=("${s#*:}"); done
  cands="$(apt-cache policy "${bins[@]}" 2>/dev/null |
    awk '/^[^ ]/ { p = $1; sub(/:$/, "", p) } /Candidate:/ { print p, $2 }')"
  for s in "${sources[@]}"; do
    printf '%s=%s\n' "${s%%:*}" "$(awk -v p="${s#*:}" '$1 == p { print $2 }' <<<"$cands")"
  done
}
vers="$(versions)"
if grep -qE '=(|\(none\))$' <<<"$vers"; then
  if [ "$apt_updated" -eq 0 ]; then
    "${sudo_cmd[@]}" apt-get "${apt_wait[@]}" update -qq
    vers="$(versions)"
  fi
  if grep -qE '=(|\(none\))$' <<<"$vers"; then
    say "no version known for: $(grep -E '=(|\(none\))$' <<<"$vers" | tr '\n' ' ')"
    exit 1
  fi
fi
em_version="$(cat /usr/share/emscripten/emscripten-version.txt | tr -d '"[:space:]')"
key_text="$(printf 'recipe=%s\nemscripten=%s\n%s\n' "$recipe" "$em_version" "$vers")"
key="$(sha256sum <<<"$key_text" | cut -c1-16)"
prefix="$root/libs-$key"
emdir="$root/emscripten-$em_version"
envfile="$prefix/tarrow-web.env"

# --- emscripten with a writable cache -------------------------------------------------------
# Debian's emscripten keeps its cache frozen in /usr/share; the link step needs to add to it.
if [ ! -f "$emdir/.ready" ]; then
  say "preparing a writable emscripten cache in $emdir"
  rm -rf "$emdir"
  mkdir -p "$emdir"
  cp -a /usr/share/emscripten/cache "$emdir/cache"
  sed -e 's/^FROZEN_CACHE *=.*/FROZEN_CACHE = False/' /usr/share/emscripten/.emscripten > "$emdir/config"
  touch "$emdir/.ready"
fi
export EM_CONFIG="$emdir/config"
export EM_CACHE="$emdir/cache"
export NODE_PATH=/usr/share/nodejs

# What every run makes sure of, cheaply: RapidJSON's headers (Debian's installed ones, as they
# are), pkg-config files for the SDL2 add-on libraries (their static emscripten builds install
# none) and the environment file.
finish_prefix() {
  [ -f "$prefix/include/rapidjson/rapidjson.h" ] || cp -r /usr/include/rapidjson "$prefix/include/"
  local lib ver
  for lib in SDL2_image:libsdl2-image SDL2_mixer:libsdl2-mixer SDL2_ttf:libsdl2-ttf; do
    [ -f "$prefix/lib/pkgconfig/${lib%%:*}.pc" ] && continue
    ver="$(sed -n "s/^${lib#*:}=\([0-9.]*\).*/\1/p" "$prefix/key.txt")"
    cat > "$prefix/lib/pkgconfig/${lib%%:*}.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: ${lib%%:*}
Description: ${lib%%:*} built with emcc
Version: $ver
Requires: sdl2
Libs: -L\${libdir} -l${lib%%:*}
Cflags: -I\${includedir}/SDL2
EOF
  done
  cat > "$envfile" <<EOF
export EM_CONFIG="$EM_CONFIG"
export EM_CACHE="$EM_CACHE"
export NODE_PATH=/usr/share/nodejs
export TARROW_WEB_PREFIX="$prefix"
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
export EM_PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
EOF
}

# --- Debian source packages -----------------------------------------------------------------
# A private apt state with a temporary deb-src list made from the system's Debian entries; it
# is removed when the script ends, so the system's sources stay as they were.
fetch_sources() { # source package names; into $work/src, logged in $logs/apt.log
  local need=() pkg
  for pkg in "$@"; do
    [ -f "$work/src/.fetched-$pkg" ] || need+=("$pkg")
  done
  [ ${#need[@]} -eq 0 ] && return 0
  apt_dir="$(mktemp -d)"
  trap 'rm -rf "$apt_dir"' EXIT
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts"
  # One-line entries: deb -> deb-src.
  { cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true; } |
    awk '/^deb[[:space:]]/ && /debian/ { sub(/^deb/, "deb-src"); print }' > "$apt_dir/sources.list"
  # deb822 entries of Debian's archive: the same paragraph with Types: deb-src.
  local f n=0
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    n=$((n + 1))
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /URIs:[^\n]*debian/ { gsub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" \
      > "$apt_dir/parts/debian-src-$n.sources"
  done
  local opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
              -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
              -o "APT::Sandbox::User=root" -o "Debug::NoLocking=1")
  if [ "$(id -u)" -ne 0 ]; then
    opts=("${opts[@]:0:8}" -o "Debug::NoLocking=1")
  fi
  say "fetching source packages: ${need[*]}"
  apt-get "${opts[@]}" update -qq >> "$logs/apt.log" 2>&1 || { tail -20 "$logs/apt.log" >&2; return 1; }
  mkdir -p "$work/src"
  local v fetched
  for pkg in "${need[@]}"; do
    # The newest version first; when the archive cannot serve it (a mirror without that
    # update's sources), the older ones it lists, newest first.
    fetched=0
    for v in "" $(apt-cache "${opts[@]}" showsrc "$pkg" 2>/dev/null | awk '/^Version:/ { print $2 }' | sort -Vru); do
      if (cd "$work/src" && apt-get "${opts[@]}" source -qq "$pkg${v:+=$v}" >> "$logs/apt.log" 2>&1); then
        fetched=1
        break
      fi
      say "source package $pkg${v:+ $v} could not be fetched; trying an older one"
    done
    [ "$fetched" -eq 1 ] || { tail -20 "$logs/apt.log" >&2; return 1; }
    touch "$work/src/.fetched-$pkg"
  done
  rm -rf "$apt_dir"
}

srcdir() { # the unpacked tree of a source package
  find "$work/src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -n1
}

# --- zlib: an add-on of the prefix with a version stamp of its own ----------------------------
# Its names carry zlib's z_ prefix (Z_PREFIX, as zlib's own configure --zprefix makes it), since
# FreeType's gzip module brings a private copy of a few zlib functions under the plain names;
# the one name that prefix leaves alone, the table z_errmsg, is renamed as well.
zlib_version="$(apt-cache policy zlib1g-dev 2>/dev/null | awk '/Candidate:/ { print $2 }') zprefix-3"
ensure_zlib() {
  [ -f "$prefix/.zlib-version" ] && [ "$(cat "$prefix/.zlib-version")" = "$zlib_version" ] && return 0
  local t0 src b f
  t0=$(date +%s)
  work="$root/work-zlib"
  logs="$root/logs-$key"
  mkdir -p "$work" "$logs" "$prefix/lib" "$prefix/include"
  say "zlib: building (log: $logs/zlib.log)"
  fetch_sources zlib
  src="$(srcdir zlib)"
  b="$work/build-zlib"
  rm -rf "$b" && mkdir -p "$b"
  if ! (set -e
        for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees \
                 trees uncompr zutil; do
          emcc -O2 -DHAVE_UNISTD_H -DZ_PREFIX -Dz_errmsg=tarrow_z_errmsg -c "$src/$f.c" -o "$b/$f.o"
        done
        rm -f "$prefix/lib/libz.a"
        emar rcs "$prefix/lib/libz.a" "$b"/*.o
        cp "$src/zlib.h" "$prefix/include/"
        # The settings the library was built with hold for its users too, as configure writes them.
        { printf '#ifndef Z_PREFIX\n#define Z_PREFIX\n#endif\n'
          sed 's|^#ifdef HAVE_UNISTD_H .*|#if 1|' "$src/zconf.h"; } > "$prefix/include/zconf.h") \
       > "$logs/zlib.log" 2>&1; then
    say "zlib: FAILED, last lines of its log:"
    tail -30 "$logs/zlib.log" >&2
    exit 1
  fi
  printf '%s\n' "$zlib_version" > "$prefix/.zlib-version"
  rm -rf "$work"
  say "zlib: done in $(( $(date +%s) - t0 )) s"
}

if [ -f "$prefix/.complete" ]; then
  ensure_zlib
  finish_prefix
  echo "$envfile"
  exit 0
fi

start=$(date +%s)
say "building into $prefix"
mkdir -p "$prefix/lib/pkgconfig" "$prefix/include"
printf '%s\n' "$key_text" > "$prefix/key.txt"
work="$root/work-$key"
logs="$root/logs-$key"
mkdir -p "$work" "$logs"
all_sources=()
for s in "${sources[@]}"; do all_sources+=("${s%%:*}"); done
fetch_sources "${all_sources[@]}"

cmake_common=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
              -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2"
              -DCMAKE_C_FLAGS=-O2 -DCMAKE_CXX_FLAGS=-O2)

# Runs one library's build with its log; a stamp in the prefix lets a rerun skip what is done.
step() {
  local name="$1"; shift
  if [ -f "$prefix/.built-$name" ]; then return 0; fi
  local t0=$(date +%s)
  say "$name: building (log: $logs/$name.log)"
  if ! ("$@") > "$logs/$name.log" 2>&1; then
    say "$name: FAILED, last lines of its log:"
    tail -30 "$logs/$name.log" >&2
    return 1
  fi
  touch "$prefix/.built-$name"
  say "$name: done in $(( $(date +%s) - t0 )) s"
}

build_cmake() { # name, source dir, options...
  local name="$1" src="$2"; shift 2
  rm -rf "$work/build-$name"
  emcmake cmake -S "$src" -B "$work/build-$name" "${cmake_common[@]}" "$@"
  cmake --build "$work/build-$name" -j "$jobs"
  cmake --install "$work/build-$name"
}

build_sdl2() {
  build_cmake sdl2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF
}

build_freetype() {
  build_cmake freetype "$(srcdir freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

build_sqlite() {
  local src b
  src="$(srcdir sqlite3)"
  b="$work/build-sqlite"
  rm -rf "$b" && mkdir -p "$b"
  # The amalgamation is generated by the native build (it needs tclsh), then compiled by emcc.
  (cd "$b" && "$src/configure" --disable-tcl && make sqlite3.c)
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
    -c "$b/sqlite3.c" -o "$b/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$b/sqlite3.o"
  cp "$b/sqlite3.h" "$src/src/sqlite3ext.h" "$prefix/include/" 2>/dev/null || cp "$b/sqlite3.h" "$prefix/include/"
  cat > "$prefix/lib/pkgconfig/sqlite3.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: SQLite
Description: SQL database engine
Version: $(awk -F'"' '/#define SQLITE_VERSION / { print $2 }' "$b/sqlite3.h")
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
EOF
}

build_tinyxml2() {
  local src b
  src="$(srcdir tinyxml2)"
  b="$work/build-tinyxml2"
  rm -rf "$b" && mkdir -p "$b"
  em++ -O2 -c "$src/tinyxml2.cpp" -o "$b/tinyxml2.o"
  emar rcs "$prefix/lib/libtinyxml2.a" "$b/tinyxml2.o"
  cp "$src/tinyxml2.h" "$prefix/include/"
  cat > "$prefix/lib/pkgconfig/tinyxml2.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: TinyXML2
Description: simple XML parser
Version: $(sed -n 's/^tinyxml2=\([0-9.]*\).*/\1/p' "$prefix/key.txt")
Libs: -L\${libdir} -ltinyxml2
Cflags: -I\${includedir}
EOF
}

build_image() {
  build_cmake sdl2-image "$(srcdir libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_DEPS_SHARED=OFF
}

build_mixer() {
  build_cmake sdl2-mixer "$(srcdir libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_SAMPLES=OFF
}

build_ttf() {
  build_cmake sdl2-ttf "$(srcdir libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DSDL2TTF_SAMPLES=OFF -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" \
    -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"
}

# SDL2's configure checks take most of the time: the libraries that do not need it build
# beside it, and the three SDL2 add-on libraries build side by side after it.
half=$(( (jobs + 1) / 2 ))
( jobs=$half; step sdl2 build_sdl2 ) &
sdl_pid=$!
( jobs=$half; step freetype build_freetype && step sqlite build_sqlite && step tinyxml2 build_tinyxml2 ) &
rest_pid=$!
failed=0
wait "$sdl_pid" || failed=1
wait "$rest_pid" || failed=1
[ "$failed" -eq 0 ] || exit 1

third=$(( (jobs + 2) / 3 ))
pids=()
( jobs=$third; step sdl2-image build_image ) & pids+=($!)
( jobs=$third; step sdl2-mixer build_mixer ) & pids+=($!)
( jobs=$third; step sdl2-ttf build_ttf ) & pids+=($!)
for p in "${pids[@]}"; do wait "$p" || failed=1; done
[ "$failed" -eq 0 ] || exit 1

touch "$prefix/.complete"
rm -rf "$work"
ensure_zlib
finish_prefix
say "libraries ready in $(( $(date +%s) - start )) s"
echo "$envfile"
