# The two commands: `make run` builds and starts the game, `make test` builds and runs every test.
# Both install the Debian packages they need first (only what is missing).
# `make fuzz` builds the libFuzzer targets of fuzz/ with clang and runs each for FUZZ_SECONDS.
# `make web` builds the browser version into build-web/site/, `make serve-web` serves it on
# WEB_HOST:WEB_PORT (127.0.0.1:8080; WEB_HOST=0.0.0.0 for a phone in the same network) and
# `make test-web` runs its wasm unit tests under node and drives it in headless Chromium.
# `make soak` plays SOAK_GAMES simulated games under the sanitizer build with the rules checked
# after every move and the memory watched; `make bench` prints the table of docs/performance.md.
# `make install PREFIX=DIR` installs the game under DIR (default /usr/local); `make package`
# builds the .deb with CPack.

SHELL := /bin/bash

BUILD      ?= build
# Extra CMake settings, e.g. CMAKE_FLAGS=-DTARROW_WERROR=ON (CI builds with warnings as errors).
CMAKE_FLAGS ?=
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
ARGS       ?=
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 30
FUZZ_TARGETS ?= config_readers decode_data saved_game plist atlas script picture_header
# Longest input the fuzzer makes (larger seeds are cut to it while fuzzing; the replay test
# of `make test` still reads them whole).
FUZZ_MAX_LEN ?= 16384
# Where the fuzz entries make their scratch files (memory-backed when it can be).
FUZZ_TMP     ?= $(shell [ -d /dev/shm ] && [ -w /dev/shm ] && echo /dev/shm || echo /tmp)
SOAK_BUILD   ?= build-soak
SOAK_GAMES   ?= 10000
PREFIX       ?= /usr/local
WEB_JOBS     ?= 6
WEB_HOST     ?= 127.0.0.1
WEB_PORT     ?= 8080
# The commit whose game `make bench` measures beside this build as "today": the last one before
# the frame loop drew only what changed (built once in build-before/).
BENCH_BEFORE ?= 85918fd

.PHONY: all deps configure build run test test-sanitize lint lint-web format soak bench fuzz install package web serve-web test-web clean

# cmake --build runs make below this one; without this every step would say which folder it is in.
BUILD_TOOL_FLAGS = -- --no-print-directory
# CTest's summary and every failure in full, without a padded line for each test that passed.
CTEST_QUIET = 2>&1 | grep -v -E '^ *(Start +[0-9]+: .*|[0-9]+/[0-9]+ Test +\#[0-9]+: .* Passed +[0-9.]+ sec)$$'

all: build

deps:
	@bash scripts/deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS) $(BUILD_TOOL_FLAGS)

# The game and its resources only: the test programs are built by `make test`.
run: configure
	@cmake --build $(BUILD) --target tarrow resources -j $(JOBS) $(BUILD_TOOL_FLAGS)
	@./$(BUILD)/app/tarrow $(ARGS)

test: build
	@cd $(BUILD) && set -o pipefail && ctest --output-on-failure -j $(JOBS) $(CTEST_QUIET)

# The game, its resources and the desktop files under PREFIX (bin/, share/).
install: configure
	@cmake --build $(BUILD) --target tarrow resources -j $(JOBS) $(BUILD_TOOL_FLAGS)
	@cmake --install $(BUILD) --prefix $(PREFIX)

# The .deb of the game (CPack), left in $(BUILD)/.
package: build
	@cmake --build $(BUILD) --target package $(BUILD_TOOL_FLAGS)

test-sanitize: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTARROW_SANITIZE=ON -DTARROW_BUILD_BENCH=OFF \
	  $(CMAKE_FLAGS) > /dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS) $(BUILD_TOOL_FLAGS)
	@cd $(ASAN_BUILD) && set -o pipefail && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS) $(CTEST_QUIET)

# Formatting, clang-tidy over every translation unit (in parallel), and no raw new outside the
# engine (scripts/lint.sh). Built first, so the compile commands and generated headers exist.
lint: build
	@bash scripts/lint.sh $(BUILD) $(JOBS)

# clang-tidy over the sources only the browser build compiles, with emscripten's target and
# headers (after `make web`).
lint-web:
	@bash scripts/lint-web.sh $(BUILD) $(JOBS)

# Rewrites every C++ file in place with the tree's .clang-format.
format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

# The program built with AddressSanitizer and UBSan, optimised (a Debug sanitizer build plays
# about 3 games a second, too slow for ten thousand), and its resources only.
soak: deps
	@cmake -S . -B $(SOAK_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARROW_SANITIZE=ON \
	  -DTARROW_BUILD_TESTS=OFF -DTARROW_BUILD_BENCH=OFF > /dev/null
	@cmake --build $(SOAK_BUILD) --target tarrow resources -j $(JOBS)
	@bash scripts/soak.sh $(SOAK_BUILD)/app/tarrow $(SOAK_GAMES)

# One Markdown table of figures, each measured beside what it is compared with (bench/run_bench.sh);
# the Google Benchmark programs of bench/ can also be run one by one from $(BUILD)/bench/.
bench: build
	@bash bench/run_bench.sh $(BUILD) $(BENCH_BEFORE)

# Each target runs on a copy of its seed corpus in $(FUZZ_BUILD)/run/<target>, so the tree's
# corpus stays as committed; what the fuzzer adds is kept there until the next run. A crash
# leaves its input as $(FUZZ_BUILD)/run/<target>-crash-* and the log as <target>.log; copy a
# fixed one into fuzz/corpus/<target>/ so the replay test of `make test` keeps it fixed.
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DTARROW_FUZZ=ON -DTARROW_BUILD_TESTS=OFF \
	  -DTARROW_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
	@cmake --build $(FUZZ_BUILD) --target fuzz_targets -j $(JOBS)
	@rm -rf $(FUZZ_BUILD)/run && mkdir -p $(FUZZ_BUILD)/run; failed=""; \
	for t in $(FUZZ_TARGETS); do \
	  cp -r fuzz/corpus/$$t $(FUZZ_BUILD)/run/$$t; \
	  echo "fuzzing $$t for $(FUZZ_SECONDS) s"; \
	  tmp=$$(mktemp -d -p $(FUZZ_TMP) tarrow-fuzz-run-XXXXXX); \
	  dict=""; [ -f fuzz/$$t.dict ] && dict="-dict=fuzz/$$t.dict"; \
	  if TMPDIR=$$tmp ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	     $(FUZZ_BUILD)/fuzz/$${t}_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=$(FUZZ_MAX_LEN) $$dict -timeout=10 \
	     -print_final_stats=1 \
	     -artifact_prefix=$(FUZZ_BUILD)/run/$$t- $(FUZZ_BUILD)/run/$$t > $(FUZZ_BUILD)/run/$$t.log 2>&1; then \
	    grep -h -E "stat::number_of_executed_units|stat::new_units_added" $(FUZZ_BUILD)/run/$$t.log | sed "s/^/  /"; \
	  else \
	    echo "  FAILED: see $(FUZZ_BUILD)/run/$$t.log"; grep -h -m 3 -E "ERROR|runtime error|property failed" $(FUZZ_BUILD)/run/$$t.log | sed "s/^/  /"; \
	    failed="$$failed $$t"; \
	  fi; \
	  rm -rf $$tmp; \
	done; \
	if [ -n "$$failed" ]; then echo "fuzz targets that failed:$$failed"; exit 1; fi; echo "no fuzz target failed"

# The browser build (scripts/web-build.sh): the libraries are built once per machine into
# ~/.cache/tarrow-web (scripts/web-libs.sh), outside the clone.
web:
	@JOBS=$(WEB_JOBS) BUILD=$(BUILD) CMAKE_FLAGS="$(CMAKE_FLAGS)" bash scripts/web-build.sh

serve-web:
	@test -f build-web/site/index.html || { echo "no build-web/site: run make web first"; exit 1; }
	@echo "serving build-web/site on http://$(WEB_HOST):$(WEB_PORT)/"
	@python3 -m http.server $(WEB_PORT) --bind $(WEB_HOST) --directory build-web/site

test-web:
	@JOBS=$(WEB_JOBS) BUILD=$(BUILD) CMAKE_FLAGS="$(CMAKE_FLAGS)" bash scripts/web-test.sh

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(SOAK_BUILD) build-web
