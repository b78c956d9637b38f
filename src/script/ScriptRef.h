#pragma once
// Lua-free handles on script values, for host code outside src/script/ (sockets, HTTP
// handlers, voice) that keeps script tables and functions.
//
// ScriptTable and ScriptFunction hold a registry reference into one Lua runtime. They are cheap
// to copy (shared ownership of the reference; the last copy releases it). Once their runtime is
// closed they are invalid: IsValid() is false and every call returns Status::Invalid without
// touching Lua. Calls never throw: a script error is logged (exception level, with the Lua
// traceback) and reported as Status::Failed.
//
// Calls come in two styles: Call(name, args...) is method style (the table is passed first, as
// in "Update"(table, dt)); CallPlain(name, args...) passes the arguments alone. A name that does
// not hold a function is not called (Status::Missing).
//
// A component calls the same name again and again (its "Update", its "onrecv"), so a table
// handle remembers where the last name it called led: the function, and whether it is the
// table's own field or came through the table's metatable. The next call with that name checks
// only that this still holds (the same own field; or still no own field and the same
// metatable) before calling; otherwise it looks the name up again. A function replaced in the
// table, a field that now shadows an inherited one, or a new metatable is seen at once; a
// function replaced inside a class table that the metatable leads to (Class.Update = f) is seen
// once the handle calls another name, is copied from a fresh lookup, or the runtime closes.
//
// Threading: main thread only, including copying and destroying the handles.
#include <array>
#include <concepts>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace engine {
class Object;
}

namespace script {

class ScriptValue;
struct ScriptResult;
class LuaRuntime;

// Raised by typed callback adapters when the script function fails; carries the traceback.
class ScriptError : public std::runtime_error {
public:
    explicit ScriptError(const std::string& message, std::string traceback = {})
        : std::runtime_error(message), _traceback(std::move(traceback)) {}
    const std::string& Traceback() const { return _traceback; }

private:
    std::string _traceback;
};

namespace detail {
// One registry reference in runtime `runtimeId`; released (if that runtime still lives) when the
// last handle goes away.
struct RefHandle {
    std::uint32_t runtimeId = 0;
    int ref = -1;
    // Where a table handle's last called name led (above): next to the reference, as a
    // component calls through it every frame. The name; references of the function and of the
    // name's string (the runtime's shared one); the metatable it came through (null: the table's
    // own field) and a reference that keeps that metatable alive, so its address is never another's.
    std::string methodName;
    int methodFn = -1;
    int methodNameRef = -1;
    int methodMetatableRef = -1;
    const void* methodMetatable = nullptr;
    // The runtime found for runtimeId, good while no runtime has closed since (`closingsSeen`
    // against LuaRuntime::Closings()), so that a call does not search the open runtimes.
    LuaRuntime* runtime = nullptr;
    std::uint64_t closingsSeen = ~std::uint64_t{0};
    RefHandle(std::uint32_t id, int r);
    ~RefHandle();
    RefHandle(const RefHandle&) = delete;
    RefHandle& operator=(const RefHandle&) = delete;
};
using RefPtr = std::shared_ptr<RefHandle>;
}  // namespace detail

class ScriptFunction {
public:
    ScriptFunction() = default;
    explicit ScriptFunction(detail::RefPtr ref) : _ref(std::move(ref)) {}

    // True while the runtime that made it is open.
    bool IsValid() const;
    template <class... A>
    ScriptResult Call(A&&... args) const;
    ScriptResult CallValues(std::span<const ScriptValue> args) const;
    void Reset() { _ref.reset(); }
    // The same Lua value (both invalid counts as the same).
    bool SameAs(const ScriptFunction& other) const;

    const detail::RefPtr& Handle() const { return _ref; }

private:
    detail::RefPtr _ref;
};

class ScriptTable {
public:
    ScriptTable() = default;
    explicit ScriptTable(detail::RefPtr ref) : _ref(std::move(ref)) {}

    bool IsValid() const;
    // table[name](table, args...)
    template <class... A>
    ScriptResult Call(std::string_view name, A&&... args) const;
    // table[name](args...)
    template <class... A>
    ScriptResult CallPlain(std::string_view name, A&&... args) const;
    ScriptResult CallValues(std::string_view name, bool methodStyle, std::span<const ScriptValue> args) const;
    bool HasFunction(std::string_view name) const;
    ScriptFunction GetFunction(std::string_view name) const;

    // Field access honours metatables (__index, __newindex); errors are logged and give nil/false.
    ScriptValue Get(std::string_view key) const;
    ScriptValue Get(std::int64_t index) const;
    bool Set(std::string_view key, const ScriptValue& value) const;
    bool Set(std::int64_t index, const ScriptValue& value) const;

    void Reset() { _ref.reset(); }
    bool SameAs(const ScriptTable& other) const;

    const detail::RefPtr& Handle() const { return _ref; }

private:
    detail::RefPtr _ref;
};

// A value crossing between scripts and host code. Integers and floats stay apart as in Lua 5.3;
// strings are byte strings; objects are engine objects (a destroyed one arrives as nil).
class ScriptValue {
public:
    enum class Type { Nil, Bool, Int, Number, String, Object, Table, Function };

    ScriptValue() = default;
    ScriptValue(std::nullptr_t) {}
    ScriptValue(bool b) : _v(b) {}
    template <std::integral I>
        requires(!std::same_as<I, bool>)
    ScriptValue(I i) : _v(static_cast<std::int64_t>(i)) {}
    template <std::floating_point F>
    ScriptValue(F f) : _v(static_cast<double>(f)) {}
    ScriptValue(const char* s) { if (s) _v = std::string(s); }
    ScriptValue(std::string s) : _v(std::move(s)) {}
    ScriptValue(std::string_view s) : _v(std::string(s)) {}
    template <class T>
        requires std::is_base_of_v<engine::Object, T>
    ScriptValue(T* o) { if (o) _v = static_cast<engine::Object*>(o); }
    ScriptValue(ScriptTable t) { if (t.Handle()) _v = std::move(t); }
    ScriptValue(ScriptFunction f) { if (f.Handle()) _v = std::move(f); }

    Type GetType() const { return static_cast<Type>(_v.index()); }
    bool IsNil() const { return _v.index() == 0; }
    // Lua truthiness: everything but nil and false.
    bool Truthy() const { return !IsNil() && !(GetType() == Type::Bool && std::get<bool>(_v) == false); }
    bool AsBool(bool fallback = false) const { return GetType() == Type::Bool ? std::get<bool>(_v) : fallback; }
    // Integers, and floats with an integral value.
    std::int64_t AsInt(std::int64_t fallback = 0) const;
    // Integers and floats.
    double AsNumber(double fallback = 0) const;
    // Empty unless a string.
    const std::string& AsString() const;
    engine::Object* AsObject() const { return GetType() == Type::Object ? std::get<engine::Object*>(_v) : nullptr; }
    ScriptTable AsTable() const { return GetType() == Type::Table ? std::get<ScriptTable>(_v) : ScriptTable(); }
    ScriptFunction AsFunction() const { return GetType() == Type::Function ? std::get<ScriptFunction>(_v) : ScriptFunction(); }
    // The reference of a table or function value, else null (no copy of the handle).
    const detail::RefPtr* Handle() const {
        if (auto* t = std::get_if<ScriptTable>(&_v)) return &t->Handle();
        if (auto* f = std::get_if<ScriptFunction>(&_v)) return &f->Handle();
        return nullptr;
    }

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, engine::Object*, ScriptTable, ScriptFunction> _v;
};

struct ScriptResult {
    enum class Status { Ok, Missing, Invalid, Failed };
    Status status = Status::Invalid;
    ScriptValue value;  // the first result of a successful call

    bool Ok() const { return status == Status::Ok; }
    explicit operator bool() const { return Ok(); }
};

template <class... A>
ScriptResult ScriptFunction::Call(A&&... args) const {
    std::array<ScriptValue, sizeof...(A)> argv{ScriptValue(std::forward<A>(args))...};
    return CallValues(argv);
}

template <class... A>
ScriptResult ScriptTable::Call(std::string_view name, A&&... args) const {
    std::array<ScriptValue, sizeof...(A)> argv{ScriptValue(std::forward<A>(args))...};
    return CallValues(name, true, argv);
}

template <class... A>
ScriptResult ScriptTable::CallPlain(std::string_view name, A&&... args) const {
    std::array<ScriptValue, sizeof...(A)> argv{ScriptValue(std::forward<A>(args))...};
    return CallValues(name, false, argv);
}

}  // namespace script
