#pragma once
// MaterialPropertyBlock: per-renderer overrides of material properties (colours, floats,
// vectors, textures) keyed by shader property id (Shader::PropertyToID). A plain value:
// renderers copy it in on SetPropertyBlock and out on GetPropertyBlock, so editing a block
// never touches a renderer or a material until it is written back.
//
// Threading: a value; no shared state.
#include <map>
#include <memory>
#include <string_view>

#include "engine/asset/Shader.h"
#include "engine/asset/Texture2D.h"
#include "engine/math/Color.h"
#include "engine/math/Vector4.h"

namespace engine {

class MaterialPropertyBlock {
public:
    bool IsEmpty() const { return _colors.empty() && _floats.empty() && _vectors.empty() && _textures.empty(); }
    void Clear();

    void SetColor(int id, Color c) { _colors[id] = c; }
    void SetColor(std::string_view name, Color c) { SetColor(Shader::PropertyToID(name), c); }
    void SetFloat(int id, float v) { _floats[id] = v; }
    void SetFloat(std::string_view name, float v) { SetFloat(Shader::PropertyToID(name), v); }
    void SetVector(int id, Vector4 v) { _vectors[id] = v; }
    void SetVector(std::string_view name, Vector4 v) { SetVector(Shader::PropertyToID(name), v); }
    void SetTexture(int id, std::shared_ptr<Texture2D> t) { _textures[id] = std::move(t); }
    void SetTexture(std::string_view name, std::shared_ptr<Texture2D> t) {
        SetTexture(Shader::PropertyToID(name), std::move(t));
    }

    // Unset values read as zero (clear colour, 0, zero vector, null), as on materials.
    Color GetColor(int id) const;
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    Vector4 GetVector(int id) const;
    Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
    std::shared_ptr<Texture2D> GetTexture(int id) const;
    std::shared_ptr<Texture2D> GetTexture(std::string_view name) const {
        return GetTexture(Shader::PropertyToID(name));
    }

    bool HasColor(int id) const { return _colors.count(id) != 0; }
    bool HasColor(std::string_view name) const { return HasColor(Shader::PropertyToID(name)); }
    bool HasFloat(int id) const { return _floats.count(id) != 0; }
    bool HasFloat(std::string_view name) const { return HasFloat(Shader::PropertyToID(name)); }
    bool HasVector(int id) const { return _vectors.count(id) != 0; }
    bool HasTexture(int id) const { return _textures.count(id) != 0; }
    bool HasTexture(std::string_view name) const { return HasTexture(Shader::PropertyToID(name)); }

    friend bool operator==(const MaterialPropertyBlock&, const MaterialPropertyBlock&) = default;

private:
    std::map<int, Color> _colors;
    std::map<int, float> _floats;
    std::map<int, Vector4> _vectors;
    std::map<int, std::shared_ptr<Texture2D>> _textures;
};

}  // namespace engine
