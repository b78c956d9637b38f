/*
 * Looks up property overrides by id, with a separate map for each value type, so one id can hold
 * both a colour and a float.
 */
#include "engine/world/render/MaterialPropertyBlock.h"

namespace engine {

void MaterialPropertyBlock::Clear() {
    _colors.clear();
    _floats.clear();
    _vectors.clear();
    _textures.clear();
}

Color MaterialPropertyBlock::GetColor(int id) const {
    // Uses find, since operator[] would insert an entry on reading and so change HasColor, IsEmpty
    // and equality.
    auto it = _colors.find(id);
    return it == _colors.end() ? Color::clear() : it->second;
}

float MaterialPropertyBlock::GetFloat(int id) const {
    auto it = _floats.find(id);
    return it == _floats.end() ? 0.0f : it->second;
}

Vector4 MaterialPropertyBlock::GetVector(int id) const {
    auto it = _vectors.find(id);
    return it == _vectors.end() ? Vector4{} : it->second;
}

std::shared_ptr<Texture2D> MaterialPropertyBlock::GetTexture(int id) const {
    auto it = _textures.find(id);
    return it == _textures.end() ? nullptr : it->second;
}

}  // namespace engine
