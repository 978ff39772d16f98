# The two commands: `make run` builds and starts the game, `make test` builds and runs every test.
# Both install the Debian packages they need first (only what is missing).
# `make fuzz` builds the libFuzzer targets of fuzz/ with clang and runs each for FUZZ_SECONDS.
# `make soak` plays SOAK_GAMES simulated games under the sanitizer build with the rules checked
# after every move and the memory watched; `make bench` prints the table of docs/performance.md.

BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
ARGS       ?=
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 30
FUZZ_TARGETS ?= config_readers decode_data saved_game plist atlas script
# Longest input the fuzzer makes (larger seeds are cut to it while fuzzing; the replay test
# of `make test` still reads them whole).
FUZZ_MAX_LEN ?= 16384
# Where the fuzz entries make their scratch files (memory-backed when it can be).
FUZZ_TMP     ?= $(shell [ -d /dev/shm ] && [ -w /dev/shm ] && echo /dev/shm || echo /tmp)
SOAK_BUILD   ?= build-soak
SOAK_GAMES   ?= 10000
# The commit whose game `make bench` measures beside this build as "today": the last one before
# the frame loop drew only what changed (built once in build-before/).
BENCH_BEFORE ?= 85918fd

.PHONY: all deps build run test test-sanitize soak bench fuzz clean

all: build

deps:
	@bash scripts/deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@./$(BUILD)/app/tarrow $(ARGS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitize: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTARROW_SANITIZE=ON -DTARROW_BUILD_BENCH=OFF > /dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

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

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(SOAK_BUILD)
