#!/usr/bin/env bash
# `make lint`: fails when a C++ file is not formatted, when clang-tidy reports a finding, or when
# raw `new` appears outside the engine's internals. Usage: scripts/lint.sh BUILD_DIR JOBS
# (BUILD_DIR holds compile_commands.json of a configured build).
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=${2:-$(nproc)}
status=0

mapfile -t sources < <(git ls-files '*.cpp' '*.h' '*.cc' '*.hpp')

echo "lint: clang-format (${#sources[@]} files)"
if ! clang-format --dry-run -Werror "${sources[@]}" 2> "$build/lint-format.log"; then
  grep -E "^[^ ].*: (error|warning):" "$build/lint-format.log" | cut -d: -f1 | sort -u | sed 's/^/  not formatted: /'
  echo "  run 'make format' to rewrite them"
  status=1
fi

# Reference-counted objects come from makeRef<T>(...); only the engine's own internals (its
# singletons and backends) may call new. Comments and string literals are ignored.
echo "lint: raw new outside the engine"
raw_new=$(printf '%s\n' "${sources[@]}" | grep -v '^engine/' | xargs perl -ne '
  s{//.*$}{}; s{"(?:[^"\\]|\\.)*"}{""}g;
  print "$ARGV:$.: $_" if /\bnew\b\s*(\(\s*std::nothrow\s*\)\s*)?[A-Za-z_:][\w:<>]*\s*[({;]/ && !/#\s*include/;
  close ARGV if eof;')
if [ -n "$raw_new" ]; then
  echo "$raw_new" | sed 's/^/  /'
  echo "  use makeRef<T>(...) (or std::make_unique / std::make_shared)"
  status=1
fi

echo "lint: clang-tidy ($jobs jobs)"
root=$(pwd)
if ! run-clang-tidy -p "$build" -j "$jobs" -quiet \
     "^$root/(app|screens|game|promo|host|data|engine|tests|bench|fuzz|tools)/" > "$build/lint-tidy.log" 2>&1; then
  findings=$(sed 's/\x1b\[[0-9;]*m//g' "$build/lint-tidy.log" | grep -E "(error|warning): .*\[[a-z-]+.*\]$" | sort -u)
  if [ -n "$findings" ]; then echo "$findings" | sed 's/^/  /'; else tail -20 "$build/lint-tidy.log"; fi
  echo "  full output: $build/lint-tidy.log"
  status=1
fi

[ $status -eq 0 ] && echo "lint: clean"
exit $status
