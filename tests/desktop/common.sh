# Shared by the desktop tests: failing with a message, a scratch folder, and running a program
# with the build and source trees hidden, as on a machine where only the installed copy exists.
set -euo pipefail

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tarrow-desktop-test-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# hidden DIR... -- COMMAND...: runs COMMAND in a private mount namespace where each DIR is an
# empty folder (a build tree inside the source tree is hidden first). Needs root, as CI runs.
hidden() {
  local dirs=()
  while [ "$1" != "--" ]; do
    dirs+=("$1")
    shift
  done
  shift
  local mounts=""
  for d in "${dirs[@]}"; do
    mounts+="mount -t tmpfs tarrow-hidden '$d' && "
  done
  unshare --mount sh -c "$mounts exec \"\$@\"" hidden "$@"
}

# expect_line FILE LINE: FILE has a line equal to LINE.
expect_line() {
  grep -qxF -- "$2" "$1" || { echo "--- $1:" >&2; cat "$1" >&2; fail "no line '$2' in $1"; }
}

# run_menu ROOT PREFIX: runs PREFIX/bin/tarrow headless from a folder outside every tree with the
# build and source trees hidden, until the menu is shown; checks it chose ROOT's resources.
run_menu() {
  local root=$1 prefix=$2
  mkdir -p "$scratch/elsewhere" "$scratch/data"
  printf 'wait 2.2\nshot %s/menu.png\nquit\n' "$scratch/elsewhere" > "$scratch/menu.script"
  (cd "$scratch/elsewhere" &&
    hidden "$BUILD_DIR" "$SOURCE_DIR" -- env -u TARROW_RES_DIR -u TARROW_DATA_DIR XDG_DATA_DIRS=/nonexistent \
      "$prefix/bin/tarrow" --headless --data-dir "$scratch/data" --script "$scratch/menu.script") > "$scratch/run.out" 2> "$scratch/run.log" ||
    { cat "$scratch/run.log" >&2; fail "the installed tarrow did not run"; }
  expect_line "$scratch/run.log" "resources $root (the executable's folder)"
  expect_line "$scratch/run.log" "scene MenuScene"
  [ -s "$scratch/elsewhere/menu.png" ] || fail "no picture of the menu was written"
}

# no_build_paths EXE: the program's read-only data names no resource folder of the build tree
# (<build>/share, <build>/resources). Debugging and sanitizer builds keep source and header file
# names for their reports, some under the build tree; those are never read to find anything.
no_build_paths() {
  objcopy -O binary --only-section=.rodata "$1" "$scratch/rodata"
  for d in "$BUILD_DIR/share" "$BUILD_DIR/resources"; do
    if grep -qaF -- "$d" "$scratch/rodata"; then fail "$1 has the build tree's $d compiled in"; fi
  done
}
