/*
 * Keeps goals in declaration order and turns benchmark timings into one value for each. Ratio
 * registers two benchmarks per pair and records their names in a map; when the library reports a
 * run, Reporter looks up its name and stores the time in the goal's slot for that pair. The report
 * of a goal's last product run triggers the median. Main then calls the figure functions, prints
 * the goal lines and derives the exit status.
 */
#include "bench/support/Goals.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace gh::bench {
namespace {

// A set `measure` marks a figure; a ratio goal leaves it empty and uses the two vectors. A NaN
// `value` means there is no result, which Main reports as missing.
struct Goal {
    std::string kind, name;
    double limit = 0;
    Bound bound = Bound::AtMost;
    std::function<double()> measure;  // figures
    // Ratio goals: the time per iteration of each run, by pair (0 is the warm-up); NaN until run.
    PairOptions options;
    std::vector<double> baseline, product;
    bool failed = false;
    double value = NAN;
};

struct RunKey {
    // An index into Goals() rather than a pointer, because the vector may reallocate as further
    // goals are declared.
    std::size_t goal;
    bool product;
    int pair;
};

std::vector<Goal>& Goals() {
    static std::vector<Goal> goals;
    return goals;
}

// Keyed by the full registered name, so goal names must be unique: a repeated key replaces the
// earlier entry.
std::map<std::string, RunKey>& PairRuns() {
    static std::map<std::string, RunKey> runs;
    return runs;
}

// Takes a copy because it sorts. An even count averages the middle two: {1.4, 1.0, 1.2, 1.1} gives
// (1.1 + 1.2) / 2 = 1.15.
double Median(std::vector<double> v) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

const char* UnitName(benchmark::TimeUnit u) {
    switch (u) {
        case benchmark::kNanosecond: return "ns";
        case benchmark::kMicrosecond: return "us";
        case benchmark::kMillisecond: return "ms";
        case benchmark::kSecond: return "s";
    }
    return "";
}

// The pairwise ratios of the counted pairs that have both halves.
std::vector<double> PairRatios(const Goal& g) {
    std::vector<double> r;
    // Starts at 1 to skip the warm-up. A NaN half fails the comparison, so its pair drops out.
    for (std::size_t p = 1; p < g.baseline.size(); ++p)
        if (g.baseline[p] > 0 && g.product[p] > 0) r.push_back(g.product[p] / g.baseline[p]);
    return r;
}

void PrintPairSummary(Goal& g) {
    const std::vector<double> ratios = PairRatios(g);
    if (ratios.empty() || g.failed) return;
    g.value = Median(ratios);
    if (std::getenv("GH_BENCH_VERBOSE"))
        for (std::size_t i = 0; i < g.baseline.size(); ++i)
            std::printf("  pair %zu: baseline %.3f product %.3f\n", i, g.baseline[i], g.product[i]);
    // These medians are only for display and need not divide to the goal's value: baselines 1, 2,
    // 4 with products 2, 2, 12 have medians 2 and 2, yet the ratios 2, 1, 3 have median 2.
    std::vector<double> b(g.baseline.begin() + 1, g.baseline.end()), p(g.product.begin() + 1, g.product.end());
    const char* unit = UnitName(g.options.unit);
    std::printf("%-40s baseline %10.3f %s  product %10.3f %s  (%s, medians of %zu pairs; ratios %.3f to %.3f)\n",
                g.name.c_str(), Median(b), unit, Median(p), unit, g.options.wallTime ? "wall time" : "CPU time",
                ratios.size(), *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
    std::fflush(stdout);
}

// Console output for plain benchmarks; the runs of ratio goals are collected and summed up
// per goal once its last pair has run.
class Reporter : public benchmark::ConsoleReporter {
public:
    Reporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> plain;
        for (const Run& r : runs) {
            // function_name is the registered name alone, without the suffixes the library adds
            // for iterations or real time, so it matches the map key.
            auto it = PairRuns().find(r.run_name.function_name);
            if (it == PairRuns().end()) {
                plain.push_back(r);
                continue;
            }
            // Aggregate rows, reported with repetitions, would overwrite the measured time.
            if (r.run_type != Run::RT_Iteration) continue;
            Goal& g = Goals()[it->second.goal];
            if (r.error_occurred) {
                std::fprintf(stderr, "%s: %s\n", r.run_name.function_name.c_str(), r.error_message.c_str());
                // One failed run, even in the warm-up, withholds the summary, so the value stays
                // NaN.
                g.failed = true;
                continue;
            }
            const double t = g.options.wallTime ? r.GetAdjustedRealTime() : r.GetAdjustedCPUTime();
            (it->second.product ? g.product : g.baseline)[static_cast<std::size_t>(it->second.pair)] = t;
            // This run is registered last for its goal, so the other slots are filled by now.
            if (it->second.product && it->second.pair == g.options.pairs) PrintPairSummary(g);
        }
        if (!plain.empty()) ConsoleReporter::ReportRuns(plain);
    }
};

// A whole number in full (16777216, not 1.67772e+07); anything else as `format` has it.
std::string Number(double v, const char* format) {
    char text[64];
    // Below 1e15 a double holds whole numbers exactly.
    if (std::floor(v) == v && std::fabs(v) < 1e15) std::snprintf(text, sizeof text, "%.0f", v);
    else std::snprintf(text, sizeof text, format, v);
    return text;
}

void PrintGoal(const Goal& g) {
    char value[64];
    if (g.kind == "ratio") std::snprintf(value, sizeof value, "%.3f", g.value);
    else std::snprintf(value, sizeof value, "%s", Number(g.value, "%.2f").c_str());
    std::printf("%s %s %s limit %s%s\n", g.kind.c_str(), g.name.c_str(), value, Number(g.limit, "%g").c_str(),
                g.bound == Bound::AtLeast ? " (at least)" : "");
}

}  // namespace

void Ratio(const std::string& name, double limit, Body baseline, Body product, PairOptions options) {
    // With no counted pair there would be only the warm-up and no ratio.
    options.pairs = std::max(options.pairs, 1);
    Goal g;
    g.kind = "ratio";
    g.name = name;
    g.limit = limit;
    g.options = options;
    g.baseline.assign(static_cast<std::size_t>(options.pairs) + 1, NAN);
    g.product = g.baseline;
    Goals().push_back(std::move(g));
    const std::size_t index = Goals().size() - 1;
    const char* fixedText = std::getenv("GH_BENCH_ITERATIONS");
    // Unset or non-numeric text gives 0, which leaves the goal's own options in force.
    const benchmark::IterationCount fixed = fixedText ? std::atoll(fixedText) : 0;
    for (int pair = 0; pair <= options.pairs; ++pair) {
        // Benchmarks run in registration order, so this nesting produces the interleaving.
        for (bool isProduct : {false, true}) {
            const std::string run = name + (isProduct ? "/product/" : "/baseline/") + std::to_string(pair);
            benchmark::internal::Benchmark* b =
                benchmark::RegisterBenchmark(run.c_str(), [body = isProduct ? product : baseline](benchmark::State& s) {
                    body(s);
                });
            b->Unit(options.unit);
            if (fixed > 0) b->Iterations(fixed);
            else if (options.iterations > 0) b->Iterations(options.iterations);
            else b->MinTime(options.minTime);
            if (options.wallTime) b->UseRealTime();
            PairRuns()[run] = {index, isProduct, pair};
        }
    }
}

void Figure(const std::string& kind, const std::string& name, double limit, std::function<double()> measure,
            Bound bound) {
    Goal g;
    g.kind = kind;
    g.name = name;
    g.limit = limit;
    g.bound = bound;
    g.measure = std::move(measure);
    Goals().push_back(std::move(g));
}

int Main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Reporter reporter;
    if (!PairRuns().empty()) benchmark::RunSpecifiedBenchmarks(&reporter);  // else only figures
    benchmark::Shutdown();
    for (Goal& g : Goals()) {
        if (!g.measure) continue;
        const double v = g.measure();
        // A negative or NaN result leaves the value NaN, so it counts as missing below.
        if (v >= 0) g.value = v;
    }
    int missing = 0;
    for (const Goal& g : Goals()) {
        // Including `failed` keeps a goal whose runs all failed from passing as filtered out.
        const bool ran = g.measure || std::any_of(g.baseline.begin(), g.baseline.end(), [](double t) { return !std::isnan(t); }) ||
                         g.failed;
        if (!ran) continue;  // filtered out on the command line
        if (std::isnan(g.value)) {
            std::fprintf(stderr, "%s: no value for %s\n", argv[0], g.name.c_str());
            ++missing;
            continue;
        }
        PrintGoal(g);
    }
    // Limits are printed, not enforced: a value beyond its limit still returns 0.
    return missing ? 1 : 0;
}

}  // namespace gh::bench
