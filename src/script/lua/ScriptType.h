#pragma once
// ScriptType: what a C++ parameter or result looks like to scripts, deduced at compile time
// from the signatures ClassBuilder receives, for the editor and linter files of the API.
//
// TypeOf<T>::value is a constant description (no code runs at registration): a number, an
// integer, a string, a boolean, a registered class (by type id, resolved to its script name
// only when a description is written, so classes registered later still resolve), an
// enumeration (likewise), a callback (fun(params): result), an array, a value that may be nil,
// several results, or "any". SignatureOf<F>::value describes a callable: its parameters (for a
// method the object first) and its result. A raw lua_CFunction has no known types; ClassBuilder
// can declare them with Typed<R(A...)>().
//
// A type the host passes in a form of its own specialises TypeOf (BindSupport does for class
// tables). Threading: constants only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "script/ScriptRef.h"
#include "script/lua/ClassInfo.h"
#include "script/lua/ValueTypeTraits.h"

struct lua_State;

namespace script {

// Parameter marker: any number of further arguments of type T (for functions declared with
// Typed<>, whose implementation reads the Lua stack itself).
template <class T>
struct Rest {};

namespace detail {

enum class TypeKind : std::uint8_t {
    None,        // no value (a void result)
    Any,
    Boolean,
    Integer,
    Number,
    String,
    Table,       // a plain Lua table
    Function,    // any Lua function
    ClassTable,  // a registered class's table (GetComponent(Button))
    Class,       // an object or value of a registered class
    Enum,        // an integer of a registered enumeration, else plain integer
    Callback,    // fun(items...): result
    Array,       // a Lua sequence of `element`
    Optional,    // `element` or nil
    Tuple,       // several results: items
    Rest,        // params only: any number of `element`
};

struct TypeDesc {
    TypeKind kind = TypeKind::Any;
    int (*typeId)() = nullptr;              // Class, Enum
    const char* (*cppName)() = nullptr;     // Class, Enum: for a type scripts never got
    const TypeDesc* element = nullptr;      // Array, Optional, Rest
    const TypeDesc* const* items = nullptr; // Callback parameters, Tuple members
    std::uint8_t count = 0;
    const TypeDesc* result = nullptr;       // Callback
};

struct Signature {
    const TypeDesc* const* params = nullptr;
    std::uint8_t paramCount = 0;
    const TypeDesc* result = nullptr;
    bool known = true;  // false for raw lua_CFunctions without declared types
};

template <class T>
struct TypeOf;

template <class T>
constexpr const TypeDesc* DescOf() {
    return &TypeOf<std::remove_cvref_t<T>>::value;
}

template <class... T>
struct DescList {
    static constexpr const TypeDesc* items[] = {DescOf<T>()..., nullptr};
    static constexpr std::uint8_t count = static_cast<std::uint8_t>(sizeof...(T));
};

template <class T>
const char* CppNameOf() {
    return typeid(T).name();
}

template <TypeKind K>
struct Simple {
    static constexpr TypeDesc value{K};
};
// Holder: any struct with a `static constexpr TypeDesc value`.
template <class Holder>
struct OptionalOf {
    static constexpr TypeDesc value{TypeKind::Optional, nullptr, nullptr, &Holder::value};
};
template <class T>
struct ClassOf {
    static constexpr TypeDesc value{TypeKind::Class, &TypeIdOf<T>, &CppNameOf<T>};
};

template <class T>
concept BoundObject = std::is_class_v<T> && std::is_base_of_v<engine::Object, T>;

// The fallback: anything the binding converts in a way of its own.
template <class T>
struct TypeOf : Simple<TypeKind::Any> {};

template <>
struct TypeOf<void> : Simple<TypeKind::None> {};
template <>
struct TypeOf<bool> : Simple<TypeKind::Boolean> {};
template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
struct TypeOf<I> : Simple<TypeKind::Integer> {};
template <class E>
    requires std::is_enum_v<E>
struct TypeOf<E> {
    static constexpr TypeDesc value{TypeKind::Enum, &TypeIdOf<E>, &CppNameOf<E>};
};
template <std::floating_point F>
struct TypeOf<F> : Simple<TypeKind::Number> {};
template <>
struct TypeOf<std::string> : Simple<TypeKind::String> {};
template <>
struct TypeOf<std::string_view> : Simple<TypeKind::String> {};
template <>
struct TypeOf<const char*> : Simple<TypeKind::String> {};
template <>
struct TypeOf<char*> : Simple<TypeKind::String> {};
template <>
struct TypeOf<std::nullptr_t> : Simple<TypeKind::None> {};
template <>
struct TypeOf<ScriptTable> : OptionalOf<Simple<TypeKind::Table>> {};
template <>
struct TypeOf<ScriptFunction> : OptionalOf<Simple<TypeKind::Function>> {};
template <>
struct TypeOf<ScriptValue> : Simple<TypeKind::Any> {};

// Objects: a reference is always there; pointers and owners may be nil.
template <BoundObject T>
struct TypeOf<T> : ClassOf<T> {};
template <class T>
    requires BoundObject<std::remove_cv_t<T>>
struct TypeOf<T*> : OptionalOf<ClassOf<std::remove_cv_t<T>>> {};
template <class T>
struct TypeOf<engine::ObjectRef<T>> : OptionalOf<ClassOf<T>> {};
template <class T>
struct TypeOf<std::shared_ptr<T>> : OptionalOf<ClassOf<std::remove_cv_t<T>>> {};
template <class T>
struct TypeOf<std::unique_ptr<T>> : OptionalOf<ClassOf<T>> {};
template <ValueType V>
    requires(!BoundObject<V>)
struct TypeOf<V> : ClassOf<V> {};

template <class T>
struct TypeOf<std::optional<T>> : OptionalOf<TypeOf<std::remove_cvref_t<T>>> {};
template <class E, class A>
struct TypeOf<std::vector<E, A>> {
    static constexpr TypeDesc value{TypeKind::Array, nullptr, nullptr, DescOf<E>()};
};
template <class T>
struct TypeOf<Rest<T>> {
    static constexpr TypeDesc value{TypeKind::Rest, nullptr, nullptr, DescOf<T>()};
};
template <class... A>
struct TypeOf<std::tuple<A...>> {
    static constexpr TypeDesc value{TypeKind::Tuple, nullptr, nullptr, nullptr, DescList<A...>::items,
                                    DescList<A...>::count};
};
template <class A, class B>
struct TypeOf<std::pair<A, B>> : TypeOf<std::tuple<A, B>> {};

template <class R, class... A>
struct CallbackOf {
    static constexpr TypeDesc value{TypeKind::Callback, nullptr, nullptr, nullptr, DescList<A...>::items,
                                    DescList<A...>::count, DescOf<R>()};
};
template <class R, class... A>
struct TypeOf<std::function<R(A...)>> : OptionalOf<CallbackOf<R, A...>> {};

// ---- signatures ----

template <class R, class... A>
struct SignatureFrom {
    static constexpr Signature value{DescList<A...>::items, DescList<A...>::count, DescOf<R>()};
};
template <class Fn>
struct DeclaredSignature;
template <class R, class... A>
struct DeclaredSignature<R(A...)> : SignatureFrom<R, A...> {};

inline constexpr Signature kUnknownSignature{nullptr, 0, nullptr, false};

}  // namespace detail
}  // namespace script
