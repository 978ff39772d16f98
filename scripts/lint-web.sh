#!/usr/bin/env bash
# `make lint-web`: clang-tidy over the sources only the browser build compiles (its frame loop,
# HTTP client, storage, host and main, and the browser test program), with emscripten's target,
# defines and headers, the same checks as `make lint`. Needs `make web` first (its compile
# commands); the sources both builds compile are checked by `make lint`.
# Usage: scripts/lint-web.sh NATIVE_BUILD_DIR JOBS
set -uo pipefail
cd "$(dirname "$0")/.."
native=${1:-build}
jobs=${2:-$(nproc)}
web=build-web/cmake
if [ ! -f "$web/compile_commands.json" ]; then
  echo "lint-web: $web/compile_commands.json is missing: run 'make web' first"
  exit 1
fi
envfile="$(bash scripts/web-libs.sh)" || exit 1
# shellcheck disable=SC1090
source "$envfile"
root=$(pwd)
out=build-web/tidy
mkdir -p "$out"

# The browser build's commands for the files the native build does not compile, as the clang
# that em++ runs would get them: em++'s own flags (target, sysroot, defines) put in front and
# the response files of CMake expanded.
python3 - "$web/compile_commands.json" "$native/compile_commands.json" "$out/compile_commands.json" \
  "$(em++ --cflags)" "$root" <<'PY' || exit 1
import json, os, shlex, sys
web, native, out, cflags, root = sys.argv[1:]
known = set()
if os.path.exists(native):
    known = {e["file"] for e in json.load(open(native))}
entries = []
for e in json.load(open(web)):
    if not e["file"].startswith(root + "/") or e["file"] in known:
        continue
    args = []
    for a in shlex.split(e["command"])[1:]:
        if a.startswith("@"):
            with open(os.path.join(e["directory"], a[1:])) as f:
                args += shlex.split(f.read())
        else:
            args.append(a)
    entries.append({"directory": e["directory"], "file": e["file"],
                    "arguments": ["clang++"] + shlex.split(cflags) + args})
json.dump(entries, open(out, "w"), indent=1)
print("lint-web: clang-tidy over %d browser-only sources" % len(entries))
PY

# Two checks are left to `make lint` here: bugprone-exception-escape, because the browser build
# has no exception support (a throw ends the program; nothing can escape a function) while
# libc++'s inline throws make it report every destructor and main; and
# bugprone-dynamic-static-initializers, which with this target reports declarations that have no
# initializer at all (static members and externs defined in .cpp files).
checks="-bugprone-exception-escape,-bugprone-dynamic-static-initializers"
if ! run-clang-tidy -p "$out" -j "$jobs" -quiet -checks="$checks" "^$root/" > "$out/lint-tidy.log" 2>&1; then
  findings=$(sed 's/\x1b\[[0-9;]*m//g' "$out/lint-tidy.log" | grep -E "(error|warning): .*\[[a-z-]+.*\]$" | sort -u)
  if [ -n "$findings" ]; then echo "$findings" | sed 's/^/  /'; else tail -20 "$out/lint-tidy.log"; fi
  echo "  full output: $out/lint-tidy.log"
  exit 1
fi
echo "lint-web: clean"
