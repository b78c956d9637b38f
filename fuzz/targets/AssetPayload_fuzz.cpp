// One asset's payload and meta, through the loader of its type (texture, sprite, audio clip,
// material, font, curve, animator controller, manifest, template, scene ...), inside a bundle
// that is otherwise whole, so the fuzzer reaches the decoders rather than the zip checks.
//
// Input: a type-name length byte and the type name, a 16-bit little-endian meta length and the
// meta JSON (empty: none), then the payload.
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "engine/asset/AssetBundle.h"
#include "engine/asset/BundleWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SharedEngine();
    std::string_view in = fuzz::Text(data, size);
    if (in.empty() || in.size() < 1u + static_cast<std::uint8_t>(in[0]) + 2) return 0;
    const std::string type(in.substr(1, static_cast<std::uint8_t>(in[0])));
    in.remove_prefix(1 + type.size());
    const std::size_t metaLen = static_cast<std::uint8_t>(in[0]) | static_cast<std::size_t>(static_cast<std::uint8_t>(in[1])) << 8;
    in.remove_prefix(2);
    if (metaLen > in.size()) return 0;
    nlohmann::json meta = nullptr;
    if (metaLen > 0) {
        meta = nlohmann::json::parse(in.substr(0, metaLen), nullptr, false);
        if (meta.is_discarded()) return 0;
    }
    in.remove_prefix(metaLen);

    engine::BundleWriter writer("payload.ab");
    writer.SetDeflate(false);
    if (!writer.AddAsset("asset", type, in, meta)) return 0;
    std::string error;
    std::vector<std::uint8_t> bytes = writer.ToBytes(error);
    FUZZ_EXPECT(!bytes.empty());
    auto bundle = engine::AssetBundle::LoadFromMemory(std::move(bytes), "payload.ab");
    if (!bundle) return 0;  // a meta that is no object
    fuzz::ProbeBundle(*bundle);
    bundle->Unload(true);
    return 0;
}
