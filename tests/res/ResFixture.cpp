/*
 * Builds asset packages for the tests and gives each test a fresh engine and ResMgr. Package
 * collects one writer per bundle name. Its asset calls all end in Asset, which creates the bundle
 * if needed, and Write then puts the files and the manifest into a directory. ResTest::SetUp
 * clears static state left by earlier tests, points the paths at temporary directories and only
 * then creates the engine and the manager. TearDown removes the manager before the engine and
 * checks that no bundle is still loaded.
 */
#include "ResFixture.h"

#include <cstdint>

#include "engine/asset/AssetBundle.h"
#include "engine/asset/AssetBundleManifest.h"
#include "engine/core/Layers.h"
#include "engine/platform/Paths.h"
#include "engine/template/Template.h"
#include "res/LayerUtil.h"
#include "res/UISound.h"

namespace host::test {

json Obj(const std::string& name, json components, json children) {
    // A bare {} argument is null. A braced single element ({Obj("a")}) is a one-element array
    // under GCC but a copy of the element under clang (the compilers resolve list-initialisation
    // from one json differently), so a lone object is wrapped here.
    for (json* list : {&components, &children}) {
        if (list->is_null()) *list = json::array();
        else if (list->is_object()) *list = json::array({std::move(*list)});
    }
    return {{"name", name}, {"components", std::move(components)}, {"children", std::move(children)}};
}

// Makes a silent 16-bit mono WAV file of the given length. For 0.5 s that is 4000 frames, 8000
// data bytes and 8044 bytes in all with the header.
std::string WavBytes(float seconds) {
    const std::uint32_t rate = 8000;
    // Adding 0.5 rounds to the nearest frame; a plain cast would drop one whenever the product
    // falls just short of a whole number.
    const std::uint32_t frames = static_cast<std::uint32_t>(seconds * rate + 0.5f);
    const std::uint32_t data = frames * 2;
    std::string w;
    // WAV numbers are little-endian, and shifting out the lowest byte first gives that on any
    // host.
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) w.push_back(static_cast<char>(v >> (8 * i))); };
    auto u16 = [&](std::uint16_t v) { for (int i = 0; i < 2; ++i) w.push_back(static_cast<char>(v >> (8 * i))); };
    w += "RIFF";
    // The RIFF size leaves out the first 8 bytes, so it is the remaining 36 header bytes plus the
    // data: 8036 for 0.5 s.
    u32(36 + data);
    w += "WAVEfmt ";
    u32(16);
    u16(1);         // PCM
    u16(1);         // mono
    u32(rate);
    u32(rate * 2);  // byte rate
    u16(2);         // block align
    u16(16);        // bits
    w += "data";
    u32(data);
    w.append(data, '\0');
    return w;
}

// Lets a test add assets to a bundle it never declared; such a bundle is created without
// dependencies.
engine::BundleWriter& Package::_Writer(const std::string& bundle) {
    auto it = _writers.find(bundle);
    if (it == _writers.end()) {
        Bundle(bundle);
        it = _writers.find(bundle);
    }
    return it->second;
}

Package& Package::Bundle(const std::string& name, std::vector<std::string> deps) {
    // A name that is already known keeps its writer, with the assets added so far, and its place
    // in the order.
    if (!_writers.count(name)) {
        _order.push_back(name);
        _writers.emplace(name, engine::BundleWriter(name));
    }
    // Must run before the next line, which moves deps away.
    for (const auto& d : deps) _writers.at(name).AddDependency(d);
    _deps[name] = std::move(deps);
    return *this;
}

Package& Package::Template(const std::string& bundle, const std::string& name, const json& root) {
    return Asset(bundle, name, engine::Template::kAssetType, root.dump());
}

Package& Package::Text(const std::string& bundle, const std::string& name, std::string_view text) {
    return Asset(bundle, name, "text", text);
}

Package& Package::Clip(const std::string& bundle, const std::string& name, float seconds) {
    return Asset(bundle, name, "audio", WavBytes(seconds));
}

Package& Package::Controller(const std::string& bundle, const std::string& name,
                             const std::vector<std::pair<float, bool>>& clips) {
    json list = json::array();
    for (std::size_t i = 0; i < clips.size(); ++i)
        list.push_back({{"name", "c" + std::to_string(i)}, {"length", clips[i].first}, {"loop", clips[i].second}});
    return Asset(bundle, name, "controller", json{{"clips", list}}.dump());
}

Package& Package::Asset(const std::string& bundle, const std::string& name, const std::string& type,
                        std::string_view bytes) {
    // A refused asset fails the test but does not stop it, so the call chain goes on.
    EXPECT_TRUE(_Writer(bundle).AddAsset(name, type, bytes)) << bundle << "/" << name;
    return *this;
}

void Package::Write(const std::string& dir, bool withManifest) const {
    WriteOnly(dir, _order);
    if (!withManifest) return;
    engine::AssetBundleManifest manifest;
    // Bundle adds each name to _order and _deps together, so at() finds an entry for every name
    // here.
    for (const auto& name : _order) manifest.AddBundle(name, _deps.at(name));
    std::string error;
    EXPECT_TRUE(engine::BundleWriter::ForManifest(manifest).Write(dir + "/AssetBundle", error)) << error;
}

// Writes only the named bundles, without a manifest. Each name must have been added before, since
// at() throws for an unknown one.
void Package::WriteOnly(const std::string& dir, const std::vector<std::string>& bundles) const {
    for (const auto& name : bundles) {
        std::string error;
        EXPECT_TRUE(_writers.at(name).Write(dir + "/" + name, error)) << error;
    }
}

void ResTest::SetUp() {
    // Done first, so that no manager from an earlier test is alive while the static hooks and
    // volumes are reset.
    ResMgr::DestroyInstance();
    ResMgr::needInstallProvider = nullptr;
    ResMgr::hasScriptProvider = nullptr;
    ResMgr::collectHook = nullptr;
    ResMgr::MusicVolume = ResMgr::SoundVolume = 0.5f;
    UISound::lastTalkAudioObject = nullptr;
    // The paths and layers are in place before the engine and ResMgr are created, so whatever
    // these read at creation comes from this test's own directories.
    engine::Paths::SetPackageDir(tmp.MakeDir("pkg"));
    engine::Paths::SetWritableDir(tmp.MakeDir("rw"));
    engine::Layers::ResetDefaults();
    // The name is given after the reset, so that the reset cannot wipe it.
    engine::Layers::SetLayerName(kHideLayer, "Hide");
    engine = std::make_unique<engine::Engine>();
    ResMgr::Inst();  // registers the component types before any template loads
}

void ResTest::TearDown() {
    // The manager goes while the engine that its objects belong to still exists.
    ResMgr::DestroyInstance();
    engine.reset();
    engine::Paths::Reset();
    engine::Layers::ResetDefaults();
    // These are static and would otherwise carry this test's values into the next one.
    LayerUtil::DefaultLayer = LayerUtil::HideLayer = 0;
    // Checked last, when the manager is gone, so a bundle still loaded here was kept by something
    // else, such as the test itself.
    EXPECT_TRUE(engine::AssetBundle::GetAllLoaded().empty()) << "a bundle outlived the manager";
}

}  // namespace host::test
