/*
 * Binds a script-side wrapper around the engine's property block to Lua. Scripts create a block,
 * fill it with colours, floats, vectors and textures, and can empty it with Clear to use it again.
 * Each call is forwarded to the engine block held inside the wrapper, so the wrapper adds no state
 * of its own in these bindings.
 */
#include "bind/ScriptPropertyBlock.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

// Properties by name or by id (Shader.PropertyToID), as the colour effects write them.
void MaterialPropertyBlock(lua_State* L) {
    using B = ScriptPropertyBlock;
    using engine::Color;
    using engine::Texture2D;
    using engine::Vector4;
    using S = const std::string&;
    // The setters and getters have two overloads, one for a string name and one for an integer id,
    // and the type of the script's argument selects between them. The three Has checks accept a
    // name only. SetTexture takes a shared pointer and moves it into the block, so the block can
    // share ownership of the texture.
    script::ClassBuilder<B, engine::Object>(L, "MaterialPropertyBlock")
        .Constructor([] { return std::make_unique<B>(); })
        .ReadOnly("isEmpty", [](const B& b) { return b.block.IsEmpty(); })
        .Method("Clear", [](B& b) { b.block.Clear(); })
        .Method("SetColor", [](B& b, S n, Color c) { b.block.SetColor(n, c); },
                [](B& b, int id, Color c) { b.block.SetColor(id, c); })
        .Method("GetColor", [](const B& b, S n) { return b.block.GetColor(n); },
                [](const B& b, int id) { return b.block.GetColor(id); })
        .Method("SetFloat", [](B& b, S n, float v) { b.block.SetFloat(n, v); },
                [](B& b, int id, float v) { b.block.SetFloat(id, v); })
        .Method("GetFloat", [](const B& b, S n) { return b.block.GetFloat(n); },
                [](const B& b, int id) { return b.block.GetFloat(id); })
        .Method("SetVector", [](B& b, S n, Vector4 v) { b.block.SetVector(n, v); },
                [](B& b, int id, Vector4 v) { b.block.SetVector(id, v); })
        .Method("GetVector", [](const B& b, S n) { return b.block.GetVector(n); },
                [](const B& b, int id) { return b.block.GetVector(id); })
        .Method("SetTexture", [](B& b, S n, std::shared_ptr<Texture2D> t) { b.block.SetTexture(n, std::move(t)); },
                [](B& b, int id, std::shared_ptr<Texture2D> t) { b.block.SetTexture(id, std::move(t)); })
        .Method("GetTexture", [](const B& b, S n) { return b.block.GetTexture(n); },
                [](const B& b, int id) { return b.block.GetTexture(id); })
        .Method("HasColor", [](const B& b, S n) { return b.block.HasColor(n); })
        .Method("HasFloat", [](const B& b, S n) { return b.block.HasFloat(n); })
        .Method("HasTexture", [](const B& b, S n) { return b.block.HasTexture(n); });
}

}  // namespace host::bind
