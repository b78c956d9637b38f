/*
 * Implements the shared pieces behind the bindings: recognising a class table passed as an
 * argument, searching components by that class, and remembering component factories and script
 * listeners. A class argument is first resolved to its ClassInfo, which the component searches
 * then test each candidate against. Factories and listener entries sit in two process-wide maps,
 * with no locking, so they belong to the main thread.
 */
#include "bind/BindSupport.h"

#include <typeinfo>
#include <unordered_map>

#include "engine/template/TypeRegistry.h"

namespace script::detail {

// Returns null for whatever is not a class table, leaving it to Get to raise the argument error
// while Is just answers false.
const ClassInfo* Conv<host::ClassArg>::Find(lua_State* L, int i) {
    if (lua_type(L, i) != LUA_TTABLE) return nullptr;
    // The pushes below would shift a relative index: -1 would soon mean the metatable instead of
    // the argument.
    i = lua_absindex(L, i);
    // The guard comes first: it also pops the metatable, which would otherwise stay on the
    // stack and be read as the next (optional) argument.
    StackGuard guard(L);
    if (!lua_getmetatable(L, i)) return nullptr;
    // Class tables keep their ClassInfo as the second upvalue of their __index.
    lua_getfield(L, -1, "__index");
    if (lua_type(L, -1) != LUA_TFUNCTION || !lua_getupvalue(L, -1, 2) || lua_type(L, -1) != LUA_TLIGHTUSERDATA)
        return nullptr;
    auto* candidate = static_cast<const ClassInfo*>(lua_touserdata(L, -1));
    const ClassInfo* registered = LuaRuntime::From(L).Classes().FindByName(candidate->name);
    // The pointer must be the very ClassInfo registered under its name in this Lua state.
    if (registered != candidate) return nullptr;
    lua_rawgeti(L, LUA_REGISTRYINDEX, registered->classTableRef);
    // Another table could share the class's metatable, so the argument must also be the class
    // table itself.
    return lua_rawequal(L, -1, i) ? registered : nullptr;
}

}  // namespace script::detail

namespace host {

bool IsInstanceOf(const engine::Component& c, const ClassArg& cls) {
    // The script classes know the bases of every registered class; the engine's registry also
    // knows component types that have no script class of their own.
    const auto* dynamic = script::LuaRuntime::From(cls.L).Classes().Find(script::detail::FindTypeId(typeid(c)));
    // Once the component's own C++ type has a script class, its answer is final, even when it is
    // no.
    if (dynamic) return dynamic->IsA(cls.cls->typeId);
    const engine::TypeInfo* info = engine::TypeRegistry::Find(cls.cls->name);
    return info && info->IsInstance(c);
}

engine::Component* FindComponent(const engine::GameObject& go, const ClassArg& cls) {
    for (engine::Component* c : go.Components())
        if (IsInstanceOf(*c, cls)) return c;
    return nullptr;
}

// Results follow the order of objects, then component order within each; the object pointers must
// not be null.
std::vector<engine::Component*> FindComponents(const std::vector<engine::GameObject*>& objects, const ClassArg& cls) {
    std::vector<engine::Component*> out;
    for (engine::GameObject* go : objects)
        for (engine::Component* c : go->Components())
            if (IsInstanceOf(*c, cls)) out.push_back(c);
    return out;
}

std::vector<engine::Component*> FindComponentsInChildren(const engine::GameObject& go, const ClassArg& cls,
                                                         bool includeInactive) {
    // An inactive starting object ends the search at once unless inactive ones are wanted.
    if (!includeInactive && !go.IsActiveInHierarchy()) return {};
    return FindComponents(go.CollectHierarchy(includeInactive), cls);
}

engine::Component* FindComponentInChildren(const engine::GameObject& go, const ClassArg& cls, bool includeInactive) {
    auto all = FindComponentsInChildren(go, cls, includeInactive);
    return all.empty() ? nullptr : all.front();
}

engine::Component* FindComponentInParent(const engine::GameObject& go, const ClassArg& cls) {
    // Starts at go itself. Inactive objects are skipped but the climb goes on, so an inactive
    // child can still find a component on its active parent.
    for (const engine::Transform* t = go.GetTransform(); t; t = t->GetParent())
        if (t->GetGameObject()->IsActiveInHierarchy())
            if (engine::Component* c = FindComponent(*t->GetGameObject(), cls)) return c;
    return nullptr;
}

namespace {

// Allocated on first use and not freed, so it stays usable whatever the order of static setup and
// teardown.
std::unordered_map<int, ComponentFactory>& Factories() {
    static auto* m = new std::unordered_map<int, ComponentFactory>();
    return *m;
}

}  // namespace

// Setting a factory again for the same type replaces the earlier one.
void SetComponentFactory(int typeId, ComponentFactory factory) { Factories()[typeId] = factory; }

ComponentFactory FindComponentFactory(int typeId) {
    auto it = Factories().find(typeId);
    return it == Factories().end() ? nullptr : it->second;
}

namespace {

struct ListenerEntry {
    engine::ObjectRef<engine::Object> owner;
    script::ScriptFunction fn;
    engine::ListenerId id;
};

std::unordered_map<const void*, std::vector<ListenerEntry>>& Listeners() {
    static auto* m = new std::unordered_map<const void*, std::vector<ListenerEntry>>();
    return *m;
}

// The entries of an event of a live owner; entries of a dead owner at the same address go.
std::vector<ListenerEntry>& EntriesOf(const void* event, const engine::Object* owner) {
    auto& list = Listeners()[event];
    engine::ObjectRef<engine::Object> ref(const_cast<engine::Object*>(owner));
    // Matching the owner matters because a new component's event can reuse a dead one's address.
    // Entries whose script function is no longer valid go too.
    std::erase_if(list, [&](const ListenerEntry& e) { return !(e.owner == ref) || !e.fn.IsValid(); });
    return list;
}

}  // namespace

void UIEventListeners::Add(const void* event, const engine::Object* owner, script::ScriptFunction fn,
                           engine::ListenerId id) {
    EntriesOf(event, owner).push_back({engine::ObjectRef<engine::Object>(const_cast<engine::Object*>(owner)),
                                       std::move(fn), id});
}

// Takes one entry per call, oldest first: a function added twice with ids 5 and 7 yields 5, then
// 7, then 0, which RemoveListener treats as nothing to remove.
engine::ListenerId UIEventListeners::Take(const void* event, const engine::Object* owner, const script::ScriptFunction& fn) {
    auto& list = EntriesOf(event, owner);
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->fn.SameAs(fn)) {
            // The id is copied out first because erase invalidates the iterator.
            engine::ListenerId id = it->id;
            list.erase(it);
            return id;
        }
    return 0;
}

// Forgets only the bookkeeping; RemoveAllListeners empties the engine event itself beforehand.
void UIEventListeners::Clear(const void* event, const engine::Object* owner) { EntriesOf(event, owner).clear(); }

}  // namespace host
