// fuzz_seedmaker PACKAGE OUT JSON_DICT: cuts a built package (the demo, as gamepack builds it)
// into one seed corpus per fuzz target, OUT/<Target>/<file>. Inputs that the package holds as
// files are copied; the others are made with the system's own writers (LocalData, the
// preference store) or taken out of the bundles (asset payloads, templates, scenes), so every
// seed has the format of the code that reads it.
//
// The demo uses few of the engine's components, so the template and scene corpora also get one
// seed per engine component type: an object holding it, every plain field set to a sample
// value, over three children (what layout groups lay out). And OUT/<Target>.dict, for the
// targets that read templates, holds the JSON tokens of JSON_DICT plus every registered
// component type, field and asset type name.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "engine/asset/AssetTypes.h"
#include "engine/asset/BundleArchive.h"
#include "engine/template/FieldInfo.h"
#include "engine/template/TypeInfo.h"
#include "engine/template/TypeRegistry.h"
#include "engine/platform/Prefs.h"
#include "script/LocalData.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

fs::path gOut;
int gWritten = 0;

Bytes ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Seed(const std::string& target, std::string name, const Bytes& bytes) {
    for (char& c : name)
        if (c == '/' || c == '\\') c = '_';
    fs::create_directories(gOut / target);
    std::ofstream out(gOut / target / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write a seed for " + target);
    ++gWritten;
}

// A program for the binary reader target: op bytes, then the data they read.
Bytes ReaderProgram(const std::vector<std::uint8_t>& ops, const Bytes& data) {
    Bytes out;
    out.push_back(static_cast<std::uint8_t>(ops.size()));
    out.insert(out.end(), ops.begin(), ops.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}
constexpr std::uint8_t kInt32 = 1, kString = 10;

// A list read as a count, then `fields` per entry.
Bytes ListProgram(const Bytes& data, const std::vector<std::uint8_t>& fields) {
    std::uint32_t count = 0;
    for (std::size_t i = 0; i < 4 && i < data.size(); ++i) count |= static_cast<std::uint32_t>(data[i]) << (8 * i);
    std::vector<std::uint8_t> ops{kInt32};
    for (std::uint32_t i = 0; i < count && ops.size() + fields.size() <= 255; ++i)
        ops.insert(ops.end(), fields.begin(), fields.end());
    return ReaderProgram(ops, data);
}

void BundleSeeds(const fs::path& file) {
    const Bytes bytes = ReadFile(file);
    const std::string base = file.filename().string();
    Seed("BundleArchive", base, bytes);
    Seed("AssetBundle", base, bytes);
    std::string error;
    auto archive = engine::BundleArchive::Open(bytes, error);
    if (!archive) throw std::runtime_error(file.string() + ": " + error);
    Bytes indexBytes;
    if (!archive->Read(*archive->Locate("index.json"), indexBytes, error)) throw std::runtime_error(error);
    const nlohmann::json index = nlohmann::json::parse(indexBytes.begin(), indexBytes.end());
    // Archive entries in the framing of the index target.
    auto frame = [](Bytes& out, const std::string& name, const Bytes& data) {
        out.push_back(static_cast<std::uint8_t>(name.size() & 0xff));
        out.push_back(static_cast<std::uint8_t>(name.size() >> 8));
        out.insert(out.end(), name.begin(), name.end());
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(data.size() >> (8 * i)));
        out.insert(out.end(), data.begin(), data.end());
    };
    Bytes whole;
    frame(whole, "index.json", indexBytes);
    for (const auto& a : index.at("assets")) {
        const std::string type = a.at("type").get<std::string>();
        const std::string name = a.at("name").get<std::string>();
        const std::string entry = a.at("entry").get<std::string>();
        Bytes payload;
        if (!archive->Read(*archive->Locate(entry), payload, error)) throw std::runtime_error(error);
        frame(whole, entry, payload);
        // The asset alone: an index listing only it, and its payload.
        nlohmann::json single = index;
        single["assets"] = nlohmann::json::array({a});
        const std::string singleText = single.dump();
        Bytes alone;
        frame(alone, "index.json", Bytes(singleText.begin(), singleText.end()));
        frame(alone, entry, payload);
        Seed("BundleIndex", base + "-" + name + "." + type, alone);
        if (type == "template") Seed("Template", base + "-" + name + ".json", payload);
        if (type == "scene") Seed("SceneLoader", base + "-" + name + ".json", payload);
    }
    Seed("BundleIndex", base, whole);
}

void Make(const fs::path& pkg) {
    const Bytes filelist = ReadFile(pkg / "filelist.bytes");
    Seed("FileVerInfo", "filelist.bytes", filelist);
    Seed("BinaryReader", "filelist.bytes", ListProgram(filelist, {kString, kString, kInt32}));
    Seed("UpdateInfo", "update.json", ReadFile(pkg / "update.json"));
    Seed("Settings", "settings.json", ReadFile(pkg / "settings.json"));
    Seed("ThirdChannel", "channel.json", ReadFile(pkg / "channel.json"));
    const Bytes strings = ReadFile(pkg / "strings.json");
    Seed("Strings", "strings.json", strings);

    // A save file holding the launcher texts, made by LocalData's own writer.
    std::vector<std::pair<std::string, std::string>> entries{{"", ""}};
    const nlohmann::json texts = nlohmann::json::parse(strings.begin(), strings.end());
    for (const auto& [key, value] : texts.items())
        if (value.is_string()) entries.emplace_back(key, value.get<std::string>());
    const Bytes save = host::LocalData::Serialize(entries);
    Seed("LocalData", "texts.bytes", save);
    Seed("BinaryReader", "localdata.bytes", ListProgram(save, {kString, kString}));

    // The preference store as the launcher and the scripts leave it.
    const fs::path prefs = fs::temp_directory_path() / ("gh-seed-prefs-" + std::to_string(::getpid()) + ".json");
    engine::Prefs::Open(prefs.string());
    engine::Prefs::SetInt("Resolution", 720);
    engine::Prefs::SetInt("OpenConsole", 1);
    engine::Prefs::SetInt("TestUpdate", 0);
    engine::Prefs::SetString("LoginType", "wx");
    engine::Prefs::SetFloat("Volume", 0.75f);
    engine::Prefs::Close();
    Seed("Prefs", "prefs.json", ReadFile(prefs));
    fs::remove(prefs);

    for (const auto& e : fs::directory_iterator(pkg / "AssetBundle"))
        if (e.is_regular_file()) BundleSeeds(e.path());
    for (const auto& e : fs::directory_iterator(pkg / "scenes"))
        if (e.is_regular_file()) Seed("SceneLoader", e.path().filename().string(), ReadFile(e.path()));
}

// libFuzzer dictionary entries: quoted, with quotes and backslashes escaped.
std::string DictEntry(const std::string& token) {
    std::string out = "\"";
    for (char c : token) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"\n";
}

// A sample JSON value for a field of that kind; null for references, lists and records, which
// keep their defaults.
nlohmann::json Sample(engine::FieldKind kind) {
    using K = engine::FieldKind;
    switch (kind) {
        case K::Bool: return true;
        case K::Int: case K::Enum: return 1;
        case K::Float: return 12.5;
        case K::String: return "fuzz";
        case K::Vector2: return {40, 20};
        case K::Vector3: return {1, 2, 3};
        case K::Vector4: case K::Quaternion: case K::Color: return {0, 0, 0, 1};
        default: return nullptr;
    }
}

void ComponentSeeds() {
    fuzz::SharedEngine();
    for (const engine::TypeInfo* t : engine::TypeRegistry::All()) {
        if (!t->CanCreate() || !fuzz::IsEngineType(t->Name())) continue;
        nlohmann::json component = {{"type", t->Name()}};
        for (const engine::FieldInfo* f : t->AllFields())
            if (nlohmann::json v = Sample(f->Kind()); !v.is_null() && f->Name() != "type") component[f->Name()] = v;
        nlohmann::json children = nlohmann::json::array();
        for (const char* name : {"a", "b", "c"})
            children.push_back({{"name", name}, {"rectTransform", {{"sizeDelta", {30, 10}}}}});
        const nlohmann::json object = {{"name", t->Name()},
                                       {"rectTransform", {{"sizeDelta", {300, 200}}}},
                                       {"components", nlohmann::json::array({component})},
                                       {"children", children}};
        const std::string templ = object.dump();
        Seed("Template", "type-" + t->Name() + ".json", Bytes(templ.begin(), templ.end()));
        const std::string scene = nlohmann::json{{"name", "S"}, {"objects", nlohmann::json::array({object})}}.dump();
        Seed("SceneLoader", "type-" + t->Name() + ".json", Bytes(scene.begin(), scene.end()));
    }
}

void Dictionaries(const fs::path& jsonDict) {
    fuzz::SharedEngine();  // every component type registered
    std::set<std::string> names;
    for (const engine::TypeInfo* t : engine::TypeRegistry::All()) {
        names.insert(t->Name());
        for (const engine::FieldInfo* f : t->AllFields()) names.insert(f->Name());
    }
    for (const std::string& type : engine::AssetTypes::RegisteredTypes()) names.insert(type);
    for (const char* key : {"format", "name", "dependencies", "assets", "type", "entry", "meta", "objects", "children",
                            "components", "transform", "rectTransform", "active", "layer", "path", "asset", "bundle"})
        names.insert(key);
    const Bytes base = ReadFile(jsonDict);
    std::string dict(base.begin(), base.end());
    dict += "# component, field and asset type names\n";
    for (const std::string& n : names) dict += DictEntry("\"" + n + "\"");
    for (const char* target : {"Template", "SceneLoader", "BundleIndex"}) {
        std::ofstream out(gOut / (std::string(target) + ".dict"));
        out << dict;
        if (!out) throw std::runtime_error(std::string("cannot write the dictionary for ") + target);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PACKAGE OUT JSON_DICT\n", argv[0]);
        return 2;
    }
    fuzz::QuietLog();
    gOut = argv[2];
    try {
        Make(argv[1]);
        ComponentSeeds();
        Dictionaries(argv[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fuzz_seedmaker: %s\n", e.what());
        return 1;
    }
    std::printf("fuzz_seedmaker: %d seeds in %s\n", gWritten, argv[2]);
    return 0;
}
