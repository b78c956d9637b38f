// A whole bundle file: the archive, its index and every asset the index lists, loaded and
// read back. A damaged bundle opens as null; one that opens can be used and unloaded.
#include "FuzzSupport.h"
#include "engine/asset/AssetBundle.h"
#include "engine/core/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Engine& e = fuzz::SharedEngine();
    auto bundle = engine::AssetBundle::LoadFromMemory(std::vector<std::uint8_t>(data, data + size), "fuzz.ab");
    if (!bundle) return 0;
    fuzz::ProbeBundle(*bundle);
    for (const std::string& name : bundle->GetAllAssetNames()) FUZZ_EXPECT(bundle->Contains(name));
    bundle->Unload(true);
    FUZZ_EXPECT(engine::AssetBundle::GetAllLoaded().empty());
    e.Frame();  // frees what the unload destroyed, so each input ends with what it began with
    return 0;
}
