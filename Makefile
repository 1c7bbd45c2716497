# Thin wrapper: the build lives in CMake presets.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps build run test test-release test-asan bench clean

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
	@LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp ASAN_OPTIONS=detect_leaks=1 \
	  ctest --test-dir build/asan -j $(JOBS) --output-on-failure --timeout 300

test: test-release test-asan

bench: build
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

clean:
	rm -rf build
