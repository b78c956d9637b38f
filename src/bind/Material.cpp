/*
 * Binds the engine's material to Lua: its shader, its render queue, and its colours, floats,
 * vectors and textures by property name. The color and mainTexture properties are shortcuts for
 * the names _Color and _MainTex, so writing color has the same effect as calling SetColor with
 * "_Color". No constructor is bound here.
 */
#include "engine/asset/Material.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void Material(lua_State* L) {
    using M = engine::Material;
    using engine::Texture2D;
    // Textures cross the boundary as raw pointers: the getters strip the shared pointer with
    // get(), and the setters go through SharedAsset because the material takes a shared pointer.
    // HasProperty is the one method here that also accepts a numeric id.
    script::ClassBuilder<M, engine::Object>(L, "Material")
        .ReadOnly("shaderName", [](const M& m) { return m.ShaderName(); })
        .Property("shader", [](const M& m) { return m.GetShader(); },
                  [](M& m, std::shared_ptr<engine::Shader> s) { m.SetShader(std::move(s)); })
        .Property("renderQueue", &M::RenderQueue, [](M& m, int q) { m.renderQueue = q; })
        .Property("color", [](const M& m) { return m.GetColor("_Color"); }, [](M& m, engine::Color c) { m.SetColor("_Color", c); })
        .Property("mainTexture", [](const M& m) { return m.GetTexture("_MainTex").get(); },
                  [](M& m, Texture2D* t) { m.SetTexture("_MainTex", SharedAsset(t)); })
        .Method("HasProperty", [](const M& m, const std::string& n) { return m.HasProperty(n); },
                [](const M& m, int id) { return m.HasProperty(id); })
        .Method("SetColor", [](M& m, const std::string& n, engine::Color c) { m.SetColor(n, c); })
        .Method("GetColor", [](const M& m, const std::string& n) { return m.GetColor(n); })
        .Method("SetFloat", [](M& m, const std::string& n, float v) { m.SetFloat(n, v); })
        .Method("GetFloat", [](const M& m, const std::string& n) { return m.GetFloat(n); })
        .Method("SetVector", [](M& m, const std::string& n, engine::Vector4 v) { m.SetVector(n, v); })
        .Method("GetVector", [](const M& m, const std::string& n) { return m.GetVector(n); })
        .Method("SetTexture", [](M& m, const std::string& n, Texture2D* t) { m.SetTexture(n, SharedAsset(t)); })
        .Method("GetTexture", [](const M& m, const std::string& n) { return m.GetTexture(n).get(); });
}

}  // namespace host::bind
