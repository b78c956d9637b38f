#pragma once
// FieldTraits for references: ObjectRef<GameObject>, ObjectRef<T> of a component type, and
// std::shared_ptr<T> of an asset type.
//
// JSON forms: an object reference is {"path": "Child/Inner"} (relative to the root being loaded,
// "" for the root itself) and, for component fields, optionally "component": "Button" to pick
// the component by registered type name (default: the first component of the field's type).
// An asset reference is {"asset": "click_btn01", "bundle": "sound_base.ab"} ("bundle" may be left
// out for the bundle being loaded). null leaves the reference empty.
//
// On instantiation object references into the copied hierarchy are remapped to the copies;
// asset references are shared.
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>

#include "engine/asset/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectRef.h"
#include "engine/template/FieldTraits.h"

namespace engine {

namespace field_detail {
// Finds the referenced object for a JSON object reference; throws FieldError.
GameObject* ObjectFromJson(const nlohmann::json& j, FieldLoadContext& ctx);
// The component of `go` that a reference of component type `type` picks: the one named by
// `componentName` (a registered type name) or else the first that is a `type`.
Component* ComponentFor(GameObject* go, const nlohmann::json& j, const std::type_index& type,
                        bool (*isA)(Component*));
AssetPtr AssetFromJson(const nlohmann::json& j, FieldLoadContext& ctx);
std::string RegisteredNameOf(const std::type_index& type);  // "" when unregistered
}  // namespace field_detail

template <> struct FieldTraits<ObjectRef<GameObject>> {
    static constexpr FieldKind kind = FieldKind::GameObjectRef;
    static void FromJson(const nlohmann::json& j, ObjectRef<GameObject>& out, FieldLoadContext& ctx, const FieldOptions&) {
        out = ObjectRef<GameObject>(field_detail::ObjectFromJson(j, ctx));
    }
    static void Copy(const ObjectRef<GameObject>& src, ObjectRef<GameObject>& dst, const CloneMap& map) {
        GameObject* t = src.Get();
        dst = t ? static_cast<GameObject*>(map.Remap(t)) : nullptr;
    }
    static FieldValue ToValue(const ObjectRef<GameObject>& v, const FieldOptions&) {
        return static_cast<Object*>(v.Get());
    }
    static void FromValue(const FieldValue& v, ObjectRef<GameObject>& out, const FieldOptions&) {
        if (v.Is<std::monostate>()) { out = nullptr; return; }
        Object* const* o = v.As<Object*>();
        if (!o) field_detail::WrongValue(v, "GameObject");
        GameObject* go = dynamic_cast<GameObject*>(*o);
        if (*o && !go) throw FieldError("expected a GameObject, got a " + std::string((*o)->TypeName()));
        out = go;
    }
    static std::string RefTypeName() { return "GameObject"; }
};

template <class T>
struct FieldTraits<ObjectRef<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static constexpr FieldKind kind = FieldKind::ComponentRef;
    static bool IsA(Component* c) { return dynamic_cast<T*>(c) != nullptr; }
    static void FromJson(const nlohmann::json& j, ObjectRef<T>& out, FieldLoadContext& ctx, const FieldOptions&) {
        GameObject* go = field_detail::ObjectFromJson(j, ctx);
        out = go ? static_cast<T*>(field_detail::ComponentFor(go, j, typeid(T), &IsA)) : nullptr;
    }
    static void Copy(const ObjectRef<T>& src, ObjectRef<T>& dst, const CloneMap& map) {
        T* t = src.Get();
        dst = t ? static_cast<T*>(map.Remap(t)) : nullptr;  // a T maps to its copy, a T
    }
    static FieldValue ToValue(const ObjectRef<T>& v, const FieldOptions&) { return static_cast<Object*>(v.Get()); }
    static void FromValue(const FieldValue& v, ObjectRef<T>& out, const FieldOptions&) {
        if (v.Is<std::monostate>()) { out = nullptr; return; }
        Object* const* o = v.As<Object*>();
        if (!o) field_detail::WrongValue(v, "component");
        if (!*o) { out = nullptr; return; }
        T* t = dynamic_cast<T*>(*o);
        if (!t) throw FieldError(fmt::format("expected a {}, got a {}", RefTypeName(), (*o)->TypeName()));
        out = t;
    }
    static std::string RefTypeName() {
        std::string n = field_detail::RegisteredNameOf(typeid(T));
        return n.empty() ? "component" : n;
    }
};

template <class T>
struct FieldTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static constexpr FieldKind kind = FieldKind::AssetRef;
    static void FromJson(const nlohmann::json& j, std::shared_ptr<T>& out, FieldLoadContext& ctx, const FieldOptions&) {
        AssetPtr a = field_detail::AssetFromJson(j, ctx);
        if (!a) { out = nullptr; return; }
        out = std::dynamic_pointer_cast<T>(a);
        if (!out)
            throw FieldError(fmt::format("asset '{}' is a {}, which this field cannot hold", a->name, a->TypeName()));
    }
    static FieldValue ToValue(const std::shared_ptr<T>& v, const FieldOptions&) { return AssetPtr(v); }
    static void FromValue(const FieldValue& v, std::shared_ptr<T>& out, const FieldOptions&) {
        if (v.Is<std::monostate>()) { out = nullptr; return; }
        const AssetPtr* a = v.As<AssetPtr>();
        if (!a) field_detail::WrongValue(v, "asset");
        if (!*a) { out = nullptr; return; }
        auto t = std::dynamic_pointer_cast<T>(*a);
        if (!t) throw FieldError(fmt::format("asset '{}' is a {}, which this field cannot hold", (*a)->name, (*a)->TypeName()));
        out = std::move(t);
    }
};

}  // namespace engine
