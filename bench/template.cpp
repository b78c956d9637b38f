// Benchmark: copying a 50-object template with Instantiate against building the same
// hierarchy through the engine API in code the cheapest direct way (each object created
// straight under its parent with room for its component, names made once beforehand).
// Prints "ratio instantiate_50 V limit 1.5" (Instantiate time / in-code time).
//
// Shape: a root with 7 children of 6 children each (50 objects), every object with one
// component holding a bool, a float, a string and a reference to its parent object.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Destroy.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/template/Instantiate.h"
#include "engine/template/Template.h"
#include "engine/template/TypeRegistry.h"
#include "bench/support/Goals.h"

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

// The names, made once: a template holds its names too.
struct Names {
    std::vector<std::string> children, grandChildren;
    Names() {
        for (int i = 0; i < kChildren; ++i) children.push_back("C" + std::to_string(i));
        for (int k = 0; k < kGrandChildren; ++k) grandChildren.push_back("G" + std::to_string(k));
    }
};

GameObject* BuildInCode(const Names& names) {
    GameObject* root = GameObject::Create("Root");
    AddWidget(root, root);
    for (int i = 0; i < kChildren; ++i) {
        GameObject* c = GameObject::CreateChild(names.children[static_cast<std::size_t>(i)], root->GetTransform(), false, 2);
        c->GetTransform()->SetLocalPosition({static_cast<float>(i), 0, 0});
        AddWidget(c, root);
        for (int k = 0; k < kGrandChildren; ++k) {
            GameObject* g = GameObject::CreateChild(names.grandChildren[static_cast<std::size_t>(k)], c->GetTransform(), false, 2);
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
    Names names;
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
    Run(state, [](World& w) { return BuildInCode(w.names); });
}
void BM_Instantiate50(benchmark::State& state) {
    Run(state, [](World& w) { return Instantiate(*w.tpl); });
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetStderrMinimum(engine::LogType::Warning);
    gh::bench::Ratio("instantiate_50", 1.5, BM_BuildInCode, BM_Instantiate50);
    return gh::bench::Main(argc, argv);
}
