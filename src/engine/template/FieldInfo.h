#pragma once
// FieldInfo: one serialized field of a registered component or record type, the entry of the
// reflection table in TypeInfo. The same entry loads the field from template JSON, copies it
// when a hierarchy is instantiated (remapping references into the copy), and reads or writes it
// by name for scripts.
//
// `owner` is the Component* for fields of component types and the record itself for fields of
// record types; the entry knows which and casts. Main thread only.
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/template/FieldValue.h"

namespace engine {

class Component;
class GameObject;

// What kind of value a field holds; lists say so and name their element in elementKind.
enum class FieldKind {
    Bool, Int, Float, String, Vector2, Vector3, Vector4, Quaternion, Color, Enum,
    GameObjectRef, ComponentRef, AssetRef, List, Record
};
const char* FieldKindName(FieldKind kind);

// A bad field value: the message says what is wrong with the value; callers add where it was.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An asset reference that names nothing loadable. Loaders that tolerate missing assets (the
// runtime template loader) log it and leave the field empty; the build tool fails on it.
class MissingAssetError : public FieldError {
public:
    using FieldError::FieldError;
};

// Originals to copies during an instantiation (GameObjects and Components alike).
// References whose target is not in the map keep pointing at the original target.
class CloneMap {
public:
    void Reserve(std::size_t n) { _map.reserve(n); }
    void Add(const Object* original, Object* copy) { _map[original] = copy; }
    Object* Find(const Object* original) const {
        auto it = _map.find(original);
        return it == _map.end() ? nullptr : it->second;
    }
    Object* Remap(Object* target) const {
        Object* c = Find(target);
        return c ? c : target;
    }

private:
    std::unordered_map<const Object*, Object*> _map;
};

// How a field being loaded from JSON reaches the rest of the hierarchy and the assets.
class FieldLoadContext {
public:
    virtual ~FieldLoadContext() = default;
    // The object at `path` relative to the root being loaded ("" = the root); throws FieldError.
    virtual GameObject* ResolveObject(std::string_view path) = 0;
    // An asset by name, in `bundle` or (empty bundle) the bundle being loaded; throws
    // FieldError when it cannot be found. May return null where assets are only being checked
    // (the build tool validates references without loading them).
    virtual AssetPtr ResolveAsset(std::string_view bundle, std::string_view name) = 0;
};

class FieldInfo {
public:
    FieldInfo(std::string name, FieldKind kind) : _name(std::move(name)), _kind(kind) {}
    virtual ~FieldInfo() = default;

    const std::string& Name() const { return _name; }
    FieldKind Kind() const { return _kind; }
    // For lists, the kind of their elements; otherwise the field's kind.
    FieldKind ElementKind() const { return _elementKind; }
    // Component, record or asset type the field refers to or holds ("" when none applies).
    virtual std::string RefTypeName() const { return {}; }

    // Sets the field from its JSON value; throws FieldError.
    virtual void Load(void* owner, const nlohmann::json& value, FieldLoadContext& ctx) const = 0;
    // Copies the field from src to dst, remapping object references through `map`.
    virtual void Copy(const void* src, void* dst, const CloneMap& map) const = 0;
    virtual FieldValue Get(const void* owner) const = 0;
    // Throws FieldError when the value has the wrong kind or names a wrong object type.
    virtual void Set(void* owner, const FieldValue& value) const = 0;

    void SetElementKind(FieldKind k) { _elementKind = k; }

private:
    std::string _name;
    FieldKind _kind;
    FieldKind _elementKind = FieldKind::Bool;
};

// Enum values by name, for enum fields that JSON may give as text.
using EnumNames = std::vector<std::pair<std::string, int>>;

}  // namespace engine
