#!/usr/bin/env bash
# make test-web: the browser build's tests.
#   1. the wasm unit tests (engine, data and game tests that need no window), built beside the
#      program by scripts/web-build.sh and run under node by ctest;
#   2. the game in Debian's Chromium, headless, as a phone, and the browser's HTTP client against
#      a local server (tests/web/browser.test.mjs and FetchHttpClientTest.cpp, driven by
#      playwright-core at the version of tests/web/package-lock.json, installed with `npm ci`).
#      Screenshots of each step go to build-web/shots/.
# Installs chromium with apt-get when missing (sudo when not root). JOBS (default 6) bounds the
# parallel compilers and test programs.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${JOBS:-6}"

JOBS="$jobs" WEB_TESTS=1 bash scripts/web-build.sh

envfile="$(JOBS="$jobs" bash scripts/web-libs.sh)"
# shellcheck disable=SC1090
source "$envfile"

echo "test-web: wasm unit tests under node"
(cd build-web/cmake && ctest --output-on-failure -j "$jobs")

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
if ! dpkg-query -W -f='${Status}' chromium 2>/dev/null | grep -q 'install ok installed'; then
  echo "test-web: installing chromium" >&2
  apt=("${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900)
  "${apt[@]}" install -y -qq --no-install-recommends chromium >&2 ||
    { "${apt[@]}" update -qq && "${apt[@]}" install -y -qq --no-install-recommends chromium >&2; }
fi

# The pinned playwright-core; `npm ci` only when the lockfile changed since the last install.
stamp=tests/web/node_modules/.tarrow-lock
if [ ! -f "$stamp" ] || ! cmp -s tests/web/package-lock.json "$stamp"; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
  cp tests/web/package-lock.json "$stamp"
fi

echo "test-web: the game in Chromium"
rm -rf build-web/shots
mkdir -p build-web/shots
TARROW_SITE="$PWD/build-web/site" TARROW_SHOTS="$PWD/build-web/shots" TARROW_WEB_TESTS="$PWD/build-web/cmake/tests-web" \
  CHROMIUM="${CHROMIUM:-/usr/bin/chromium}" \
  node --test --test-reporter=spec tests/web/browser.test.mjs
