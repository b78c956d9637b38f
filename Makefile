# Entry points for people and CI. Each target installs what it needs first.
JOBS   ?= $(shell nproc)
DEMO   := build/demo
# The demo's scripts quit on their own; the limit only guards against a stuck run. The input
# script first drags the ranking screen's lists (the lobby keeps that screen for
# RankingDemoSeconds), then drives the widget tour (carousel, drag and drop, tutorial), which
# DemoTour=1 makes the lobby wait for.
DEMO_ARGS ?= --seconds 60 --channel examples/demo/channel-sim.json --voice-bots 2 \
             --input examples/demo/input.json --pref RankingDemoSeconds=13 --pref DemoTour=1
# make fuzz: every fuzz target for FUZZ_SECONDS, FUZZ_JOBS of them at once.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 4
CLANG_CMAKE := -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
# The sanitized test build: -Og keeps ASan fast enough, and line tables (-g1) are all the
# sanitizers' stack traces use; full debug info at -O1 more than doubled the build's CPU time.
SANITIZED := -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-Og -g1" -DGAMEHOST_SANITIZE=ON
TEST_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1
# As many tests at once as build jobs. The tests wait on child processes, servers and sockets
# about a quarter of their time, so twice as many (TEST_JOBS) finish sooner; it is not the default
# because network tests that run against the wall clock then share a small machine's cores with
# twice the load.
TEST_JOBS ?= $(JOBS)
.PHONY: deps deps-clang run test test-clang fuzz bench release clean

deps:
	@bash scripts/install-deps.sh

deps-clang:
	@bash scripts/install-deps.sh --clang

build/release/build.ninja:
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAMEHOST_TESTS=OFF -DGAMEHOST_BENCH=ON

release: deps build/release/build.ninja
	cmake --build build/release -j $(JOBS)

run: release
	bash examples/demo/run.sh build/release $(DEMO) $(DEMO_ARGS)

build/test/build.ninja:
	cmake -S . -B build/test -G Ninja $(SANITIZED)

test: deps build/test/build.ninja
	cmake --build build/test -j $(JOBS)
	cd build/test && $(TEST_ENV) ctest --output-on-failure -j $(TEST_JOBS) --timeout 300

# The same tests built with clang.
build/test-clang/build.ninja:
	cmake -S . -B build/test-clang -G Ninja $(CLANG_CMAKE) $(SANITIZED)

test-clang: deps deps-clang build/test-clang/build.ninja
	cmake --build build/test-clang -j $(JOBS)
	cd build/test-clang && $(TEST_ENV) ctest --output-on-failure -j $(TEST_JOBS) --timeout 300

build/fuzz/build.ninja:
	cmake -S . -B build/fuzz -G Ninja $(CLANG_CMAKE) $(SANITIZED) -DGAMEHOST_FUZZ=ON -DGAMEHOST_TESTS=OFF

fuzz: deps deps-clang build/fuzz/build.ninja
	cmake --build build/fuzz -j $(JOBS) --target fuzz_all
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(FUZZ_JOBS) bash scripts/fuzz.sh build/fuzz

bench: release
	@set -e; for b in build/release/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build
