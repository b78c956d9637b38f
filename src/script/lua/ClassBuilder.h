#pragma once
// ClassBuilder: registers one C++ class for scripts.
//
//   ClassBuilder<Button, Selectable>(L, "Button")
//       .Method("SetText", &Button::SetText)                       // instance: b:SetText(s)
//       .Method("Move", &Button::MoveBy, &Button::MoveTo)          // overloads by count, then type
//       .Property("interactable", &Button::IsInteractable, &Button::SetInteractable)
//       .ReadOnly("id", &Button::Id)                               // set -> script error
//       .Static("Find", &Button::Find)                             // Button.Find(name)
//       .Constructor([](std::string n) { return std::make_unique<Button>(n); });
//   ClassBuilder<List, Object>(L, "List")
//       .Indexer([](const List& l, int i) { ... }, [](List& l, int i, int v) { ... });  // l[i]
//
// T derives from engine::Object (an object class: scripts hold handles) or is a value type
// (IsValueType: scripts hold copies; add Meta("__add", ...) etc. for arithmetic). Base must be
// registered before T; its members are copied into T's tables now. Methods take the object
// first: a member function pointer of T or a base, or a lambda whose first parameter is T& (or
// V& / const V& for value types). A constructor returning std::unique_ptr<T> hands the object
// to the script side (deleted when collected); one returning T* leaves ownership with the
// engine. Without Constructor() calling the class table is a script error.
//
// Threading: main thread, during registration.
#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>

#include "script/lua/Binding.h"

namespace script {

// Which keys an indexer receives: numbers only, or every key that is not a member name.
enum class IndexKeys { Numbers, Any };

template <class T, class Base = void>
class ClassBuilder {
    static_assert(detail::ObjectClass<T> || ValueType<T>, "bind engine objects or declared value types");
    static_assert(!ValueType<T> || std::is_trivially_copyable_v<T>, "value types must be trivially copyable");
    static_assert(std::is_void_v<Base> || std::is_base_of_v<Base, T>, "Base must be a base of T");

public:
    ClassBuilder(lua_State* L, std::string name) : _L(L) {
        ClassRegistry& reg = LuaRuntime::From(L).Classes();
        const detail::ClassInfo* base = nullptr;
        if constexpr (!std::is_void_v<Base>) {
            base = reg.Find(detail::TypeIdOf<Base>());
            if (!base) throw std::logic_error("base class of " + name + " is not registered yet");
        }
        constexpr auto kind = detail::ObjectClass<T> ? detail::ClassKind::Object : detail::ClassKind::Value;
        std::size_t size = 0, offset = 0;
        if constexpr (ValueType<T>) {
            size = sizeof(detail::ValueBox<T>);
            offset = offsetof(detail::ValueBox<T>, value);
        }
        _info = &reg.Create(std::move(name), detail::TypeIdOf<T>(), base, kind, size, offset);
    }

    template <class... F>
    ClassBuilder& Method(const std::string& name, F... fns) {
        detail::PushBinding(_L, _info->name, name, 1, detail::ThunkKind::Plain, std::move(fns)...);
        SetIn(_info->membersRef, name);
        return *this;
    }

    template <class... F>
    ClassBuilder& Static(const std::string& name, F... fns) {
        detail::PushBinding(_L, _info->name, name, 0, detail::ThunkKind::Plain, std::move(fns)...);
        SetIn(_info->classTableRef, name);
        return *this;
    }

    template <class G, class S = std::nullptr_t>
    ClassBuilder& Property(const std::string& name, G get, S set = nullptr) {
        auto* p = Classes().template Keep<detail::PropertyImpl<T, G, S>>(std::move(get), std::move(set));
        p->owner = _info->name;
        p->name = name;
        lua_pushlightuserdata(_L, p);
        SetIn(_info->membersRef, name);
        return *this;
    }
    template <class G>
    ClassBuilder& ReadOnly(const std::string& name, G get) { return Property(name, std::move(get), nullptr); }
    template <class S>
    ClassBuilder& WriteOnly(const std::string& name, S set) { return Property(name, nullptr, std::move(set)); }

    template <class G, class S = std::nullptr_t>
    ClassBuilder& StaticProperty(const std::string& name, G get, S set = nullptr) {
        auto* p = Classes().template Keep<detail::StaticPropertyImpl<G, S>>(std::move(get), std::move(set));
        p->owner = _info->name;
        p->name = name;
        lua_pushlightuserdata(_L, p);
        SetIn(_info->staticsRef, name);
        return *this;
    }
    template <class G>
    ClassBuilder& StaticReadOnly(const std::string& name, G get) { return StaticProperty(name, std::move(get), nullptr); }

    // o[k] and o[k] = v for keys that are not member names; member lookup is unaffected.
    // `get` takes (self, key), `set` (self, key, value); without a setter assignments through
    // the index are a script error. By default only number keys reach the indexer.
    template <class G, class S = std::nullptr_t>
    ClassBuilder& Indexer(G get, S set = nullptr, IndexKeys keys = IndexKeys::Numbers) {
        detail::PushBinding(_L, _info->name, "[]", 1, detail::ThunkKind::Plain, std::move(get));
        _info->indexGetRef = luaL_ref(_L, LUA_REGISTRYINDEX);
        if constexpr (!std::is_null_pointer_v<S>) {
            detail::PushBinding(_L, _info->name, "[]=", 1, detail::ThunkKind::Plain, std::move(set));
            _info->indexSetRef = luaL_ref(_L, LUA_REGISTRYINDEX);
        }
        _info->indexNumbersOnly = keys == IndexKeys::Numbers;
        return *this;
    }

    // Factories (overloads allowed) returning std::unique_ptr<T>, T* or, for value types, T.
    template <class... F>
    ClassBuilder& Constructor(F... factories) {
        lua_rawgeti(_L, LUA_REGISTRYINDEX, _info->classTableRef);
        lua_getmetatable(_L, -1);
        detail::PushBinding(_L, _info->name, _info->name, 0, detail::ThunkKind::Constructor, std::move(factories)...);
        lua_setfield(_L, -2, "__call");
        lua_pop(_L, 2);
        _info->constructible = true;
        return *this;
    }
    // A constructor taking A... and forwarding to T's constructor.
    template <class... A>
    ClassBuilder& ConstructorOf() {
        if constexpr (ValueType<T>) return Constructor([](A... a) { return T(std::move(a)...); });
        else return Constructor([](A... a) { return std::make_unique<T>(std::move(a)...); });
    }

    // A metamethod on instances (__add, __sub, __mul, __div, __unm, __lt, __le, __len, __concat);
    // __eq has Equality() and EqualityBy().
    // The callables take the operands; overloads are chosen by type ("v * 2" and "2 * v").
    template <class... F>
    ClassBuilder& Meta(const std::string& event, F... fns) {
        if (event == "__index" || event == "__newindex" || event == "__gc" || event == "__eq")
            throw std::logic_error(event + " is managed by the class registry");
        bool unary = event == "__unm" || event == "__len" || event == "__bnot";
        detail::PushBinding(_L, _info->name, event, 0, unary ? detail::ThunkKind::Unary : detail::ThunkKind::Plain,
                            std::move(fns)...);
        SetIn(_info->metatableRef, event);
        return *this;
    }
    // __eq through T's operator==; a comparison with any other value is false.
    ClassBuilder& Equality() {
        static_assert(ValueType<T>, "objects compare by identity");
        lua_pushcfunction(_L, &ValueEq);
        SetIn(_info->metatableRef, "__eq");
        return *this;
    }
    // __eq of an object class by value: f(const T&, const T&) -> bool, a lambda without
    // captures. A comparison with a destroyed object or an object of another class is false.
    template <class F>
    ClassBuilder& EqualityBy(F) {
        static_assert(detail::ObjectClass<T>, "value types use Equality()");
        static_assert(std::is_empty_v<F> && std::is_default_constructible_v<F>, "a lambda without captures");
        lua_pushcfunction(_L, &ObjectEq<F>);
        SetIn(_info->metatableRef, "__eq");
        return *this;
    }
    // __tostring through f(const T&) -> std::string.
    template <class F>
    ClassBuilder& ToString(F f) {
        detail::PushBinding(_L, _info->name, "__tostring", 0, detail::ThunkKind::Unary, std::move(f));
        SetIn(_info->metatableRef, "__tostring");
        return *this;
    }

    const detail::ClassInfo& Info() const { return *_info; }

private:
    ClassRegistry& Classes() { return LuaRuntime::From(_L).Classes(); }
    // Sets table[name] = top of stack for the table behind `ref`; pops the value.
    void SetIn(int ref, const std::string& name) {
        lua_rawgeti(_L, LUA_REGISTRYINDEX, ref);
        lua_insert(_L, -2);
        lua_pushlstring(_L, name.data(), name.size());
        lua_insert(_L, -2);
        lua_rawset(_L, -3);
        lua_pop(_L, 1);
    }
    static const T* LiveObject(lua_State* L, int index) {
        detail::ObjectBox* b = detail::ToObjectBox(L, index);
        if (!b || !b->cls->IsA(detail::TypeIdOf<T>())) return nullptr;
        return static_cast<const T*>(b->ref.Get());
    }
    template <class F>
    static int ObjectEq(lua_State* L) {
        const T* a = LiveObject(L, 1);
        const T* b = LiveObject(L, 2);
        lua_pushboolean(L, a && b && F{}(*a, *b));
        return 1;
    }
    static int ValueEq(lua_State* L) {
        auto* a = detail::ToValueBox<T>(L, 1);
        auto* b = detail::ToValueBox<T>(L, 2);
        lua_pushboolean(L, a && b && a->value == b->value);
        return 1;
    }

    lua_State* _L;
    detail::ClassInfo* _info;
};

}  // namespace script
