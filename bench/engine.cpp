// Engine benchmarks. Each goal prints one summary line after the runs:
//   ratio frame_update_10000 V limit 1.5   a frame of 10,000 objects with one native Update
//                                          component each, against a plain loop of 10,000
//                                          virtual calls
//   bytes empty_gameobject V limit 256     heap bytes of an empty GameObject with its Transform
//                                          and component list, plus its object-table slots
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentPool.h"
#include "engine/core/Destroy.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "bench/support/Goals.h"

// Heap accounting: every allocation of the program counts its usable size.
namespace {
std::atomic<long long> gHeapBytes{0};
}

void* operator new(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    gHeapBytes.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    void* p = std::malloc(n ? n : 1);
    if (p) gHeapBytes.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept {
    if (!p) return;
    gHeapBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using namespace engine;

constexpr int kObjects = 10000;

// (a) frame cost against a plain virtual-call loop.
class Counter10k : public Component {
public:
    int count = 0;

protected:
    void Update() override { ++count; }
};

void BM_FrameUpdate10000(benchmark::State& state) {
    Engine engine;
    std::vector<Counter10k*> counters;
    for (int i = 0; i < kObjects; ++i) counters.push_back(GameObject::Create("O")->AddComponent<Counter10k>());
    engine.RunFrames(3);  // Start, and unused hooks leave the frame lists
    for (auto _ : state) engine.Frame();
    benchmark::DoNotOptimize(counters.front()->count);
    if (counters.back()->count < static_cast<int>(state.iterations())) state.SkipWithError("updates were missed");
}

}  // namespace

// The baseline: the same number of genuine virtual calls. Kept out of the anonymous namespace
// and compiled without devirtualisation, so the compiler cannot turn the calls into inlined
// increments (it otherwise does, as it sees every implementation in this file).
namespace baseline {
struct Updatable {
    virtual ~Updatable() = default;
    virtual void Update() = 0;
};
struct Counted : Updatable {
    int count = 0;
    void Update() override { ++count; }
};
#if defined(__clang__)
// clang devirtualises only with whole-program vtable information, which this build lacks.
__attribute__((noinline)) void UpdateAll(
#else
__attribute__((noinline, optimize("no-devirtualize", "no-devirtualize-speculatively"))) void UpdateAll(
#endif
    const std::vector<Updatable*>& items) {
    for (Updatable* u : items) u->Update();
}
}  // namespace baseline

namespace {

void BM_VirtualLoop10000(benchmark::State& state) {
    std::vector<std::unique_ptr<baseline::Updatable>> owned;
    std::vector<baseline::Updatable*> items;
    for (int i = 0; i < kObjects; ++i) {
        owned.push_back(std::make_unique<baseline::Counted>());
        items.push_back(owned.back().get());
    }
    for (auto _ : state) {
        baseline::UpdateAll(items);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(static_cast<baseline::Counted*>(items.front())->count);
}

// (d) heap bytes per empty GameObject, in steady state: a first round grows the object table
// and the scene's root list to size, is destroyed and freed; the second round is measured.
// The object table's cost is added per object: a slot pointer, a generation and a free-list
// entry (16 bytes) for the GameObject and for its Transform.
double EmptyGameObjectBytes() {
    constexpr int kCount = 100000;
    constexpr double kSlotBytes = 2 * 16;
    double perObject = 0;
    Engine engine;
    std::vector<GameObject*> objects;
    objects.reserve(kCount);
    for (int round = 0; round < 2; ++round) {
        objects.clear();
        // Transforms live in the component pool, whose slabs outlive round one: count its slots.
        const long long before = gHeapBytes.load() + static_cast<long long>(ComponentPool::BytesInUse());
        for (int i = 0; i < kCount; ++i) objects.push_back(GameObject::Create("GameObject"));
        const long long after = gHeapBytes.load() + static_cast<long long>(ComponentPool::BytesInUse());
        perObject = static_cast<double>(after - before) / kCount + kSlotBytes;
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) Destroy(*it);
        engine.Frame();
    }
    return perObject;
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetStderrMinimum(engine::LogType::Warning);
    gh::bench::Ratio("frame_update_10000", 1.5, BM_VirtualLoop10000, BM_FrameUpdate10000);
    gh::bench::Figure("bytes", "empty_gameobject", 256, EmptyGameObjectBytes);
    return gh::bench::Main(argc, argv);
}
