#pragma once
// Helpers shared by the registration functions in this folder:
// - ClassArg: a parameter that takes a class table (go:AddComponent(Button)); its Conv reads
//   the ClassInfo the class table's metatable carries and checks the table is that class's.
// - Conv<std::vector<E>>: a Lua sequence (1..#t) of E, for setters taking arrays.
// - SharedAsset: the owning pointer of an asset a script passed in (scripts hold objects
//   weakly; members that keep an asset need its shared owner), searched in the open bundles.
//   A std::shared_ptr<T> parameter does this by itself, and first takes the share that the
//   script's handle holds when the object reached scripts with a shared owner.
// - StaticClass<Tag>: a class without instances, for script classes that only have statics.
// - UIEvent<A...>: the script object for a component's one-argument event (AddListener,
//   RemoveListener, RemoveAllListeners, Invoke), and ScriptEvent() to hand one out. Event data
//   arguments reach scripts as copies (ScriptEventData.h).
// Threading: main thread, like all bindings.
#include <memory>
#include <string>
#include <vector>

#include "engine/asset/AssetBundle.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Event.h"
#include "bind/ScriptEventData.h"
#include "script/lua/ClassBuilder.h"

namespace host {

struct ClassArg {
    const script::detail::ClassInfo* cls = nullptr;
    lua_State* L = nullptr;
};

// The registered type name of a class argument's C++ type, and whether component c is one.
bool IsInstanceOf(const engine::Component& c, const ClassArg& cls);
engine::Component* FindComponent(const engine::GameObject& go, const ClassArg& cls);
std::vector<engine::Component*> FindComponents(const std::vector<engine::GameObject*>& objects, const ClassArg& cls);

template <class Tag>
struct StaticClass final : engine::Object {};

// go:AddComponent(Class) makes components through the engine's type registry; a component
// class bound here can also be made when its type is not registered there (yet).
using ComponentFactory = std::unique_ptr<engine::Component> (*)();
void SetComponentFactory(int typeId, ComponentFactory factory);
ComponentFactory FindComponentFactory(int typeId);
template <class T>
void Addable() {
    SetComponentFactory(script::detail::TypeIdOf<T>(), [] { return std::unique_ptr<engine::Component>(new T()); });
}

template <class T>
std::shared_ptr<T> SharedAsset(T* raw) {
    if (!raw) return nullptr;
    for (const auto& bundle : engine::AssetBundle::GetAllLoaded()) {
        if (!bundle->Contains(raw->name)) continue;
        if (auto found = bundle->template LoadAsset<T>(raw->name); found.get() == raw) return found;
    }
    throw std::runtime_error("this " + std::string(raw->TypeName()) + " is not held by an open bundle");
}

// Script listeners of an event: which listener id a script function got, per owner.
class UIEventListeners {
public:
    static void Add(const void* event, const engine::Object* owner, script::ScriptFunction fn, engine::ListenerId id);
    // The id added for fn (and forgets it), or 0.
    static engine::ListenerId Take(const void* event, const engine::Object* owner, const script::ScriptFunction& fn);
    static void Clear(const void* event, const engine::Object* owner);
};

template <class... A>
class UIEvent final : public engine::Object {
public:
    UIEvent(engine::Component* owner, engine::Event<A...>* event) : _owner(owner), _event(event) {}
    const char* TypeName() const override { return "UIEvent"; }

    void AddListener(script::ScriptFunction fn) {
        if (!fn.IsValid()) throw std::invalid_argument("AddListener needs a function");
        engine::ListenerId id = Event().AddListener([fn](A... a) { script::detail::InvokeScript<void>(fn, ScriptArg(a)...); });
        UIEventListeners::Add(_event, _owner.Get(), std::move(fn), id);
    }
    void RemoveListener(const script::ScriptFunction& fn) {
        engine::Event<A...>& ev = Event();
        if (engine::ListenerId id = UIEventListeners::Take(_event, _owner.Get(), fn)) ev.RemoveListener(id);
    }
    void RemoveAllListeners() {
        Event().RemoveAllListeners();
        UIEventListeners::Clear(_event, _owner.Get());
    }
    void Invoke(A... a) { Event().Invoke(a...); }
    int GetListenerCount() { return Event().GetListenerCount(); }
    // The component's event itself (for assigning one event to another).
    engine::Event<A...>& Target() { return Event(); }

private:
    engine::Event<A...>& Event() {
        if (!_owner.Get()) throw std::runtime_error("the event's component has been destroyed");
        return *_event;
    }
    engine::ObjectRef<engine::Component> _owner;
    engine::Event<A...>* _event;
};

// A fresh script object for `ev`, a member of `owner` (each read hands out a new one).
template <class... A>
std::unique_ptr<UIEvent<A...>> ScriptEvent(engine::Component& owner, engine::Event<A...>& ev) {
    return std::make_unique<UIEvent<A...>>(&owner, &ev);
}

template <class... A>
void BindUIEvent(lua_State* L, const std::string& name) {
    using E = UIEvent<A...>;
    script::ClassBuilder<E>(L, name)
        .Method("AddListener", &E::AddListener)
        .Method("RemoveListener", &E::RemoveListener)
        .Method("RemoveAllListeners", &E::RemoveAllListeners)
        .Method("Invoke", &E::Invoke)
        .Method("GetListenerCount", &E::GetListenerCount);
}

}  // namespace host

namespace script::detail {

template <>
struct Conv<host::ClassArg> {
    using Type = host::ClassArg;
    static constexpr bool kOptional = false;
    static const ClassInfo* Find(lua_State* L, int i);
    static bool Is(lua_State* L, int i) { return Find(L, i) != nullptr; }
    static Type Get(lua_State* L, int i) {
        const ClassInfo* c = Find(L, i);
        if (!c) ThrowArgError(L, i, "class");
        return {c, L};
    }
};

// std::shared_ptr<T>: nil or a destroyed object give null. An object scripts got with a
// shared owner (downloads, decoded pictures, bundles) comes with that owner; any other asset
// is looked up in the open bundles (SharedAsset).
template <class T>
    requires ObjectClass<T>
struct Conv<std::shared_ptr<T>> {
    using Type = std::shared_ptr<T>;
    static constexpr bool kOptional = true;
    static bool Is(lua_State* L, int i) { return Conv<T*>::Is(L, i); }
    static Type Get(lua_State* L, int i) {
        T* raw = Conv<T*>::Get(L, i);
        if (!raw) return nullptr;
        ObjectBox* b = ToObjectBox(L, i);
        if (b->keep.get() == raw) return std::static_pointer_cast<T>(b->keep);
        if constexpr (std::is_base_of_v<engine::Asset, T>) return host::SharedAsset(raw);
        else throw std::runtime_error(std::string("this ") + raw->TypeName() + " has no shared owner");
    }
};

template <class E>
struct Conv<std::vector<E>> {
    using Type = std::vector<E>;
    static constexpr bool kOptional = false;
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE; }
    static Type Get(lua_State* L, int i) {
        if (!Is(L, i)) ThrowArgError(L, i, "table");
        i = lua_absindex(L, i);
        Type out;
        lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, i));
        out.reserve(static_cast<std::size_t>(n));
        for (lua_Integer k = 1; k <= n; ++k) {
            lua_rawgeti(L, i, k);
            int top = lua_gettop(L);
            // On an error the binding raises it right away; the stack is discarded with it.
            if (!Arg<E>::Is(L, top))
                throw ArgError{i, "element " + std::to_string(k) + " is a " + DescribeValue(L, top)};
            out.push_back(Arg<E>::Get(L, top));
            lua_pop(L, 1);
        }
        return out;
    }
};

}  // namespace script::detail
