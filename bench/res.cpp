// Benchmark: the resource manager against the plain engine work it saves or wraps, measured in
// the same run. Prints at the end:
//   ratio pool_spawn_vs_instantiate V limit 0.1   Spawn + Despawn of a waiting object against
//                                                 Instantiate + Destroy of the same 20-object
//                                                 template (pooling must pay off ten times)
//   ratio loadprefab_hit V limit 1.5              a template-cache hit of LoadPrefab against a
//                                                 plain hash-map lookup of the same name
//   ratio preinit_init_200 V limit 1.3            PreInit + Init on a package of 200 bundles
//                                                 (2,000 assets), as at every start (the
//                                                 manifest read again), against reading the
//                                                 manifest and opening and closing the same
//                                                 200 bundle files with the engine API
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/asset/AssetBundle.h"
#include "engine/asset/AssetBundleManifest.h"
#include "engine/asset/BundleWriter.h"
#include "engine/core/Destroy.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/TimeZone.h"
#include "engine/template/Instantiate.h"
#include "engine/template/Template.h"
#include "res/PoolGameObject.h"
#include "res/PoolMgr.h"
#include "res/ResMgr.h"
#include "bench/support/Goals.h"

namespace {

using namespace engine;
using host::ResMgr;
using nlohmann::json;

// mkdtemp overwrites the six X characters in place, so it needs a writable string ending in them.
// The directory is created too, and the caller has to remove it.
std::string MakeTempDir(const char* prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (!mkdtemp(tmpl.data())) std::abort();
    return tmpl;
}

// Ends the process when a bundle cannot be written, so that no figure is taken from an incomplete
// package.
void WriteOrDie(const BundleWriter& w, const std::string& path) {
    std::string error;
    if (!w.Write(path, error)) {
        std::fprintf(stderr, "res bench: %s: %s\n", path.c_str(), error.c_str());
        std::abort();
    }
}

// A package: its bundles with direct dependencies, in manifest order.
struct Package {
    // The derived constructor must set this before calling Write, and the derived destructor
    // deletes the tree under it.
    std::string root;
    std::vector<std::string> files;  // bundle file paths, for the baseline
    std::string manifest;            // the manifest bundle's path

    // Puts the bundles under pkg/AssetBundle and creates rw beside pkg as the writable directory.
    // Each bundle is entered in the manifest under the same name as its file, so dependency names
    // have to match bundle names exactly.
    void Write(const std::vector<std::pair<BundleWriter, std::vector<std::string>>>& bundles) {
        const std::string dir = root + "/pkg/AssetBundle";
        std::filesystem::create_directories(dir);
        std::filesystem::create_directories(root + "/rw");
        AssetBundleManifest manifest;
        for (const auto& [writer, deps] : bundles) {
            manifest.AddBundle(writer.BundleName(), deps);
            files.push_back(dir + "/" + writer.BundleName());
            WriteOrDie(writer, files.back());
        }
        // The local manifest hides the member, hence this->. The manifest's own path is kept out
        // of files, so BM_Open200 opens it separately and files holds just the listed bundles.
        this->manifest = dir + "/AssetBundle";
        WriteOrDie(BundleWriter::ForManifest(manifest), this->manifest);
    }
    // Drops the manager before the directories change, so that nothing it loaded from the previous
    // package carries over into the next benchmark.
    void Use() const {
        ResMgr::DestroyInstance();
        Paths::SetPackageDir(root + "/pkg");
        Paths::SetWritableDir(root + "/rw");
    }
};

// --- Pool against Instantiate: one 20-object template shaped like an effect: an animator on
// the root, and on every object a renderer, a hit collider and a particle system with their
// settings and positions.
json Part() {
    return json::array({{{"type", "MeshRenderer"}, {"receiveShadows", false}, {"sortingOrder", 2}},
                        {{"type", "BoxCollider"}, {"center", {0, 0.5, 0}}, {"size", {1, 2, 1}}},
                        {{"type", "ParticleSystem"}, {"duration", 1.5}, {"loop", false}, {"startSize", 0.5},
                         {"startLifetime", 1}, {"startSpeed", 2}}});
}
json CrowdTemplate() {
    // The root gets its own copy of the shared parts plus the Animator; the children get the parts
    // alone. That makes 20 * 3 + 1 = 61 components in the template.
    json components = Part();
    components.push_back({{"type", "Animator"}, {"speed", 1}});
    json root = {{"name", "Crowd20"}, {"components", components}, {"children", json::array()}};
    // Nineteen children and the root make the 20 objects. Child i sits at x = i * 0.1, so they run
    // from 0 to 1.8.
    for (int i = 0; i < 19; ++i) root["children"].push_back({{"name", "P" + std::to_string(i)},
                                    {"transform", {{"position", {i * 0.1, 1, 0}}}},
                                    {"components", Part()}});
    return root;
}

struct SmallPackage : Package {
    SmallPackage() {
        root = MakeTempDir("res-bench-small");
        std::vector<std::pair<BundleWriter, std::vector<std::string>>> b;
        b.push_back({BundleWriter("ui.ab"), {"font.ab"}});
        b.push_back({BundleWriter("font.ab"), {}});
        // b.back() is the bundle just pushed, so an asset must be added before the next push_back.
        b.back().first.AddAsset("txjzht", "font", std::string_view(R"({"name":"txjzht"})"));
        b.push_back({BundleWriter("data.ab"), {}});
        b.back().first.AddAsset("preload", "text", std::string_view("ABC"));
        b.push_back({BundleWriter("map.ab"), {}});
        b.push_back({BundleWriter("shader.ab"), {}});
        b.back().first.AddAsset("DissolveByHeight", "shader", std::string_view(R"({"name":"Custom/Dissolve/Height/Opaque"})"));
        BundleWriter effects("effect.ab");
        effects.AddAsset("Crowd20", Template::kAssetType, CrowdTemplate().dump());
        // Together with Crowd20 these make 51 templates, which gives the hash map in
        // BM_HashMapLookup more than a single entry to search.
        for (int i = 0; i < 50; ++i)
            effects.AddAsset("Other" + std::to_string(i), Template::kAssetType,
                             json{{"name", "Other" + std::to_string(i)}}.dump());
        b.push_back({std::move(effects), {}});
        Write(b);
    }
    // root belongs to the base class, so it is still valid while this destructor runs.
    ~SmallPackage() { std::filesystem::remove_all(root); }
};

SmallPackage* gSmall = nullptr;

// Gives each small-package benchmark a newly started manager. Callers run it ahead of their timed
// loop, so start-up cost stays out of their figures. PreInit comes before Init, as in
// BM_PreInitInit200.
void StartSmall() {
    gSmall->Use();
    ResMgr::Inst().PreInit();
    ResMgr::Inst().Init();
}

void BM_PoolSpawnDespawn(benchmark::State& state) {
    StartSmall();
    host::PoolGameObject* pool = host::PoolMgr::GetPool("Character");
    if (!pool || !pool->InitPrefabs("effect.ab", "Crowd20", 10)) {
        state.SkipWithError("no pool or template");
        return;
    }
    // Done before timing starts. After that, each iteration returns the object it took, so the
    // next Spawn again finds one waiting.
    pool->Despawn(pool->Spawn("Crowd20"));  // one waiting object
    int n = 0;
    for (auto _ : state) {
        GameObject* o = pool->Spawn("Crowd20");
        pool->Despawn(o);
        // Runs a frame at iterations 64, 128 and so on, inside the timed loop.
        // BM_InstantiateDestroy uses the same interval, so both sides run equally many frames for
        // the same number of iterations.
        if (++n % 64 == 0) Engine::Current()->Frame();
    }
}

void BM_InstantiateDestroy(benchmark::State& state) {
    StartSmall();
    auto tpl = ResMgr::Inst().LoadEffPrefab("Crowd20");
    if (!tpl) {
        state.SkipWithError("no template");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        // tpl is held for the whole loop, so the template stays alive and loading it is not timed.
        // Copies wait for a frame to be freed, so up to 64 of them, or 1280 objects, can pile up.
        GameObject* o = Instantiate(*tpl);
        Destroy(o);
        if (++n % 64 == 0) Engine::Current()->Frame();  // frees the destroyed copies
    }
    // Frees the copies left since the last multiple of 64: after 100 iterations, 36 are still
    // waiting.
    Engine::Current()->Frame();
}

// --- LoadPrefab cache hit against a plain map of the same templates.
void BM_LoadPrefabHit(benchmark::State& state) {
    StartSmall();
    const std::string path = "effect.ab", name = "Crowd20";
    // This first call fills the template cache, so the timed calls are hits. It also catches a
    // missing template before the loop starts.
    if (!ResMgr::Inst().LoadPrefab(path, name)) {
        state.SkipWithError("no template");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(ResMgr::Inst().LoadPrefab(path, name));
}

void BM_HashMapLookup(benchmark::State& state) {
    StartSmall();
    std::unordered_map<std::string, std::shared_ptr<Template>> map;
    auto bundle = ResMgr::Inst().GetAssetBundle("effect.ab");
    // Loading all the templates happens before timing, so the loop measures lookups alone.
    for (const auto& n : bundle->GetAllAssetNames()) map.emplace(n, bundle->LoadAsset<Template>(n));
    const std::string name = "Crowd20";
    for (auto _ : state) {
        auto it = map.find(name);
        // Copying the shared_ptr, with its reference count update, is a deliberate part of the
        // timed work, as the caller ends up holding the template.
        std::shared_ptr<Template> found = it == map.end() ? nullptr : it->second;
        benchmark::DoNotOptimize(found);
    }
}

// --- PreInit + Init on 200 bundles of 10 assets each against opening the same files.
struct BigPackage : Package {
    // The 200 bundles are ui.ab, 10 images, font.ab, 4 categories with 41 dependencies each (164),
    // sound_base.ab and 19 sounds: 1 + 10 + 1 + 4 + 164 + 1 + 19.
    BigPackage() {
        root = MakeTempDir("res-bench-big");
        std::vector<std::pair<BundleWriter, std::vector<std::string>>> b;
        // The returned pointer refers into b, and a later push_back may move the elements. Use it
        // before the next call to bundle, as the font and category code below does.
        auto bundle = [&](const std::string& name, std::vector<std::string> deps) {
            BundleWriter w(name);
            // Prefixing the bundle's name keeps asset names distinct across the package.
            for (int i = 0; i < 10; ++i) w.AddAsset(name + "_a" + std::to_string(i), "text", std::string(256, 'x'));
            b.push_back({std::move(w), std::move(deps)});
            return &b.back().first;
        };
        std::vector<std::string> imgs;
        for (int i = 0; i < 10; ++i) imgs.push_back("img_" + std::to_string(i) + ".ab");
        std::vector<std::string> uiDeps = imgs;
        uiDeps.push_back("font.ab");
        bundle("ui.ab", uiDeps);
        for (const auto& n : imgs) bundle(n, {});
        BundleWriter* font = bundle("font.ab", {});
        font->AddAsset("txjzht", "font", std::string_view(R"({"name":"txjzht"})"));
        const char* categories[] = {"data.ab", "effect.ab", "map.ab", "shader.ab"};
        int dep = 0;
        for (const char* c : categories) {
            std::vector<std::string> deps;
            // dep is not reset between categories, so no dependency is shared: data.ab takes dep_0
            // to dep_40, effect.ab dep_41 to dep_81, and shader.ab ends at dep_163.
            for (int i = 0; i < 41; ++i) deps.push_back("dep_" + std::to_string(dep++) + ".ab");
            BundleWriter* w = bundle(c, deps);
            if (std::string(c) == "data.ab") w->AddAsset("preload", "text", std::string_view("ABC"));
            if (std::string(c) == "shader.ab")
                w->AddAsset("DissolveByHeight", "shader", std::string_view(R"({"name":"Custom/Dissolve/Height/Opaque"})"));
            for (const auto& d : deps) bundle(d, {});
        }
        bundle("sound_base.ab", {});
        // These come last in the package, and BM_PreInitInit200 looks for the final one,
        // sound_18.ab.
        for (int i = 0; i < 19; ++i) bundle("sound_" + std::to_string(i) + ".ab", {});
        Write(b);
    }
    ~BigPackage() { std::filesystem::remove_all(root); }
};

BigPackage* gBig = nullptr;

void BM_PreInitInit200(benchmark::State& state) {
    gBig->Use();
    // The manager is not destroyed between iterations, so from the second one on PreInit and Init
    // run on a manager that has already been started.
    for (auto _ : state) {
        ResMgr::Inst().PreInit();
        ResMgr::Inst().Init();
        // The check that the bundles are there is kept out of the measured time.
        state.PauseTiming();
        if (ResMgr::Inst().GetAssetBundle("sound_18.ab") == nullptr) state.SkipWithError("bundles missing");
        state.ResumeTiming();
    }
    ResMgr::DestroyInstance();
}

void BM_Open200(benchmark::State& state) {
    gBig->Use();
    ResMgr::DestroyInstance();
    for (auto _ : state) {
        auto manifestBundle = AssetBundle::LoadFromFile(gBig->manifest);
        auto manifest = manifestBundle ? manifestBundle->LoadAsset<AssetBundleManifest>(AssetBundleManifest::kAssetName) : nullptr;
        if (!manifest) {
            state.SkipWithError("no manifest");
            return;
        }
        // Passing false closes the bundle but keeps what was loaded from it, because manifest is
        // still read on the next line.
        manifestBundle->Unload(false);
        benchmark::DoNotOptimize(manifest->GetAllAssetBundles().size());
        std::vector<std::shared_ptr<AssetBundle>> open;
        open.reserve(gBig->files.size());
        // All the files are held open together before any is closed, rather than being opened and
        // closed one by one.
        for (const auto& f : gBig->files) open.push_back(AssetBundle::LoadFromFile(f));
        for (auto& b : open) {
            if (!b) {
                state.SkipWithError("a bundle did not open");
                return;
            }
            // Closes the bundle and drops its assets, so the next iteration can open the same
            // files afresh.
            b->Unload(true);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    engine::TimeZone::PinLocal();  // as gamehost does
    Log::SetMainThread();
    Log::SetStderrMinimum(LogType::Warning);
    int status = 0;
    {
        // Declared before the packages, so it is destroyed after them, when the block ends.
        Engine engine;
        SmallPackage small;
        BigPackage big;
        gSmall = &small;
        gBig = &big;
        // The baseline is passed first and the measured side second; swapping them would invert
        // the ratio that the limit is checked against.
        gh::bench::Ratio("pool_spawn_vs_instantiate", 0.1, BM_InstantiateDestroy, BM_PoolSpawnDespawn);
        gh::bench::Ratio("loadprefab_hit", 1.5, BM_HashMapLookup, BM_LoadPrefabHit, {.unit = benchmark::kNanosecond});
        gh::bench::Ratio("preinit_init_200", 1.3, BM_Open200, BM_PreInitInit200, {.unit = benchmark::kMillisecond});
        status = gh::bench::Main(argc, argv);
        // Must happen inside the block, while the engine still exists and the package directories
        // have not yet been deleted.
        ResMgr::DestroyInstance();
    }
    // The paths still point into the temporary directories, which the package destructors have
    // just removed.
    Paths::Reset();
    return status;
}
