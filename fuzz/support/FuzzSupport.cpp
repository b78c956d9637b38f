/*
 * Shared helpers for fuzz targets: one engine per process, a scratch directory, scene clean-up and
 * a probe that exercises a loaded bundle. The engine and the directory are created on first use
 * and kept until exit, so state carries over from one input to the next unless a target clears it.
 * SharedEngine also records the engine's type names before the host adds its own, and IsEngineType
 * and StripHostComponents depend on that record. Fail and a failed scratch write end in
 * std::abort, which a fuzzing engine reports as a crash.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

#include "boot/AllTypes.h"
#include "engine/asset/AnimationCurveAsset.h"
#include "engine/asset/AssetBundle.h"
#include "engine/asset/AssetBundleManifest.h"
#include "engine/asset/AudioClip.h"
#include "engine/asset/Font.h"
#include "engine/asset/Sprite.h"
#include "engine/asset/TextAsset.h"
#include "engine/asset/Texture2D.h"
#include "engine/core/Component.h"
#include "engine/core/Destroy.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/template/Template.h"
#include "engine/template/TypeInfo.h"
#include "engine/template/TypeRegistry.h"
#include "engine/ui/UiTypes.h"
#include "engine/world/WorldTypes.h"

namespace fuzz {
namespace {

// Filled once by SharedEngine. The transparent comparator lets IsEngineType look up a string_view
// without building a string.
std::set<std::string, std::less<>>& EngineTypes() {
    static std::set<std::string, std::less<>> names;
    return names;
}

}  // namespace

std::span<const std::uint8_t> Bytes(const std::uint8_t* data, std::size_t size) { return {data, size}; }

std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The static initializer runs once, so the environment is read on the first call only. GH_FUZZ_LOG
// set to anything, even an empty value, leaves stderr logging alone.
void QuietLog() {
    static const bool done = [] {
        if (!std::getenv("GH_FUZZ_LOG")) engine::Log::SetStderr(false);
        return true;
    }();
    (void)done;
}

engine::Engine& SharedEngine() {
    // Never destroyed: targets keep using it until the process exits.
    static engine::Engine* e = [] {
        QuietLog();
        auto* made = new engine::Engine();
        // The engine's own types first, to tell them from the host's afterwards.
        engine::TypeRegistry::RegisterEngineTypes();
        engine::Template::RegisterAssetType();
        engine::UiTypes::Register();
        engine::RegisterWorldTypes();
        // Must stay before RegisterAllTypes: later, All() would also list the host's types and
        // IsEngineType would accept them.
        for (const engine::TypeInfo* t : engine::TypeRegistry::All()) EngineTypes().insert(t->Name());
        host::RegisterAllTypes();
        return made;
    }();
    return *e;
}

// Answers false for every name until SharedEngine has run.
bool IsEngineType(std::string_view typeName) { return EngineTypes().count(typeName) != 0; }

void StripHostComponents(engine::GameObject* root) {
    for (engine::GameObject* g : root->CollectHierarchy(true)) {
        // Gathered first, so the walk over Components() is over before the first Destroy.
        // Components without type info are kept.
        std::vector<engine::Component*> host;
        for (engine::Component* c : g->Components()) {
            const engine::TypeInfo* t = engine::TypeRegistry::Of(*c);
            if (t && !IsEngineType(t->Name())) host.push_back(c);
        }
        for (engine::Component* c : host) engine::Destroy(c);
    }
}

void ClearScenes() {
    engine::Engine& e = SharedEngine();
    for (int i = 0; i < engine::SceneManager::SceneCount(); ++i) {
        engine::Scene* s = engine::SceneManager::GetSceneAt(i);
        const std::vector<engine::GameObject*> roots = s->GetRootGameObjects();
        for (engine::GameObject* g : roots) engine::Destroy(g);
    }
    e.RunFrames(1);
}

const std::string& ScratchDir() {
    // Never destroyed, so the exit handler that removes the directory can still read it.
    static const std::string* dir = [] {
        // The process id keeps fuzz processes running side by side out of each other's files.
        auto* d = new std::string(
            (std::filesystem::temp_directory_path() / ("gh-fuzz-" + std::to_string(::getpid()))).string());
        std::filesystem::create_directories(*d);
        // The handler captures nothing, as atexit takes a plain function, and uses the error_code
        // overload so that a failed removal does not throw during exit. std::abort runs no exit
        // handlers, so the directory outlives a failure.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(ScratchDir(), ec);
        });
        return d;
    }();
    return *dir;
}

std::string WriteScratch(const std::string& name, std::span<const std::uint8_t> bytes) {
    std::string path = ScratchDir() + "/" + name;
    if (!engine::Files::WriteAllBytesAtomic(path, bytes)) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", path.c_str());
        std::abort();
    }
    return path;
}

void Fail(const char* file, int line, const char* condition) {
    std::fprintf(stderr, "%s:%d: fuzz property failed: %s\n", file, line, condition);
    std::abort();
}

void ProbeBundle(engine::AssetBundle& bundle) {
    using namespace engine;
    for (const auto& entry : bundle.GetEntries()) (void)entry.size;
    (void)bundle.GetAllAssetNames();
    (void)bundle.GetDependencies();
    for (const AssetPtr& a : bundle.LoadAllAssets()) {
        FUZZ_EXPECT(a != nullptr);
        if (auto t = std::dynamic_pointer_cast<Texture2D>(a)) {
            FUZZ_EXPECT(t->Width() >= 0 && t->Height() >= 0);
            // Widened before multiplying: 65536 by 65536 overflows an int but not a 64-bit size_t.
            // The sign check comes first because a negative size would convert to a huge number.
            FUZZ_EXPECT(t->GetPixels32().size() == static_cast<std::size_t>(t->Width()) * t->Height());
            // Reads the last pixel, (3, 1) for a 4 by 2 texture; an empty texture has none.
            if (t->Width() > 0 && t->Height() > 0) (void)t->GetPixel32(t->Width() - 1, t->Height() - 1);
        } else if (auto s = std::dynamic_pointer_cast<Sprite>(a)) {
            (void)s->PivotPixels();
            if (const auto& tex = s->Texture()) (void)tex->TexelSize();
        } else if (auto c = std::dynamic_pointer_cast<AudioClip>(a)) {
            (void)c->Length();
            float buffer[64];
            (void)c->GetData(buffer, 0);
            (void)c->GetData(buffer, c->Samples() / 2);
        } else if (auto curve = std::dynamic_pointer_cast<AnimationCurveAsset>(a)) {
            for (float t : {-1.0f, 0.0f, 0.5f, 1.0f, 1e6f}) (void)curve->curve.Evaluate(t);
        } else if (auto m = std::dynamic_pointer_cast<AssetBundleManifest>(a)) {
            for (const std::string& name : m->GetAllAssetBundles()) (void)m->GetAllDependencies(name);
            // What the manifest writes, it reads back as the same manifest.
            auto again = AssetBundleManifest::FromJson(m->ToJson());
            // Tests for null before dereferencing, and compares the bundle names only, not their
            // dependencies.
            FUZZ_EXPECT(again && again->GetAllAssetBundles() == m->GetAllAssetBundles());
        } else if (auto f = std::dynamic_pointer_cast<Font>(a)) {
            (void)f->TextWidth("Fuzz 字");
        } else if (auto text = std::dynamic_pointer_cast<TextAsset>(a)) {
            (void)text->Text();
        }
    }
}

}  // namespace fuzz
