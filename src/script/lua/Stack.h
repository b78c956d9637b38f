#pragma once
// Stack: typed conversion between C++ values and the Lua stack for bound functions.
//
// Arg<P> converts the Lua value at an index to parameter type P: Is() is the cheap test used to
// pick among overloads, Get() converts or throws ArgError (which the binding reports as a
// script error naming the function and the argument). Conversions are strict: a number
// parameter takes a number, not a numeric string; an integer parameter takes an integral
// number within the type's range. Object parameters: `T*` takes nil, a destroyed object (both
// as null) or a T; `T&` takes a live T only. Value types arrive by copy, or by reference into
// the userdata for a non-const `V&` (how value-type methods mutate their self).
//
// PushOne / PushResult push C++ values; a std::tuple result pushes several values. A
// std::shared_ptr of an object pushes a handle that holds a share of it (see ClassRegistry).
//
// Threading: main thread only. Nothing here raises a Lua error: Lua errors are raised by the
// binding only after every C++ frame has unwound (see RaisePending).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <lua.hpp>

#include "engine/core/ObjectRef.h"
#include "script/ScriptRef.h"
#include "script/lua/ClassInfo.h"
#include "script/lua/ClassRegistry.h"
#include "script/lua/LuaRuntime.h"
#include "script/lua/ValueTypeTraits.h"

namespace script::detail {

struct ArgError {
    int index;              // Lua stack index of the argument
    std::string problem;    // "number expected, got string"
    bool destroyed = false; // a destroyed object; `problem` then names its class
};

// "string", "no value", "Foo" for an object, "destroyed Foo", "Vector3".
std::string DescribeValue(lua_State* L, int index);
[[noreturn]] void ThrowArgError(lua_State* L, int index, std::string_view expected);
std::string ClassNameOf(lua_State* L, int typeId, const char* fallback);

// The error of the bound call in progress (thread-local). RaisePending raises it as a Lua error
// with the caller's position; call it only from a frame that holds no C++ objects.
void SetPendingError(std::string_view message);
int RaisePending(lua_State* L);

inline ObjectBox* ToObjectBox(lua_State* L, int index) {
    void* p = lua_touserdata(L, index);
    if (!p || lua_rawlen(L, index) != sizeof(ObjectBox)) return nullptr;
    auto* box = static_cast<ObjectBox*>(p);
    return box->magic == ObjectBox::kMagic ? box : nullptr;
}

template <class V>
ValueBox<V>* ToValueBox(lua_State* L, int index) {
    void* p = lua_touserdata(L, index);
    if (!p || lua_rawlen(L, index) != sizeof(ValueBox<V>)) return nullptr;
    auto* box = static_cast<ValueBox<V>*>(p);
    return box->magic == kValueMagicBase + static_cast<std::uint32_t>(TypeIdOf<V>()) ? box : nullptr;
}

template <class T>
concept ObjectClass = std::is_class_v<T> && std::is_base_of_v<engine::Object, T>;

template <class T>
std::string ExpectedName(lua_State* L) {
    return ClassNameOf(L, TypeIdOf<std::remove_cv_t<T>>(), typeid(T).name());
}

inline bool IsNone(lua_State* L, int i) { return lua_type(L, i) <= LUA_TNIL; }

template <class D>
struct Conv {
    static_assert(sizeof(D) == 0, "no script conversion for this type");
};

template <>
struct Conv<bool> {
    using Type = bool;
    static constexpr bool kOptional = false;
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TBOOLEAN; }
    static bool Get(lua_State* L, int i) {
        if (!Is(L, i)) ThrowArgError(L, i, "boolean");
        return lua_toboolean(L, i) != 0;
    }
};

template <class I>
    requires((std::is_integral_v<I> && !std::is_same_v<I, bool>) || std::is_enum_v<I>)
struct Conv<I> {
    using Type = I;
    using Int = typename std::conditional_t<std::is_enum_v<I>, std::underlying_type<I>, std::type_identity<I>>::type;
    static constexpr bool kOptional = false;
    static bool Is(lua_State* L, int i) {
        int ok = 0;
        if (lua_type(L, i) != LUA_TNUMBER) return false;
        lua_Integer v = lua_tointegerx(L, i, &ok);
        return ok && std::in_range<Int>(v);
    }
    static I Get(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TNUMBER) ThrowArgError(L, i, "integer");
        int ok = 0;
        lua_Integer v = lua_tointegerx(L, i, &ok);
        if (!ok) throw ArgError{i, "number has no integer representation"};
        if (!std::in_range<Int>(v)) throw ArgError{i, "integer out of range"};
        return static_cast<I>(v);
    }
};

template <std::floating_point F>
struct Conv<F> {
    using Type = F;
    static constexpr bool kOptional = false;
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static F Get(lua_State* L, int i) {
        if (!Is(L, i)) ThrowArgError(L, i, "number");
        return static_cast<F>(lua_tonumber(L, i));
    }
};

template <class S>
    requires(std::is_same_v<S, std::string> || std::is_same_v<S, std::string_view> ||
             std::is_same_v<S, const char*>)
struct Conv<S> {
    using Type = S;
    static constexpr bool kOptional = false;
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static S Get(lua_State* L, int i) {
        if (!Is(L, i)) ThrowArgError(L, i, "string");
        std::size_t n = 0;
        const char* s = lua_tolstring(L, i, &n);
        if constexpr (std::is_same_v<S, const char*>) return s;
        else return S(s, n);
    }
};

// T*: nil or a destroyed object give null.
template <class P>
    requires(std::is_pointer_v<P> && ObjectClass<std::remove_pointer_t<P>>)
struct Conv<P> {
    using T = std::remove_cv_t<std::remove_pointer_t<P>>;
    using Type = P;
    static constexpr bool kOptional = true;
    static bool Is(lua_State* L, int i) {
        if (IsNone(L, i)) return true;
        ObjectBox* b = ToObjectBox(L, i);
        return b && b->cls->IsA(TypeIdOf<T>());
    }
    static P Get(lua_State* L, int i) {
        if (IsNone(L, i)) return nullptr;
        ObjectBox* b = ToObjectBox(L, i);
        if (!b || !b->cls->IsA(TypeIdOf<T>())) ThrowArgError(L, i, ExpectedName<T>(L));
        return static_cast<T*>(b->ref.Get());
    }
};

template <ObjectClass T>
struct Conv<engine::ObjectRef<T>> {
    using Type = engine::ObjectRef<T>;
    static constexpr bool kOptional = true;
    static bool Is(lua_State* L, int i) { return Conv<T*>::Is(L, i); }
    static Type Get(lua_State* L, int i) { return Type(Conv<T*>::Get(L, i)); }
};

template <ValueType V>
struct Conv<V> {
    using Type = V;
    static constexpr bool kOptional = false;
    static bool Is(lua_State* L, int i) { return ToValueBox<V>(L, i) != nullptr; }
    static V Get(lua_State* L, int i) {
        ValueBox<V>* b = ToValueBox<V>(L, i);
        if (!b) ThrowArgError(L, i, ExpectedName<V>(L));
        return b->value;
    }
};

template <>
struct Conv<ScriptTable> {
    using Type = ScriptTable;
    static constexpr bool kOptional = true;
    static bool Is(lua_State* L, int i) { return IsNone(L, i) || lua_type(L, i) == LUA_TTABLE; }
    static ScriptTable Get(lua_State* L, int i) {
        if (!Is(L, i)) ThrowArgError(L, i, "table");
        return IsNone(L, i) ? ScriptTable() : LuaRuntime::From(L).MakeTable(L, i);
    }
};

template <>
struct Conv<ScriptFunction> {
    using Type = ScriptFunction;
    static constexpr bool kOptional = true;
    static bool Is(lua_State* L, int i) { return IsNone(L, i) || lua_type(L, i) == LUA_TFUNCTION; }
    static ScriptFunction Get(lua_State* L, int i) {
        if (!Is(L, i)) ThrowArgError(L, i, "function");
        return IsNone(L, i) ? ScriptFunction() : LuaRuntime::From(L).MakeFunction(L, i);
    }
};

template <>
struct Conv<ScriptValue> {
    using Type = ScriptValue;
    static constexpr bool kOptional = true;
    static bool Is(lua_State*, int) { return true; }
    static ScriptValue Get(lua_State* L, int i) { return LuaRuntime::From(L).ToValue(L, i); }
};

template <class T>
struct Conv<std::optional<T>> {
    using Type = std::optional<T>;
    static constexpr bool kOptional = true;
    static bool Is(lua_State* L, int i) { return IsNone(L, i) || Conv<T>::Is(L, i); }
    static Type Get(lua_State* L, int i) {
        if (IsNone(L, i)) return std::nullopt;
        return Conv<T>::Get(L, i);
    }
};

// A parameter of type P.
template <class P>
struct Arg : Conv<std::remove_cvref_t<P>> {};

// T& / const T& of an object class: a live object.
template <class T>
    requires ObjectClass<std::remove_cv_t<T>>
struct Arg<T&> {
    using U = std::remove_cv_t<T>;
    using Type = T&;
    static constexpr bool kOptional = false;
    static bool Is(lua_State* L, int i) {
        ObjectBox* b = ToObjectBox(L, i);
        return b && b->cls->IsA(TypeIdOf<U>());
    }
    static T& Get(lua_State* L, int i) {
        ObjectBox* b = ToObjectBox(L, i);
        if (!b || !b->cls->IsA(TypeIdOf<U>())) ThrowArgError(L, i, ExpectedName<U>(L));
        engine::Object* o = b->ref.Get();
        if (!o) throw ArgError{i, b->cls->name, true};
        return *static_cast<U*>(o);
    }
};

// V& of a value type: the userdata's own payload.
template <class V>
    requires(ValueType<V> && !std::is_const_v<V>)
struct Arg<V&> {
    using Type = V&;
    static constexpr bool kOptional = false;
    static bool Is(lua_State* L, int i) { return ToValueBox<V>(L, i) != nullptr; }
    static V& Get(lua_State* L, int i) {
        ValueBox<V>* b = ToValueBox<V>(L, i);
        if (!b) ThrowArgError(L, i, ExpectedName<V>(L));
        return b->value;
    }
};

// ---- pushing ----

template <class V>
void PushValueType(lua_State* L, const V& v) {
    const ClassInfo* ci = LuaRuntime::From(L).Classes().Find(TypeIdOf<V>());
    if (!ci) throw std::runtime_error("value type " + std::string(typeid(V).name()) + " is not registered");
    auto* b = static_cast<ValueBox<V>*>(lua_newuserdata(L, sizeof(ValueBox<V>)));
    b->magic = ci->valueMagic;
    new (&b->value) V(v);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ci->metatableRef);
    lua_setmetatable(L, -2);
}

template <class T>
void PushObjectOf(lua_State* L, T* o, bool owned = false) {
    ClassRegistry& reg = LuaRuntime::From(L).Classes();
    reg.PushObject(L, o, reg.Find(TypeIdOf<std::remove_cv_t<T>>()), owned);
}

template <class X>
struct IsTuple : std::false_type {};
template <class... A>
struct IsTuple<std::tuple<A...>> : std::true_type {};
template <class A, class B>
struct IsTuple<std::pair<A, B>> : std::true_type {};

template <class X>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};

template <class X>
struct IsOptional : std::false_type {};
template <class E>
struct IsOptional<std::optional<E>> : std::true_type {};

template <class X>
struct IsUniquePtr : std::false_type {};
template <class E>
struct IsUniquePtr<std::unique_ptr<E>> : std::true_type {};

template <class X>
struct IsSharedPtr : std::false_type {};
template <class E>
struct IsSharedPtr<std::shared_ptr<E>> : std::true_type {};

template <class X>
struct IsObjectRef : std::false_type {};
template <class E>
struct IsObjectRef<engine::ObjectRef<E>> : std::true_type {};

template <class X>
void PushOne(lua_State* L, X&& x) {
    using D = std::remove_cvref_t<X>;
    if constexpr (std::is_same_v<D, bool>) {
        lua_pushboolean(L, x ? 1 : 0);
    } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
        lua_pushinteger(L, static_cast<lua_Integer>(x));
    } else if constexpr (std::is_floating_point_v<D>) {
        lua_pushnumber(L, static_cast<lua_Number>(x));
    } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
        lua_pushlstring(L, x.data(), x.size());
    } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
        if (x) lua_pushstring(L, x);
        else lua_pushnil(L);
    } else if constexpr (std::is_same_v<D, std::nullptr_t>) {
        lua_pushnil(L);
    } else if constexpr (std::is_pointer_v<D> && ObjectClass<std::remove_cv_t<std::remove_pointer_t<D>>>) {
        PushObjectOf(L, x);
    } else if constexpr (ObjectClass<D>) {
        PushObjectOf(L, &x);
    } else if constexpr (IsObjectRef<D>::value) {
        PushObjectOf(L, x.Get());
    } else if constexpr (IsSharedPtr<D>::value) {
        ClassRegistry& reg = LuaRuntime::From(L).Classes();
        reg.PushShared(L, x, reg.Find(TypeIdOf<std::remove_cv_t<typename D::element_type>>()));  // held while scripts hold it
    } else if constexpr (IsUniquePtr<D>::value) {
        PushObjectOf(L, x.get(), true);
        if (x) static_cast<void>(x.release());  // the userdata owns it now
    } else if constexpr (ValueType<D>) {
        PushValueType<D>(L, x);
    } else if constexpr (std::is_same_v<D, ScriptValue>) {
        LuaRuntime::From(L).PushValue(L, x);
    } else if constexpr (std::is_same_v<D, ScriptTable> || std::is_same_v<D, ScriptFunction>) {
        LuaRuntime::From(L).PushValue(L, ScriptValue(x));
    } else if constexpr (IsOptional<D>::value) {
        if (x) PushOne(L, *x);
        else lua_pushnil(L);
    } else if constexpr (IsVector<D>::value) {
        lua_createtable(L, static_cast<int>(x.size()), 0);
        lua_Integer n = 0;
        for (auto& e : x) {
            PushOne(L, e);
            lua_rawseti(L, -2, ++n);
        }
    } else {
        static_assert(sizeof(D) == 0, "no script conversion for this return type");
    }
}

// Pushes a result; returns how many values it took.
template <class R>
int PushResult(lua_State* L, R&& r) {
    using D = std::remove_cvref_t<R>;
    if constexpr (IsTuple<D>::value) {
        std::apply([L](auto&&... e) { (PushOne(L, std::forward<decltype(e)>(e)), ...); }, std::forward<R>(r));
        return static_cast<int>(std::tuple_size_v<D>);
    } else {
        PushOne(L, std::forward<R>(r));
        return 1;
    }
}

// Restores the stack top on scope exit.
class StackGuard {
public:
    explicit StackGuard(lua_State* L) : _L(L), _top(lua_gettop(L)) {}
    ~StackGuard() { lua_settop(_L, _top); }
    StackGuard(const StackGuard&) = delete;
    StackGuard& operator=(const StackGuard&) = delete;

private:
    lua_State* _L;
    int _top;
};

}  // namespace script::detail
