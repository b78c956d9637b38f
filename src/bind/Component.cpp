/*
 * Gives Lua what components share: their game object, enabled state, coroutines and component
 * lookups. The lookups and SendMessage all work through the component's game object.
 * StartCoroutine differs from the rest in being a raw Lua C function that reads the stack and
 * reports its own errors; the Typed entry states its signature.
 */
#include "engine/core/Transform.h"
#include "script/ScriptCoroutine.h"
#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

namespace {

// component:StartCoroutine(fn, ...): fn(...) runs as a coroutine of the component.
int StartCoroutine(lua_State* L) {
    {
        try {
            script::detail::ObjectBox* box = script::detail::ToObjectBox(L, 1);
            // The owner is null for an argument that is no object, for an empty reference and for
            // an object that is no Component; all three end in the same error.
            auto* owner = box ? dynamic_cast<engine::Component*>(box->ref.Get()) : nullptr;
            if (!owner) throw std::runtime_error("StartCoroutine needs a live component before ':'");
            // The test wants a real function, so a table with a __call metamethod is refused.
            if (lua_type(L, 2) != LUA_TFUNCTION) throw std::runtime_error("StartCoroutine needs a function");
            // The count leaves out the component and the function: for c:StartCoroutine(fn, 5, 6)
            // the top is 4, so 2 arguments go to fn.
            std::unique_ptr<ScriptCoroutine> co = ScriptCoroutine::Start(*owner, L, 2, lua_gettop(L) - 2);
            script::LuaRuntime::From(L).Classes().PushObject(L, co.release(), nullptr, true);
            return 1;
        } catch (const std::exception& e) {
            // Lua copies the text, which is needed because e is gone once the handler ends and the
            // error is raised only after that.
            lua_pushstring(L, e.what());
        }
    }
    return lua_error(L);  // nothing with a destructor is left on this frame
}

}  // namespace

void Component(lua_State* L) {
    using C = engine::Component;
    // StopCoroutine uses only the handle it is given, whichever component it is called on, while
    // StopAllCoroutines goes by the component.
    script::ClassBuilder<C, engine::Object>(L, "Component")
        .ReadOnly("gameObject", &C::GetGameObject)
        .ReadOnly("transform", &C::GetTransform)
        .Property("enabled", &C::IsEnabled, &C::SetEnabled)
        .ReadOnly("isActiveAndEnabled", &C::IsActiveAndEnabled)
        .Method("StartCoroutine", &StartCoroutine)
        .Typed<std::unique_ptr<ScriptCoroutine>(std::function<void()>, script::Rest<script::ScriptValue>)>()
        .Params({"fn"})
        .Method("StopCoroutine", [](C&, const ScriptCoroutine* co) { ScriptCoroutine::Stop(co); })
        .Method("StopAllCoroutines", [](C& c) { ScriptCoroutine::StopAll(c); })
        .Method("GetComponent", [](C& c, ClassArg cls) { return FindComponent(*c.GetGameObject(), cls); })
        .Method("GetComponents", [](C& c, ClassArg cls) { return FindComponents({c.GetGameObject()}, cls); })
        .Method("GetComponentInChildren", [](C& c, ClassArg cls, std::optional<bool> inactive) {
            return FindComponentInChildren(*c.GetGameObject(), cls, inactive.value_or(false));
        })
        .Method("GetComponentsInChildren", [](C& c, ClassArg cls, std::optional<bool> inactive) {
            return FindComponentsInChildren(*c.GetGameObject(), cls, inactive.value_or(false));
        })
        .Method("GetComponentInParent", [](C& c, ClassArg cls) { return FindComponentInParent(*c.GetGameObject(), cls); })
        .Method("SendMessage", [](C& c, const std::string& method) {
            c.GetGameObject()->SendMessage(method, {}, engine::SendMessageOptions::DontRequireReceiver);
        });
}

}  // namespace host::bind
