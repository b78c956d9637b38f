#pragma once
// Goals: the figures a benchmark program checks, how they are measured and how they print.
//
// A ratio goal compares a product benchmark with a baseline that does the same work the most
// direct way. The two run as interleaved pairs (baseline, product, baseline, product, ...),
// each run long enough for a steady time per iteration, and the figure is the median of the
// pairwise ratios product / baseline: load that comes and goes on the machine falls on both
// halves of a pair alike, and a disturbed pair moves the median little. The first pair warms
// caches and lazily built fixtures and is not counted. Times are CPU time of the benchmark's
// thread unless the goal asks for wall time (bodies that wait for other threads or processes).
//
// Other figures (bytes, counts, milliseconds) come from a function run once after the
// benchmarks.
//
// Every goal prints one line at the end, in the order the goals were declared:
//   KIND NAME VALUE limit LIMIT             the value must stay at or below the limit
//   KIND NAME VALUE limit LIMIT (at least)  the value must stay at or above it
// KIND is "ratio" for ratio goals, else what the value counts ("bytes", "count", "ms").
//
// Environment: GH_BENCH_ITERATIONS=N runs every pair run for exactly N iterations (for
// instruction counts under valgrind --tool=callgrind, where timed runs would be cut short);
// GH_BENCH_VERBOSE=1 prints each pair's times.
//
// Use: declare the goals before Main; Main runs them all. Plain benchmarks (BENCHMARK) run
// and print as usual alongside ratio goals; a program of figures alone runs no benchmark.
// Main thread only.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace gh::bench {

using Body = std::function<void(benchmark::State&)>;

struct PairOptions {
    int pairs = 9;                             // counted pairs, after the warm-up pair
    double minTime = 0.1;                      // seconds per run, unless `iterations` is set
    benchmark::IterationCount iterations = 0;  // a fixed count per run, for slow bodies
    benchmark::TimeUnit unit = benchmark::kMicrosecond;
    bool wallTime = false;                     // wall time instead of the thread's CPU time
};

enum class Bound { AtMost, AtLeast };

// Registers the interleaved runs of a ratio goal.
void Ratio(const std::string& name, double limit, Body baseline, Body product, PairOptions options = {});

// A figure measured after the benchmarks; `measure` returns a negative value when it could not
// measure (reported as missing).
void Figure(const std::string& kind, const std::string& name, double limit, std::function<double()> measure,
            Bound bound = Bound::AtMost);

// Runs every registered benchmark, then measures the figures and prints every goal line.
// Returns 0 when every goal has a value, 1 otherwise (the missing ones named on stderr).
int Main(int argc, char** argv);

}  // namespace gh::bench
