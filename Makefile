# Thin wrapper: the build lives in CMake presets.
JOBS ?= $(shell nproc)
ARGS ?=

FUZZ_SECONDS ?= 60
FUZZERS = prefs profile dates https_reply

.PHONY: deps build run test test-release test-asan bench fuzz clean

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

run: build
	@./build/release/tervane $(ARGS)

test-release: build
	@ctest --test-dir build/release -j $(JOBS) --output-on-failure --timeout 120

test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@# Dynamic TLS is not tracked: the software GL driver's modules can leave an entry the leak
	@# check reads as a block at a wild address, and it crashes at exit instead of reporting.
	@LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 \
	  ctest --test-dir build/asan -j $(JOBS) --output-on-failure --timeout 300

test: test-release test-asan

bench: build
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

# Each fuzz target runs FUZZ_SECONDS from the seed corpus in fuzz/corpus/NAME; what it learns goes
# to build/fuzz/corpus/NAME and anything that fails to build/fuzz/artifacts/.
fuzz:
	@bash scripts/install-deps.sh fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@for f in $(FUZZERS); do \
	  mkdir -p build/fuzz/corpus/$$f build/fuzz/artifacts; \
	  echo "== fuzz_$$f for $(FUZZ_SECONDS) s"; \
	  ./build/fuzz/fuzz/fuzz_$$f -max_total_time=$(FUZZ_SECONDS) -max_len=65536 \
	    -dict=fuzz/dict/$$f.dict -artifact_prefix=build/fuzz/artifacts/$$f- \
	    -print_final_stats=1 build/fuzz/corpus/$$f fuzz/corpus/$$f || exit 1; \
	done

clean:
	rm -rf build
