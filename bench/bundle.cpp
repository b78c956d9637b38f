// Bundle loading against loose files: opening a bundle and loading 1,000 small text assets,
// and, as the baseline in the same run, reading the same 1,000 texts from files in a
// directory into the same kind of asset. Ends with the goal line
// "ratio bundle_load_1000 V limit 1.5" (bundle time / directory time).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/asset/AssetBundle.h"
#include "engine/asset/BundleWriter.h"
#include "engine/asset/TextAsset.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/TimeZone.h"
#include "bench/support/Goals.h"

using namespace engine;

namespace {

constexpr int kAssets = 1000;

struct Fixture {
    std::string dir;
    std::string bundlePath;
    std::vector<std::string> names;
    std::vector<std::string> filePaths;

    Fixture() {
        char tmpl[] = "/tmp/gamehost-bench-bundle-XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        dir = tmpl;
        Files::CreateDirectories(dir + "/files");
        BundleWriter writer("bench.ab");
        for (int i = 0; i < kAssets; ++i) {
            // 40 to 300 bytes: the size of script snippets and data rows.
            std::string name = "asset_" + std::to_string(i);
            std::string text = "-- " + name + "\n" + std::string(static_cast<std::size_t>(32 + (i * 37) % 260), 'x');
            names.push_back(name);
            filePaths.push_back(dir + "/files/" + name + ".txt");
            Files::WriteAllTextAtomic(filePaths.back(), text);
            writer.AddAsset(name, TextAsset::kAssetType, text);
        }
        bundlePath = dir + "/bench.ab";
        std::string error;
        if (!writer.Write(bundlePath, error)) {
            std::fprintf(stderr, "cannot write the bench bundle: %s\n", error.c_str());
            std::abort();
        }
    }
    ~Fixture() { std::filesystem::remove_all(dir); }
};

Fixture* gFixture = nullptr;

void BM_BundleLoad1000(benchmark::State& state) {
    for (auto _ : state) {
        auto bundle = AssetBundle::LoadFromFile(gFixture->bundlePath);
        if (!bundle) {
            state.SkipWithError("bundle did not open");
            return;
        }
        std::size_t bytes = 0;
        for (const auto& name : gFixture->names) bytes += bundle->LoadAsset<TextAsset>(name)->Bytes().size();
        benchmark::DoNotOptimize(bytes);
        bundle->Unload(true);
    }
}

void BM_DirectoryRead1000(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::shared_ptr<TextAsset>> assets;
        assets.reserve(kAssets);
        for (int i = 0; i < kAssets; ++i) {
            auto bytes = Files::ReadAllBytes(gFixture->filePaths[static_cast<std::size_t>(i)]);
            if (!bytes) {
                state.SkipWithError("file did not read");
                return;
            }
            assets.push_back(std::make_shared<TextAsset>(gFixture->names[static_cast<std::size_t>(i)], std::move(*bytes)));
        }
        benchmark::DoNotOptimize(assets.data());
    }
}

}  // namespace

int main(int argc, char** argv) {
    engine::TimeZone::PinLocal();  // as gamehost does
    Log::SetMainThread();
    Fixture fixture;
    gFixture = &fixture;
    gh::bench::Ratio("bundle_load_1000", 1.5, BM_DirectoryRead1000, BM_BundleLoad1000, {.unit = benchmark::kMillisecond});
    return gh::bench::Main(argc, argv);
}
