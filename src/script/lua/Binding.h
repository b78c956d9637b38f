#pragma once
// Binding: lua_CFunctions generated from C++ callables (free functions, member functions,
// lambdas) with typed argument conversion, overload sets and property accessors.
//
// The parameters of a callable map to Lua stack slots in order; for a method the first
// parameter is the object (`self`, slot 1), whether it comes from a member function pointer or
// a lambda taking T&. An overload set picks the callables whose parameter count fits, then the
// first of those whose parameter types match; a call that matches none is a script error.
//
// Errors: every C++ exception (including argument errors) is caught inside Invoke(), turned into
// a message, and raised as a Lua error by the thunk only after Invoke() has returned, so
// lua_error never crosses a C++ frame with live objects.
//
// Binding objects are kept by the runtime's ClassRegistry; closures refer to them as light
// userdata. Threading: main thread only.
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "script/lua/Callback.h"
#include "script/lua/Stack.h"

namespace script::detail {

template <class... T>
struct TypeList {
    static constexpr std::size_t kSize = sizeof...(T);
};

template <class F>
struct Callable;
template <class R, class... A>
struct Callable<R (*)(A...)> {
    using Ret = R;
    using Params = TypeList<A...>;
};
template <class R, class... A>
struct Callable<R (*)(A...) noexcept> : Callable<R (*)(A...)> {};
template <class R, class C, class... A>
struct Callable<R (C::*)(A...)> {
    using Ret = R;
    using Params = TypeList<C&, A...>;
};
template <class R, class C, class... A>
struct Callable<R (C::*)(A...) const> {
    using Ret = R;
    using Params = TypeList<const C&, A...>;
};
template <class R, class C, class... A>
struct Callable<R (C::*)(A...) noexcept> : Callable<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct Callable<R (C::*)(A...) const noexcept> : Callable<R (C::*)(A...) const> {};

template <class M>
struct FunctorSig;
template <class R, class L, class... A>
struct FunctorSig<R (L::*)(A...) const> {
    using Ret = R;
    using Params = TypeList<A...>;
};
template <class R, class L, class... A>
struct FunctorSig<R (L::*)(A...) const noexcept> : FunctorSig<R (L::*)(A...) const> {};
template <class F>
    requires requires { &F::operator(); }
struct Callable<F> : FunctorSig<decltype(&F::operator())> {};

template <class List>
struct Arity;
template <class... P>
struct Arity<TypeList<P...>> {
    static constexpr int Min() {
        constexpr bool opt[] = {Arg<P>::kOptional..., false};
        int n = static_cast<int>(sizeof...(P));
        while (n > 0 && opt[n - 1]) --n;
        return n;
    }
    static constexpr int kMax = static_cast<int>(sizeof...(P));
    static constexpr int kMin = Min();
    static bool TypesMatch(lua_State* L) { return TypesMatchImpl(L, std::index_sequence_for<P...>{}); }
    static bool FirstMatches(lua_State* L) {
        if constexpr (sizeof...(P) == 0) return true;
        else return Arg<std::tuple_element_t<0, std::tuple<P...>>>::Is(L, 1);
    }
    template <std::size_t... I>
    static bool TypesMatchImpl(lua_State* L, std::index_sequence<I...>) {
        static_cast<void>(L);
        return (Arg<P>::Is(L, static_cast<int>(I) + 1) && ...);
    }
};

template <class F>
constexpr bool kIsRaw = std::is_convertible_v<F, lua_CFunction> &&
                        std::is_same_v<typename Callable<F>::Params, TypeList<lua_State*>>;

template <class F, class... P, std::size_t... I>
int CallWith(lua_State* L, F& f, TypeList<P...>, std::index_sequence<I...>) {
    using R = typename Callable<F>::Ret;
    std::tuple<typename Arg<P>::Type...> args{Arg<P>::Get(L, static_cast<int>(I) + 1)...};
    if constexpr (std::is_void_v<R>) {
        std::apply(f, std::move(args));
        return 0;
    } else {
        return PushResult(L, std::apply(f, std::move(args)));
    }
}

template <class F>
int Call(lua_State* L, F& f) {
    using Params = typename Callable<F>::Params;
    return CallWith(L, f, Params{}, std::make_index_sequence<Params::kSize>{});
}

// Messages; `selfCount` is 1 for methods (slot 1 is the object) and 0 otherwise.
std::string FormatArgError(const std::string& owner, const std::string& name, int selfCount, const ArgError& e);
std::string FormatCountError(const std::string& owner, const std::string& name, int selfCount, int min, int max, int given);
std::string FormatNoOverload(lua_State* L, const std::string& owner, const std::string& name, int selfCount, bool countFits);
void SetPendingUnknown(const std::string& owner, const std::string& name);

// The pending error for the exception being handled (call only inside a catch block): an
// ArgError names the argument (of a call) or the value (of a property set), any other
// exception gives its message. Out of line, so that each bound callable carries one handler.
void SetPendingFromCall(const std::string& owner, const std::string& name, int selfCount) noexcept;
void SetPendingFromGet(const std::string& owner, const std::string& name) noexcept;
void SetPendingFromSet(const std::string& owner, const std::string& name) noexcept;

struct BindingBase : Kept {
    std::string owner, name;
    int selfCount = 0;
    // The bound callable's entry: the number of results, or -1 with a pending error.
    int (*invoke)(BindingBase& self, lua_State* L) noexcept = nullptr;

    // Sets the argument count error; returns -1.
    int CountError(int min, int max, int given) const noexcept;
};

// The lua_CFunctions of constructors and unary metamethods (upvalue 1 is the BindingBase):
// the first drops the class table of a __call, the second the repeated operand. Plain calls,
// the frequent ones, go through Thunk<B>, which calls the binding directly.
int ConstructorThunk(lua_State* L);
int UnaryThunk(lua_State* L);

template <class F>
struct FunctionBinding : BindingBase {
    using A = Arity<typename Callable<F>::Params>;
    F fn;
    explicit FunctionBinding(F f) : fn(std::move(f)) { invoke = &Invoke; }

    static int Invoke(BindingBase& base, lua_State* L) noexcept {
        auto& me = static_cast<FunctionBinding&>(base);
        try {
            int n = lua_gettop(L);
            if (n < A::kMin || n > A::kMax) {
                // A method called with '.' instead of ':' reads better as a bad self.
                if (me.selfCount == 1 && !A::FirstMatches(L)) return Call(L, me.fn);
                return me.CountError(A::kMin, A::kMax, n);
            }
            return Call(L, me.fn);
        } catch (...) {
            SetPendingFromCall(me.owner, me.name, me.selfCount);
        }
        return -1;
    }
};

template <class B>
int Thunk(lua_State* L) {
    auto* b = static_cast<BindingBase*>(lua_touserdata(L, lua_upvalueindex(1)));
    int n = B::Invoke(*b, L);
    return n >= 0 ? n : RaisePending(L);
}

template <class... F>
struct OverloadBinding : BindingBase {
    std::tuple<F...> fns;
    explicit OverloadBinding(F... f) : fns(std::move(f)...) { invoke = &Invoke; }

    template <std::size_t I>
    using At = Arity<typename Callable<std::tuple_element_t<I, std::tuple<F...>>>::Params>;

    template <std::size_t... I>
    int Dispatch(lua_State* L, std::index_sequence<I...>) {
        int n = lua_gettop(L);
        int fits = 0, lastFit = -1, chosen = -1;
        auto consider = [&](int i, int min, int max, bool (*match)(lua_State*)) {
            if (n < min || n > max) return;
            ++fits;
            lastFit = i;
            if (chosen < 0 && match(L)) chosen = i;
        };
        (consider(static_cast<int>(I), At<I>::kMin, At<I>::kMax, &At<I>::TypesMatch), ...);
        if (chosen < 0 && fits == 1) chosen = lastFit;  // its conversion names the bad argument
        if (chosen < 0) {
            SetPendingError(FormatNoOverload(L, owner, name, selfCount, fits > 0));
            return -1;
        }
        int result = -1;
        static_cast<void>(((chosen == static_cast<int>(I) ? (result = Call(L, std::get<I>(fns)), true) : false) || ...));
        return result;
    }

    static int Invoke(BindingBase& base, lua_State* L) noexcept {
        auto& me = static_cast<OverloadBinding&>(base);
        try {
            return me.Dispatch(L, std::index_sequence_for<F...>{});
        } catch (...) {
            SetPendingFromCall(me.owner, me.name, me.selfCount);
        }
        return -1;
    }
};

enum class ThunkKind { Plain, Constructor, Unary };

// Pushes a closure calling `fns` (one callable, or an overload set).
template <class... F>
void PushBinding(lua_State* L, const std::string& owner, const std::string& name, int selfCount, ThunkKind kind,
                 F... fns) {
    static_assert(sizeof...(F) > 0);
    if constexpr (sizeof...(F) == 1 && (kIsRaw<F> && ...)) {
        (lua_pushcfunction(L, static_cast<lua_CFunction>(fns)), ...);
    } else {
        using B = std::conditional_t<sizeof...(F) == 1, FunctionBinding<std::tuple_element_t<0, std::tuple<F...>>>,
                                     OverloadBinding<F...>>;
        B* b = LuaRuntime::From(L).Classes().Keep<B>(std::move(fns)...);
        b->owner = owner;
        b->name = name;
        b->selfCount = selfCount;
        lua_pushlightuserdata(L, static_cast<BindingBase*>(b));
        lua_CFunction f = kind == ThunkKind::Constructor ? &ConstructorThunk
                          : kind == ThunkKind::Unary     ? &UnaryThunk
                                                         : &Thunk<B>;
        lua_pushcclosure(L, f, 1);
    }
}

// ---- properties ----

template <class T>
T& SelfCast(void* self) {
    if constexpr (ObjectClass<T>) return *static_cast<T*>(static_cast<engine::Object*>(self));
    else return *static_cast<T*>(self);
}

template <class List>
struct SecondOf;
template <class A, class B>
struct SecondOf<TypeList<A, B>> {
    using Type = B;
};
template <class List>
struct FirstOf;
template <class A>
struct FirstOf<TypeList<A>> {
    using Type = A;
};

template <class T, class S>
struct SetterValue {
    using Type = typename SecondOf<typename Callable<S>::Params>::Type;
};
template <class T, class M, class C>
    requires std::is_object_v<M>
struct SetterValue<T, M C::*> {
    using Type = M;
};

std::string FormatSetError(const std::string& owner, const std::string& name, const ArgError& e);

template <class T, class G, class S>
struct PropertyImpl : PropertyInfo {
    G g;
    S s;
    PropertyImpl(G getter, S setter) : g(std::move(getter)), s(std::move(setter)) {
        if constexpr (!std::is_same_v<G, std::nullptr_t>) get = &GetFn;
        if constexpr (!std::is_same_v<S, std::nullptr_t>) set = &SetFn;
    }

    static int GetFn(lua_State* L, const PropertyInfo* p, void* self) noexcept {
        try {
            auto* me = static_cast<const PropertyImpl*>(p);
            T& obj = SelfCast<T>(self);
            if constexpr (std::is_member_object_pointer_v<G>) return PushResult(L, obj.*(me->g));
            else if constexpr (!std::is_same_v<G, std::nullptr_t>) return PushResult(L, std::invoke(me->g, obj));
            else return 0;
        } catch (...) {
            SetPendingFromGet(p->owner, p->name);
        }
        return -1;
    }

    static int SetFn(lua_State* L, const PropertyInfo* p, void* self, int index) noexcept {
        try {
            if constexpr (!std::is_same_v<S, std::nullptr_t>) {
                auto* me = static_cast<const PropertyImpl*>(p);
                T& obj = SelfCast<T>(self);
                using V = typename SetterValue<T, S>::Type;
                if constexpr (std::is_member_object_pointer_v<S>) obj.*(me->s) = Arg<V>::Get(L, index);
                else std::invoke(me->s, obj, Arg<V>::Get(L, index));
            }
            return 0;
        } catch (...) {
            SetPendingFromSet(p->owner, p->name);
        }
        return -1;
    }
};

template <class G, class S>
struct StaticPropertyImpl : PropertyInfo {
    G g;
    S s;
    StaticPropertyImpl(G getter, S setter) : g(std::move(getter)), s(std::move(setter)) {
        if constexpr (!std::is_same_v<G, std::nullptr_t>) get = &GetFn;
        if constexpr (!std::is_same_v<S, std::nullptr_t>) set = &SetFn;
    }
    static int GetFn(lua_State* L, const PropertyInfo* p, void*) noexcept {
        try {
            if constexpr (!std::is_same_v<G, std::nullptr_t>) return PushResult(L, static_cast<const StaticPropertyImpl*>(p)->g());
            else return 0;
        } catch (...) {
            SetPendingFromGet(p->owner, p->name);
        }
        return -1;
    }
    static int SetFn(lua_State* L, const PropertyInfo* p, void*, int index) noexcept {
        try {
            if constexpr (!std::is_same_v<S, std::nullptr_t>) {
                using V = typename FirstOf<typename Callable<S>::Params>::Type;
                static_cast<const StaticPropertyImpl*>(p)->s(Arg<V>::Get(L, index));
            }
            return 0;
        } catch (...) {
            SetPendingFromSet(p->owner, p->name);
        }
        return -1;
    }
};

}  // namespace script::detail
