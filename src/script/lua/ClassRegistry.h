#pragma once
// ClassRegistry: the script-visible classes of one runtime and the userdata of its objects.
//
// Each class has an instance metatable whose __index/__newindex look names up in one members
// table (methods as functions, properties as PropertyInfo light userdata), a class table for
// static functions, and a statics table for static properties. Members of the base class are
// copied into a derived class's tables when it is created, so a lookup never walks a chain;
// bases therefore register, complete, before the classes derived from them. A class may add an
// indexer (o[k]); it is tried only after the members lookup misses, so members cost the same.
//
// Objects: one userdata per live engine object, kept in a weak-valued cache keyed by the
// object's slot, so pushing an object twice gives the same userdata (identity and == hold) and
// pushing an object that scripts already hold allocates nothing. A userdata outlives its object
// safely: it holds an ObjectRef, and any member access on a destroyed object raises a script
// error naming the class and the member. The global IsNull(o) is true for nil and destroyed
// objects. Objects created by a script constructor that returns ownership are deleted when
// their userdata is collected (or the runtime closes); objects pushed with a shared owner are
// held by their userdata until it is collected.
//
// Ownership: owned by LuaRuntime; binding objects added with Keep() live as long as the runtime.
// Threading: main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "script/lua/ClassInfo.h"

namespace script {

namespace detail {
struct Kept {
    virtual ~Kept() = default;
};

// A property as stored in a members or statics table. get/set return the number of values
// pushed, or -1 with a pending error (see RaisePending). `self` is the engine::Object* for
// object classes, the payload for value types and null for static properties.
struct PropertyInfo : Kept {
    using Getter = int (*)(lua_State*, const PropertyInfo*, void* self);
    using Setter = int (*)(lua_State*, const PropertyInfo*, void* self, int valueIndex);
    std::string owner;
    std::string name;
    Getter get = nullptr;
    Setter set = nullptr;
};

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, long long>> values;
    int typeId = 0;  // the C++ enumeration's type id, when the registration named one
};

}  // namespace detail

class ClassRegistry {
public:
    explicit ClassRegistry(lua_State* L);
    ~ClassRegistry();
    ClassRegistry(const ClassRegistry&) = delete;
    ClassRegistry& operator=(const ClassRegistry&) = delete;

    // Creates the tables of a class and publishes its class table as a global, or inside its
    // outer class for a dotted name. Throws std::logic_error when the type or the name is taken.
    detail::ClassInfo& Create(std::string name, int typeId, const detail::ClassInfo* base,
                              detail::ClassKind kind, std::size_t valueSize = 0,
                              std::size_t valueOffset = 0);
    const detail::ClassInfo* Find(int typeId) const {
        return typeId > 0 && static_cast<std::size_t>(typeId) < _byTypeId.size() ? _byTypeId[typeId] : nullptr;
    }
    const detail::ClassInfo* FindByName(std::string_view name) const;
    std::size_t ClassCount() const { return _classes.size(); }
    // Every class and enumeration, in registration order (bases before derived classes).
    const std::vector<std::unique_ptr<detail::ClassInfo>>& Classes() const { return _classes; }
    const std::vector<detail::EnumInfo>& Enums() const { return _enums; }
    // The enumeration registered for a C++ enum type id, or null.
    const detail::EnumInfo* FindEnum(int typeId) const;

    // Pushes the userdata of `o` (nil for null) on L, this state or one of its threads. The
    // class is the registered class of o's dynamic type, else `fallback`; throws
    // std::runtime_error when neither is registered. `owned`: a new object whose ownership
    // passes to the script side.
    void PushObject(lua_State* L, engine::Object* o, const detail::ClassInfo* fallback, bool owned = false);
    void PushObject(engine::Object* o, const detail::ClassInfo* fallback, bool owned = false) {
        PushObject(_L, o, fallback, owned);
    }
    // Pushes the userdata of a shared_ptr-owned object; the userdata holds a share of it for as
    // long as it lives, so the object stays alive while scripts hold it.
    void PushShared(lua_State* L, std::shared_ptr<engine::Object> o, const detail::ClassInfo* fallback);

    // An enumeration: a table of named integers, global or nested like a class. `typeId`, the
    // type id of the C++ enum it stands for (0: none), lets parameters of that type name it.
    void RegisterEnum(const std::string& name, const std::vector<std::pair<std::string, long long>>& values,
                      int typeId = 0);
    // The same for the C++ enumeration E: parameters and results of type E are described by it.
    template <class E>
        requires std::is_enum_v<E>
    void RegisterEnum(const std::string& name, const std::vector<std::pair<std::string, long long>>& values) {
        RegisterEnum(name, values, detail::TypeIdOf<E>());
    }

    // Keeps a binding object alive for the life of the runtime.
    template <class B, class... A>
    B* Keep(A&&... args) {
        auto p = std::make_unique<B>(std::forward<A>(args)...);
        B* raw = p.get();
        _kept.push_back(std::move(p));
        return raw;
    }

private:
    // Sets the table on top of the stack as global or nested `name`; pops it.
    void Publish(const std::string& name);

    lua_State* _L;
    int _cacheRef = -1;
    std::vector<std::unique_ptr<detail::ClassInfo>> _classes;
    std::unordered_map<std::string_view, detail::ClassInfo*> _byName;  // views of ClassInfo::name
    std::vector<detail::ClassInfo*> _byTypeId;
    std::vector<detail::EnumInfo> _enums;
    std::vector<std::unique_ptr<detail::Kept>> _kept;
};

}  // namespace script
