// A bundle's index ("index.json") and its payloads, in an archive that is otherwise whole, so
// the fuzzer reaches the index and the asset decoders (texture, sprite, audio clip, material,
// font, curve, animator controller, manifest, template, scene ...) rather than stopping at the
// zip layer's checksums. Every asset that loads is read back.
//
// Input: archive entries, each a 16-bit little-endian name length and the name, then a 32-bit
// little-endian data length and the data (a short last entry takes what is left).
#include <algorithm>

#include "FuzzSupport.h"
#include "engine/asset/AssetBundle.h"
#include "engine/core/Engine.h"
#include "engine/asset/BundleWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Engine& e = fuzz::SharedEngine();
    std::span<const std::uint8_t> in = fuzz::Bytes(data, size);
    auto take = [&in](std::size_t n) {
        n = std::min(n, in.size());
        auto part = in.first(n);
        in = in.subspan(n);
        return part;
    };
    auto number = [&take](std::size_t bytes) {
        std::uint32_t v = 0;
        auto part = take(bytes);
        for (std::size_t i = 0; i < part.size(); ++i) v |= static_cast<std::uint32_t>(part[i]) << (8 * i);
        return v;
    };
    std::vector<engine::BundleWriter::ArchiveEntry> entries;
    while (!in.empty() && entries.size() < 64) {
        auto name = take(number(2));
        auto bytes = take(number(4));
        entries.push_back({std::string(name.begin(), name.end()), bytes});
    }
    std::string error;
    std::vector<std::uint8_t> archive = engine::BundleWriter::Archive(entries, false, error);
    if (archive.empty()) return 0;  // names libzip refuses (empty, twice)
    auto bundle = engine::AssetBundle::LoadFromMemory(std::move(archive), "index.ab");
    if (!bundle) return 0;
    fuzz::ProbeBundle(*bundle);
    bundle->Unload(true);
    FUZZ_EXPECT(engine::AssetBundle::GetAllLoaded().empty());
    e.Frame();  // frees what the unload destroyed, so each input ends with what it began with
    return 0;
}
