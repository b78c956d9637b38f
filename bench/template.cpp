// Benchmark: copying a 50-object template with Instantiate against building the same
// hierarchy through the engine API in code, in the same run. Prints at the end
// "ratio instantiate_50 V limit 1.5" (Instantiate time / in-code time).
//
// Shape: a root with 7 children of 6 children each (50 objects), every object with one
// component holding a bool, a float, a string and a reference to its parent object.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Destroy.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/template/Instantiate.h"
#include "engine/template/Template.h"
#include "engine/template/TypeRegistry.h"

namespace {

using namespace engine;

class BenchWidget final : public Component {
public:
    bool interactable = true;
    float speed = 0;
    std::string label;
    ObjectRef<GameObject> owner;

protected:
    void Awake() override { ++awakes; }

public:
    static inline long awakes = 0;
};

constexpr int kChildren = 7;
constexpr int kGrandChildren = 6;

nlohmann::json WidgetJson(const std::string& ownerPath) {
    return {{"type", "BenchWidget"}, {"interactable", false}, {"speed", 2.5}, {"label", "cell"},
            {"owner", {{"path", ownerPath}}}};
}

nlohmann::json TemplateJson() {
    nlohmann::json root = {{"name", "Root"}, {"components", {WidgetJson("")}}, {"children", nlohmann::json::array()}};
    for (int i = 0; i < kChildren; ++i) {
        std::string child = "C" + std::to_string(i);
        nlohmann::json c = {{"name", child},
                            {"transform", {{"position", {i, 0, 0}}}},
                            {"components", {WidgetJson("")}},
                            {"children", nlohmann::json::array()}};
        for (int k = 0; k < kGrandChildren; ++k)
            c["children"].push_back({{"name", "G" + std::to_string(k)},
                                     {"transform", {{"position", {0, k, 0}}}},
                                     {"components", {WidgetJson(child)}}});
        root["children"].push_back(c);
    }
    return root;
}

BenchWidget* AddWidget(GameObject* go, GameObject* owner) {
    auto* w = go->AddComponent<BenchWidget>();
    w->interactable = false;
    w->speed = 2.5f;
    w->label = "cell";
    w->owner = owner;
    return w;
}

GameObject* BuildInCode() {
    GameObject* root = GameObject::Create("Root");
    AddWidget(root, root);
    for (int i = 0; i < kChildren; ++i) {
        GameObject* c = GameObject::Create("C" + std::to_string(i));
        c->GetTransform()->SetParent(root->GetTransform(), false);
        c->GetTransform()->SetLocalPosition({static_cast<float>(i), 0, 0});
        AddWidget(c, root);
        for (int k = 0; k < kGrandChildren; ++k) {
            GameObject* g = GameObject::Create("G" + std::to_string(k));
            g->GetTransform()->SetParent(c->GetTransform(), false);
            g->GetTransform()->SetLocalPosition({0, static_cast<float>(k), 0});
            AddWidget(g, c);
        }
    }
    return root;
}

struct World {
    World() {
        static bool registered = false;
        if (!registered) {
            registered = true;
            Template::RegisterAssetType();
            TypeRegistry::Register<BenchWidget>("BenchWidget")
                .Field("interactable", &BenchWidget::interactable)
                .Field("speed", &BenchWidget::speed)
                .Field("label", &BenchWidget::label)
                .Field("owner", &BenchWidget::owner);
        }
        tpl = Template::FromJson(TemplateJson(), "Bench", "bench.prefab.json", nullptr);
    }
    Engine engine;
    std::shared_ptr<Template> tpl;
};

// Destroys and frees the copies outside the timed part, in batches.
template <class Make>
void Run(benchmark::State& state, Make make) {
    World world;
    std::vector<GameObject*> made;
    made.reserve(64);
    for (auto _ : state) {
        made.push_back(make(world));
        if (made.size() == 64) {
            state.PauseTiming();
            for (GameObject* g : made) Destroy(g);
            made.clear();
            world.engine.Frame();
            state.ResumeTiming();
        }
    }
    for (GameObject* g : made) Destroy(g);
    state.SetItemsProcessed(state.iterations() * 50);
}

void BM_BuildInCode(benchmark::State& state) {
    Run(state, [](World&) { return BuildInCode(); });
}
void BM_Instantiate50(benchmark::State& state) {
    Run(state, [](World& w) { return Instantiate(*w.tpl); });
}
// Medians of several repetitions: the ratio should not hinge on one noisy run.
BENCHMARK(BM_BuildInCode)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Instantiate50)->Repetitions(5)->ReportAggregatesOnly(true);

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> realTime;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                realTime[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetStderrMinimum(engine::LogType::Warning);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    double code = reporter.realTime["BM_BuildInCode"];
    double inst = reporter.realTime["BM_Instantiate50"];
    if (code <= 0 || inst <= 0) {
        std::fprintf(stderr, "bench_template: a benchmark did not run\n");
        return 1;
    }
    std::printf("ratio instantiate_50 %.3f limit 1.5\n", inst / code);
    return 0;
}
