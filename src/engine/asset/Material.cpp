/*
 * Stores shader property values in one map per kind, keyed by integer id, and converts them to and
 * from JSON. Setting by name goes through Remember, which records the name beside the id so that
 * ToJson can write readable keys. Ids set without a name are written as "#id", and Load turns such
 * keys back into the same ids. The shader's name is held apart from the shader, so it survives
 * when no shader is found.
 */
#include "engine/asset/Material.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/asset/AssetJson.h"
#include "engine/asset/AssetLoadContext.h"

namespace engine {

std::shared_ptr<Material> Material::Create(std::shared_ptr<Shader> shader) {
    auto m = std::make_shared<Material>();
    m->SetShader(std::move(shader));
    return m;
}

// The maps are copied, so later sets on either material do not affect the other; the shader and
// texture objects themselves stay shared.
std::shared_ptr<Material> Material::Copy(const Material& source) {
    auto m = std::make_shared<Material>();
    m->name = source.name;
    m->renderQueue = source.renderQueue;
    m->_shader = source._shader;
    m->_shaderName = source._shaderName;
    m->_colors = source._colors;
    m->_floats = source._floats;
    m->_vectors = source._vectors;
    m->_textures = source._textures;
    m->_names = source._names;
    return m;
}

// A null shader leaves _shaderName as it was. Load depends on this to keep the name of a shader it
// could not find.
void Material::SetShader(std::shared_ptr<Shader> shader) {
    _shader = std::move(shader);
    if (_shader) _shaderName = _shader->name;
}

// A texture set to null still counts as set, although GetTexture returns null for it just as for
// an unset one.
bool Material::HasProperty(int id) const {
    return (_shader && _shader->HasProperty(id)) || _colors.count(id) || _floats.count(id) || _vectors.count(id) ||
           _textures.count(id);
}

Color Material::GetColor(int id) const {
    auto it = _colors.find(id);
    return it == _colors.end() ? Color() : it->second;
}

float Material::GetFloat(int id) const {
    auto it = _floats.find(id);
    return it == _floats.end() ? 0.0f : it->second;
}

Vector4 Material::GetVector(int id) const {
    auto it = _vectors.find(id);
    return it == _vectors.end() ? Vector4() : it->second;
}

std::shared_ptr<Texture2D> Material::GetTexture(int id) const {
    auto it = _textures.find(id);
    return it == _textures.end() ? nullptr : it->second;
}

// The first name recorded for an id is kept.
int Material::Remember(std::string_view propertyName) {
    int id = Shader::PropertyToID(propertyName);
    _names.emplace(id, std::string(propertyName));
    return id;
}

// Tries the names recorded by Remember and Load first, then hashes out to the shader's declared
// names, comparing ids one by one.
std::string Material::PropertyName(int id) const {
    auto it = _names.find(id);
    if (it != _names.end()) return it->second;
    if (_shader) {
        for (const auto& p : _shader->PropertyNames()) {
            if (Shader::PropertyToID(p) == id) return p;
        }
    }
    return fmt::format("#{}", id);  // set by id only; kept so nothing is dropped silently
}

// Writes the raw renderQueue field, so -1 stays -1 and the choice to follow the shader survives a
// reload. A null texture becomes JSON null, which Load reads back as null.
nlohmann::json Material::ToJson() const {
    nlohmann::json j = {{"shader", _shaderName}, {"renderQueue", renderQueue}};
    nlohmann::json colors = nlohmann::json::object(), floats = nlohmann::json::object(),
                   vectors = nlohmann::json::object(), textures = nlohmann::json::object();
    for (const auto& [id, c] : _colors) colors[PropertyName(id)] = assetjson::FromColor(c);
    for (const auto& [id, f] : _floats) floats[PropertyName(id)] = f;
    for (const auto& [id, v] : _vectors) vectors[PropertyName(id)] = assetjson::FromVector4(v);
    for (const auto& [id, t] : _textures) textures[PropertyName(id)] = t ? nlohmann::json(t->name) : nlohmann::json();
    j["colors"] = colors;
    j["floats"] = floats;
    j["vectors"] = vectors;
    j["textures"] = textures;
    return j;
}

namespace {

// Property keys "#123" stand for ids set without a name.
int KeyToId(const std::string& key) {
    // The reverse of PropertyName's last case: "#42" gives id 42.
    if (key.size() > 1 && key[0] == '#') {
        try {
            return std::stoi(key.substr(1));
        } catch (const std::exception&) {
            throw std::runtime_error("bad property id '" + key + "'");
        }
    }
    return Shader::PropertyToID(key);
}

// Returns a reference into j, or to a static empty object when the key is absent, so callers can
// loop over items() without the object dying mid-loop. It is valid as long as j is.
const nlohmann::json& Section(const nlohmann::json& j, const char* key) {
    static const nlohmann::json kEmpty = nlohmann::json::object();
    if (!j.contains(key)) return kEmpty;
    const auto& s = j.at(key);
    if (!s.is_object()) throw std::runtime_error(std::string("'") + key + "' must be an object of properties");
    return s;
}

}  // namespace

AssetPtr Material::Load(std::span<const std::uint8_t> payload, const nlohmann::json&, AssetLoadContext& context) {
    nlohmann::json j = assetjson::ParseObject(payload.data(), payload.size());
    auto m = std::make_shared<Material>();
    m->name = context.AssetName();
    if (j.contains("shader")) {
        const auto& ref = j.at("shader");
        if (ref.is_string()) {
            std::string shaderName = ref.get<std::string>();
            // An asset of another type fails the cast and is treated like a missing one, so the
            // lookup by shader name still runs.
            auto shader = std::dynamic_pointer_cast<Shader>(context.Load(shaderName, Shader::kAssetType));
            if (!shader) shader = Shader::Find(shaderName);
            // Set before SetShader: a found shader replaces this with its own name, while a null
            // one leaves it in place.
            m->_shaderName = shaderName;
            m->SetShader(shader);
        } else {
            m->SetShader(context.Require<Shader>(ref, Shader::kAssetType));
        }
    }
    m->renderQueue = assetjson::Int(j, "renderQueue", -1);
    // Records readable keys for ToJson. Keys starting with '#' are left out, so PropertyName can
    // still find a declared name for the id.
    auto keep = [&](const std::string& key) {
        int id = KeyToId(key);
        if (key[0] != '#') m->_names.emplace(id, key);
        return id;
    };
    for (const auto& [k, v] : Section(j, "colors").items()) m->SetColor(keep(k), assetjson::ToColor(v, k.c_str()));
    // Held as an object because assetjson::Float takes the object and a key, not the value.
    const nlohmann::json& floats = Section(j, "floats");
    for (const auto& [k, v] : floats.items()) m->SetFloat(keep(k), assetjson::Float(floats, k.c_str(), 0));
    for (const auto& [k, v] : Section(j, "vectors").items()) m->SetVector(keep(k), assetjson::ToVector4(v, k.c_str()));
    for (const auto& [k, v] : Section(j, "textures").items()) {
        m->SetTexture(keep(k), v.is_null() ? nullptr : context.Require<Texture2D>(v, Texture2D::kAssetType));
    }
    return m;
}

}  // namespace engine
