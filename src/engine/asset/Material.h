#pragma once
// Material: a shader plus property values (colours, floats, vectors, textures) keyed by
// property id (Shader::PropertyToID). Values are data only; renderers and scripts read them.
//
// Payload (JSON): {"shader": ref-or-name, "renderQueue": n, "colors": {"_Color": [r,g,b,a]},
// "floats": {...}, "vectors": {...}, "textures": {"_MainTex": ref}}. A shader given as an
// object {"asset", "bundle"} is a bundle reference; a plain string is first an asset name in
// the same bundle, then a full shader name (Shader::Find). A shader that cannot be found
// leaves the material with only its shader name, as a missing shader does on a device.
//
// Ownership: shared_ptr; a material shares its shader and textures. Copy makes an
// independent instance (per-renderer materials). Threading: main thread only.
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/asset/Asset.h"
#include "engine/asset/Shader.h"
#include "engine/asset/Texture2D.h"
#include "engine/math/Color.h"
#include "engine/math/Vector4.h"

namespace engine {

class AssetLoadContext;

class Material : public Asset {
public:
    static constexpr const char* kAssetType = "material";

    // -1: the shader's own queue.
    int renderQueue = -1;

    static std::shared_ptr<Material> Create(std::shared_ptr<Shader> shader);
    // A new material with the same shader and values (name included).
    static std::shared_ptr<Material> Copy(const Material& source);

    const char* TypeName() const override { return "Material"; }

    const std::shared_ptr<Shader>& GetShader() const { return _shader; }
    void SetShader(std::shared_ptr<Shader> shader);
    const std::string& ShaderName() const { return _shaderName; }
    int RenderQueue() const { return renderQueue >= 0 ? renderQueue : (_shader ? _shader->renderQueue : 2000); }

    // True when the shader declares it or a value was set.
    bool HasProperty(int id) const;
    bool HasProperty(std::string_view n) const { return HasProperty(Shader::PropertyToID(n)); }

    // Getters of unset properties give zero values (clear colour, 0, zero vector, null).
    void SetColor(int id, Color c) { _colors[id] = c; }
    void SetColor(std::string_view n, Color c) { SetColor(Remember(n), c); }
    Color GetColor(int id) const;
    Color GetColor(std::string_view n) const { return GetColor(Shader::PropertyToID(n)); }
    void SetFloat(int id, float v) { _floats[id] = v; }
    void SetFloat(std::string_view n, float v) { SetFloat(Remember(n), v); }
    float GetFloat(int id) const;
    float GetFloat(std::string_view n) const { return GetFloat(Shader::PropertyToID(n)); }
    void SetVector(int id, Vector4 v) { _vectors[id] = v; }
    void SetVector(std::string_view n, Vector4 v) { SetVector(Remember(n), v); }
    Vector4 GetVector(int id) const;
    Vector4 GetVector(std::string_view n) const { return GetVector(Shader::PropertyToID(n)); }
    void SetTexture(int id, std::shared_ptr<Texture2D> t) { _textures[id] = std::move(t); }
    void SetTexture(std::string_view n, std::shared_ptr<Texture2D> t) { SetTexture(Remember(n), std::move(t)); }
    std::shared_ptr<Texture2D> GetTexture(int id) const;
    std::shared_ptr<Texture2D> GetTexture(std::string_view n) const { return GetTexture(Shader::PropertyToID(n)); }

    // The payload; textures are named by their asset names in the same bundle.
    nlohmann::json ToJson() const;
    // Loader for the "material" type.
    static AssetPtr Load(std::span<const std::uint8_t> payload, const nlohmann::json& meta, AssetLoadContext& context);

private:
    int Remember(std::string_view propertyName);
    std::string PropertyName(int id) const;

    std::shared_ptr<Shader> _shader;
    std::string _shaderName;
    std::map<int, Color> _colors;
    std::map<int, float> _floats;
    std::map<int, Vector4> _vectors;
    std::map<int, std::shared_ptr<Texture2D>> _textures;
    std::map<int, std::string> _names;  // ids set by name, for ToJson
};

}  // namespace engine
