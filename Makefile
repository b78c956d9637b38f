# Entry points for people and CI. Each target installs what it needs first.
JOBS   ?= $(shell nproc)
DEMO   := build/demo
# The demo's scripts quit on their own; the limit only guards against a stuck run. The input
# script drags the ranking screen's lists, which the lobby waits for (RankingDemoSeconds).
DEMO_ARGS ?= --seconds 60 --channel examples/demo/channel-sim.json --voice-bots 2 \
             --input examples/demo/input.json --pref RankingDemoSeconds=13
.PHONY: deps run test bench release clean

deps:
	@bash scripts/install-deps.sh

build/release/build.ninja:
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAMEHOST_TESTS=OFF -DGAMEHOST_BENCH=ON

release: deps build/release/build.ninja
	cmake --build build/release -j $(JOBS)

run: release
	bash examples/demo/run.sh build/release $(DEMO) $(DEMO_ARGS)

build/test/build.ninja:
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DGAMEHOST_SANITIZE=ON

test: deps build/test/build.ninja
	cmake --build build/test -j $(JOBS)
	cd build/test && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 300

bench: release
	@set -e; for b in build/release/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build
