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
//   ClassBuilder<Camera, Component>(L, "Camera")
//       .SerializedFields({"targetTexture"})        // every field of Camera's reflection table
//       .Property("targetTexture", ...);             // but this one, bound by hand
//
// Every member records its script-facing types, deduced from the C++ signatures (ScriptType.h),
// for the API descriptions (editor annotations, linter standards): nothing else is needed for
// a complete description. Params({"name", ...}) names the parameters of the member just added;
// Typed<R(A...)>() declares the types of a raw lua_CFunction, which has none to deduce.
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
#include <initializer_list>
#include <string>
#include <typeinfo>
#include <type_traits>
#include <utility>

#include "script/lua/Binding.h"
#include "script/lua/FieldProperty.h"
#include "script/lua/ScriptType.h"

namespace script {

namespace detail {
template <class R, class List>
struct SignatureOfList;
template <class R, class... P>
struct SignatureOfList<R, TypeList<P...>> : SignatureFrom<R, P...> {};

// The signature of a bound callable: its parameters (a method's object first) and result.
template <class F>
constexpr const Signature* SignatureOf() {
    if constexpr (kIsRaw<F>) return &kUnknownSignature;
    else return &SignatureOfList<typename Callable<F>::Ret, typename Callable<F>::Params>::value;
}
template <class... F>
struct SignatureSet {
    static constexpr const Signature* list[] = {SignatureOf<F>()...};
};

// What a property holds: the getter's result, else the setter's value.
template <class T, class G, class S>
constexpr const TypeDesc* PropertyType() {
    if constexpr (std::is_member_object_pointer_v<G>) return DescOf<typename SetterValue<T, G>::Type>();
    else if constexpr (!std::is_null_pointer_v<G>) return DescOf<typename Callable<G>::Ret>();
    else if constexpr (std::is_member_object_pointer_v<S>) return DescOf<typename SetterValue<T, S>::Type>();
    else return DescOf<typename SecondOf<typename Callable<S>::Params>::Type>();
}
template <class G, class S>
constexpr const TypeDesc* StaticPropertyType() {
    if constexpr (!std::is_null_pointer_v<G>) return DescOf<typename Callable<G>::Ret>();
    else return DescOf<typename FirstOf<typename Callable<S>::Params>::Type>();
}
}  // namespace detail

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
        AddCallable<F...>(name, detail::MemberKind::Method);
        return *this;
    }

    template <class... F>
    ClassBuilder& Static(const std::string& name, F... fns) {
        detail::PushBinding(_L, _info->name, name, 0, detail::ThunkKind::Plain, std::move(fns)...);
        SetIn(_info->classTableRef, name);
        AddCallable<F...>(name, detail::MemberKind::Static);
        return *this;
    }

    template <class G, class S = std::nullptr_t>
    ClassBuilder& Property(const std::string& name, G get, S set = nullptr) {
        auto* p = Classes().template Keep<detail::PropertyImpl<T, G, S>>(std::move(get), std::move(set));
        p->owner = _info->name;
        p->name = name;
        lua_pushlightuserdata(_L, p);
        SetIn(_info->membersRef, name);
        AddProperty(name, detail::MemberKind::Property, detail::PropertyType<T, G, S>(), !std::is_null_pointer_v<G>,
                    !std::is_null_pointer_v<S>);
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
        AddProperty(name, detail::MemberKind::StaticProperty, detail::StaticPropertyType<G, S>(),
                    !std::is_null_pointer_v<G>, !std::is_null_pointer_v<S>);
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
        using GetParams = typename detail::Callable<G>::Params;
        detail::MemberInfo m;
        m.name = "[]";
        m.kind = detail::MemberKind::Indexer;
        m.readable = true;
        m.writable = !std::is_null_pointer_v<S>;
        m.type = detail::DescOf<typename detail::Callable<G>::Ret>();
        m.keyType = detail::DescOf<typename detail::SecondOf<GetParams>::Type>();
        AddMember(std::move(m));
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
        AddCallable<F...>(_info->name, detail::MemberKind::Constructor);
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
        AddCallable<F...>(event, detail::MemberKind::Operator);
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

    // Binds the fields of T's reflection table (TypeRegistry) as properties: readable and
    // writable, typed by the field's kind, read and written as templates load them. Fields
    // already bound by hand, and those named in `except`, are left alone; Property() calls
    // after this one replace fields of the same name. A field whose kind has no script form
    // (records, lists of records, kinds whose value class is not registered) must be one of
    // those: otherwise this throws std::logic_error naming it. Component types only.
    ClassBuilder& SerializedFields(std::initializer_list<const char*> except = {}) {
        static_assert(std::is_base_of_v<engine::Component, T>, "reflection tables describe component types");
        _replaceMembers = true;
        detail::BindSerializedFields(_L, *_info, typeid(T), except);
        return *this;
    }

    // Names the parameters of the member just added, in order (the object of a method is not
    // counted); overloads share the names position by position.
    ClassBuilder& Params(std::initializer_list<const char*> names) {
        LastMember().paramNames.assign(names.begin(), names.end());
        return *this;
    }
    // Declares the script-facing signature R(A...) of the member just added (for a raw
    // lua_CFunction; script::Rest<T> stands for any number of T). A method's object is not
    // part of A.
    template <class Fn>
    ClassBuilder& Typed() {
        detail::MemberInfo& m = LastMember();
        if (m.kind == detail::MemberKind::Method) m.overloads = TypedSet<Fn, true>::list;
        else m.overloads = TypedSet<Fn, false>::list;
        m.overloadCount = 1;
        return *this;
    }

    const detail::ClassInfo& Info() const { return *_info; }

private:
    template <class Fn, bool Self>
    struct TypedSet;
    template <class R, class... A>
    struct TypedSet<R(A...), true> {
        static constexpr const detail::Signature* list[] = {&detail::SignatureFrom<R, T&, A...>::value};
    };
    template <class R, class... A>
    struct TypedSet<R(A...), false> {
        static constexpr const detail::Signature* list[] = {&detail::SignatureFrom<R, A...>::value};
    };

    template <class... F>
    void AddCallable(const std::string& name, detail::MemberKind kind) {
        detail::MemberInfo m;
        m.name = name;
        m.kind = kind;
        m.overloads = detail::SignatureSet<F...>::list;
        m.overloadCount = static_cast<std::uint8_t>(sizeof...(F));
        AddMember(std::move(m));
    }
    void AddProperty(const std::string& name, detail::MemberKind kind, const detail::TypeDesc* type, bool readable,
                     bool writable) {
        detail::MemberInfo m;
        m.name = name;
        m.kind = kind;
        m.type = type;
        m.readable = readable;
        m.writable = writable;
        AddMember(std::move(m));
    }
    void AddMember(detail::MemberInfo&& m) {
        auto& members = _info->members;
        if (_replaceMembers) {
            for (std::size_t i = 0; i < members.size(); ++i)
                if (detail::SameSlot(members[i], m)) {
                    members[i] = std::move(m);
                    _last = i;
                    return;
                }
        }
        _last = members.size();
        members.push_back(std::move(m));
    }
    detail::MemberInfo& LastMember() {
        if (_last >= _info->members.size()) throw std::logic_error("Params/Typed follow the member they describe");
        return _info->members[_last];
    }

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
    std::size_t _last = static_cast<std::size_t>(-1);
    bool _replaceMembers = false;  // after SerializedFields: later members may replace fields
};

}  // namespace script
