/*
 * Turns the reflected fields of a component type into script properties that share one getter and
 * one setter. BindSerializedFields walks the type's field table, makes a FieldProperty for each
 * field it can bind and stores its address in the class's members table. A later read goes through
 * GetField, which fetches a FieldValue and pushes it with PushElement or PushList. A write goes
 * through SetField, which builds a FieldValue with ToElement or ToList and then hands it to the
 * field. The conversions may throw; the two entry points turn that into a pending error and -1.
 */
#include "script/lua/FieldProperty.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/asset/AssetBundle.h"
#include "engine/core/GameObject.h"
#include "engine/template/TypeRegistry.h"
#include "script/lua/Binding.h"

namespace script::detail {
namespace {

using engine::FieldKind;
using engine::FieldValue;

// Carries the reflected field, so one getter and one setter can serve every field by downcasting
// their PropertyInfo. The pointer is borrowed from the type's field table, which has to outlive
// the binding.
struct FieldProperty : PropertyInfo {
    const engine::FieldInfo* field = nullptr;
};

// The void pointer was made from an engine::Object*, so it must go back to that type first; the
// second cast then applies whatever offset Component needs. Casting straight to Component would
// skip that adjustment.
const void* OwnerOf(void* self) {
    return static_cast<const engine::Component*>(static_cast<engine::Object*>(self));
}

bool IsValueKind(FieldKind k) {
    return k == FieldKind::Vector2 || k == FieldKind::Vector3 || k == FieldKind::Vector4 ||
           k == FieldKind::Quaternion || k == FieldKind::Color;
}

int ValueTypeIdOf(FieldKind k) {
    switch (k) {
        case FieldKind::Vector2: return TypeIdOf<engine::Vector2>();
        case FieldKind::Vector3: return TypeIdOf<engine::Vector3>();
        case FieldKind::Vector4: return TypeIdOf<engine::Vector4>();
        case FieldKind::Quaternion: return TypeIdOf<engine::Quaternion>();
        case FieldKind::Color: return TypeIdOf<engine::Color>();
        default: return 0;
    }
}

// A value kind counts only once its class is registered in this runtime, so Vector3 and its like
// must be registered before components that have such fields.
bool KindHasScriptForm(lua_State* L, FieldKind k) {
    if (IsValueKind(k)) return LuaRuntime::From(L).Classes().Find(ValueTypeIdOf(k)) != nullptr;
    return k != FieldKind::Record && k != FieldKind::List;
}

void PushElement(lua_State* L, const FieldValue& v, FieldKind kind);

void PushList(lua_State* L, const engine::FieldList& list, FieldKind elementKind) {
    lua_createtable(L, static_cast<int>(list.size()), 0);
    lua_Integer i = 0;
    for (const FieldValue& e : list) {
        PushElement(L, e, elementKind);
        lua_rawseti(L, -2, ++i);
    }
}

void PushElement(lua_State* L, const FieldValue& v, FieldKind kind) {
    ClassRegistry& reg = LuaRuntime::From(L).Classes();
    std::visit(
        [&](const auto& x) {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, std::monostate>) {
                lua_pushnil(L);
            } else if constexpr (std::is_same_v<X, engine::Object*>) {
                const ClassInfo* fallback = reg.Find(kind == FieldKind::GameObjectRef ? TypeIdOf<engine::GameObject>()
                                                                                      : TypeIdOf<engine::Component>());
                reg.PushObject(L, x, fallback);
            } else if constexpr (std::is_same_v<X, engine::AssetPtr>) {
                reg.PushShared(L, x, reg.Find(TypeIdOf<engine::Object>()));
            } else if constexpr (std::is_same_v<X, engine::FieldList>) {
                PushList(L, x, kind);
            } else if constexpr (std::is_same_v<X, engine::FieldRecord>) {
                throw std::runtime_error("records have no script form");
            } else {
                PushOne(L, x);
            }
        },
        static_cast<const engine::FieldVariant&>(v));
}

// The asset a script handle stands for, with the shared owner the field keeps.
engine::AssetPtr SharedAssetOf(lua_State* L, int index, engine::Asset* raw) {
    ObjectBox* b = ToObjectBox(L, index);
    if (b && b->keep.get() == raw) return std::static_pointer_cast<engine::Asset>(b->keep);
    for (const auto& bundle : engine::AssetBundle::GetAllLoaded()) {
        // The name only narrows the search: the pointer comparison below rejects a different asset
        // of the same name in another bundle.
        if (!bundle->Contains(raw->name)) continue;
        if (engine::AssetPtr found = bundle->LoadAsset(raw->name, raw->TypeName()); found.get() == raw) return found;
    }
    throw std::runtime_error("this " + std::string(raw->TypeName()) + " is not held by an open bundle");
}

FieldValue ToElement(lua_State* L, int index, FieldKind kind);

FieldValue ToList(lua_State* L, int index, FieldKind elementKind) {
    if (lua_type(L, index) != LUA_TTABLE) ThrowArgError(L, index, "table");
    // Each rawgeti below pushes a value, so a relative index such as -1 would stop pointing at the
    // table.
    index = lua_absindex(L, index);
    engine::FieldList out;
    lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, index));
    for (lua_Integer k = 1; k <= n; ++k) {
        lua_rawgeti(L, index, k);
        try {
            out.push_back(ToElement(L, lua_gettop(L), elementKind));
        } catch (const ArgError& e) {
            // Reports the list's own index, because the element's stack slot means nothing to the
            // caller. A bad second entry reads "element 2: " followed by the original problem, and
            // the destroyed flag is carried over.
            throw ArgError{index, "element " + std::to_string(k) + ": " + e.problem, e.destroyed};
        }
        lua_pop(L, 1);
    }
    return out;
}

FieldValue ToElement(lua_State* L, int index, FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool: return Arg<bool>::Get(L, index);
        case FieldKind::Int:
        case FieldKind::Enum: return Arg<int>::Get(L, index);
        case FieldKind::Float: return Arg<float>::Get(L, index);
        case FieldKind::String: return Arg<std::string>::Get(L, index);
        case FieldKind::Vector2: return Arg<engine::Vector2>::Get(L, index);
        case FieldKind::Vector3: return Arg<engine::Vector3>::Get(L, index);
        case FieldKind::Vector4: return Arg<engine::Vector4>::Get(L, index);
        case FieldKind::Quaternion: return Arg<engine::Quaternion>::Get(L, index);
        case FieldKind::Color: return Arg<engine::Color>::Get(L, index);
        case FieldKind::GameObjectRef: return static_cast<engine::Object*>(Arg<engine::GameObject*>::Get(L, index));
        case FieldKind::ComponentRef: return static_cast<engine::Object*>(Arg<engine::Component*>::Get(L, index));
        case FieldKind::AssetRef: {
            // No value clears the reference, and a null object does the same below; an object that
            // is not an asset is an error.
            if (IsNone(L, index)) return {};
            engine::Object* o = Arg<engine::Object*>::Get(L, index);
            auto* asset = dynamic_cast<engine::Asset*>(o);
            if (!o) return {};
            if (!asset) ThrowArgError(L, index, "asset");
            return SharedAssetOf(L, index, asset);
        }
        case FieldKind::List:
        case FieldKind::Record: break;
    }
    throw ArgError{index, "a value this field cannot take"};
}

// Runs beneath Lua's C frames, so no exception may leave it. Lists branch off here because
// PushList needs the element kind, not the field's own.
int GetField(lua_State* L, const PropertyInfo* p, void* self) noexcept {
    const engine::FieldInfo* f = static_cast<const FieldProperty*>(p)->field;
    try {
        FieldValue v = f->Get(OwnerOf(self));
        if (f->Kind() == FieldKind::List) {
            const engine::FieldList* list = v.As<engine::FieldList>();
            if (!list) throw std::runtime_error("field " + p->name + " holds no list");
            PushList(L, *list, f->ElementKind());
        } else {
            PushElement(L, v, f->Kind());
        }
        return 1;
    } catch (const std::exception& e) {
        SetPendingError(e.what());
    } catch (...) {
        SetPendingUnknown(p->owner, p->name);
    }
    return -1;
}

int SetField(lua_State* L, const PropertyInfo* p, void* self, int index) noexcept {
    const engine::FieldInfo* f = static_cast<const FieldProperty*>(p)->field;
    try {
        // The whole value is converted before Set runs, so a bad argument, even in the last
        // element of a list, leaves the component untouched.
        FieldValue v = f->Kind() == FieldKind::List ? ToList(L, index, f->ElementKind()) : ToElement(L, index, f->Kind());
        f->Set(const_cast<void*>(OwnerOf(self)), v);
        return 0;
    } catch (const ArgError& e) {
        SetPendingError(FormatSetError(p->owner, p->name, e));
    } catch (const std::exception& e) {
        SetPendingError("bad value for '" + p->owner + "." + p->name + "' (" + e.what() + ")");
    } catch (...) {
        SetPendingUnknown(p->owner, p->name);
    }
    return -1;
}

}  // namespace

// A list of Int has a script form, a list of Record or of List has none, and a list of Vector3
// depends on that class being registered.
bool FieldHasScriptForm(lua_State* L, const engine::FieldInfo& field) {
    if (field.Kind() == FieldKind::List)
        return field.ElementKind() != FieldKind::List && KindHasScriptForm(L, field.ElementKind());
    return KindHasScriptForm(L, field.Kind());
}

void BindSerializedFields(lua_State* L, ClassInfo& cls, const std::type_info& type,
                          std::initializer_list<const char*> except) {
    const engine::TypeInfo* info = engine::TypeRegistry::FindByType(type);
    // The table must belong to exactly this type; accepting another would bind that type's fields
    // to this class.
    if (!info || info->Type() != std::type_index(type))
        throw std::logic_error(cls.name + " has no reflection table of its own; register its type first");
    auto excepted = [&](const std::string& name) {
        return std::any_of(except.begin(), except.end(), [&](const char* e) { return name == e; });
    };
    // Members bound earlier win, so hand-written properties and methods must be registered before
    // this runs. Entries of other kinds do not block a field.
    auto bound = [&](const std::string& name) {
        return std::any_of(cls.members.begin(), cls.members.end(), [&](const MemberInfo& m) {
            return m.name == name && (m.kind == MemberKind::Property || m.kind == MemberKind::Method);
        });
    };
    // Collected over the whole loop so that one exception names every unsupported field.
    std::string missing;
    for (const auto& field : info->Table().Fields()) {
        const std::string& name = field->Name();
        if (excepted(name) || bound(name)) continue;
        if (!FieldHasScriptForm(L, *field)) {
            missing += (missing.empty() ? "" : ", ") + name + " (" + engine::FieldKindName(field->Kind()) + ")";
            continue;
        }
        // The members table stores only this address, so the record must stay in place until the
        // runtime ends; Keep gives it that lifetime.
        auto* p = LuaRuntime::From(L).Classes().Keep<FieldProperty>();
        p->owner = cls.name;
        p->name = name;
        p->field = field.get();
        p->get = &GetField;
        p->set = &SetField;
        lua_rawgeti(L, LUA_REGISTRYINDEX, cls.membersRef);
        lua_pushlstring(L, name.data(), name.size());
        lua_pushlightuserdata(L, p);
        lua_rawset(L, -3);
        lua_pop(L, 1);
        MemberInfo m;
        m.name = name;
        m.kind = MemberKind::Property;
        m.readable = true;
        m.writable = true;
        m.field = field.get();
        // The bound check reads this list live, so a second call for the same class skips what is
        // added here.
        cls.members.push_back(std::move(m));
    }
    if (!missing.empty())
        throw std::logic_error(cls.name + ": these serialized fields have no script form; bind them by hand before "
                               "SerializedFields() or name them in its exceptions: " + missing);
}

}  // namespace script::detail
