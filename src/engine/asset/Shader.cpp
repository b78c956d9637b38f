/*
 * Builds shader records from JSON or from code and finds them again by name. Load parses the
 * payload and ends in Create, which computes the property ids and enters the shader in one
 * process-wide list. That list holds weak references, so being listed does not keep a shader
 * alive; Create prunes expired entries and Find skips them.
 */
#include "engine/asset/Shader.h"

#include <algorithm>
#include <stdexcept>

#include "engine/asset/AssetJson.h"
#include "engine/asset/AssetLoadContext.h"

namespace engine {
namespace {

// Allocated once and never freed, so the list stays usable during static destruction.
std::vector<std::weak_ptr<Shader>>& Known() {
    static auto* v = new std::vector<std::weak_ptr<Shader>>();
    return *v;
}

}  // namespace

// Pins the hash at compile time, because stored ids would stop matching if it changed: the empty
// name runs no round and leaves the offset basis, "a" runs one.
static_assert(Shader::PropertyToID("") == static_cast<int>(2166136261u));
static_assert(Shader::PropertyToID("a") == static_cast<int>(0xe40c292cu));

std::shared_ptr<Shader> Shader::Create(const std::string& shaderName, std::vector<std::string> properties,
                                       int queue) {
    auto shader = std::make_shared<Shader>();
    shader->name = shaderName;
    shader->renderQueue = queue;
    shader->_properties = std::move(properties);
    // HasProperty searches only _ids, so the ids must be recomputed if _properties ever changes.
    for (const auto& p : shader->_properties) shader->_ids.push_back(PropertyToID(p));
    auto& known = Known();
    known.erase(std::remove_if(known.begin(), known.end(), [](const auto& w) { return w.expired(); }), known.end());
    known.push_back(shader);
    return shader;
}

std::shared_ptr<Shader> Shader::Find(const std::string& shaderName) {
    const auto& known = Known();
    // Newest first, so a later shader hides an older one of the same name. A destroyed shader may
    // still lock while someone holds it, hence the IsAlive test.
    for (auto it = known.rbegin(); it != known.rend(); ++it) {
        auto s = it->lock();
        if (s && s->IsAlive() && s->name == shaderName) return s;
    }
    return nullptr;
}

bool Shader::HasProperty(int id) const {
    return std::find(_ids.begin(), _ids.end(), id) != _ids.end();
}

nlohmann::json Shader::ToJson() const {
    return {{"name", name}, {"properties", _properties}, {"renderQueue", renderQueue}};
}

AssetPtr Shader::Load(std::span<const std::uint8_t> payload, const nlohmann::json&, AssetLoadContext& context) {
    nlohmann::json j = assetjson::ParseObject(payload.data(), payload.size());
    std::vector<std::string> props;
    if (j.contains("properties")) {
        if (!j.at("properties").is_array()) throw std::runtime_error("'properties' must be a list of names");
        for (const auto& p : j.at("properties")) {
            if (!p.is_string()) throw std::runtime_error("'properties' must be a list of names");
            props.push_back(p.get<std::string>());
        }
    }
    return Create(assetjson::String(j, "name", context.AssetName()), std::move(props),
                  assetjson::Int(j, "renderQueue", 2000));
}

}  // namespace engine
