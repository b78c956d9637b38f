/*
 * Turns JSON references into live objects, components and assets. The object or asset itself is
 * found by the FieldLoadContext; the code here checks the JSON's members first, so a misspelled
 * key is an error instead of being ignored. A component reference takes two steps: ObjectFromJson
 * finds the object, then ComponentFor searches it using the same JSON.
 */
#include "engine/template/RefTraits.h"

#include "engine/template/TypeRegistry.h"

namespace engine::field_detail {

// Null means the key is absent. A key that is present with a JSON null throws like any other
// non-string.
static const std::string* StringMember(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end()) return nullptr;
    if (!it->is_string()) throw FieldError(fmt::format("'{}' must be a string, got {}", key, Describe(*it)));
    return &it->get_ref<const std::string&>();
}

GameObject* ObjectFromJson(const nlohmann::json& j, FieldLoadContext& ctx) {
    if (j.is_null()) return nullptr;
    if (!j.is_object())
        throw FieldError("expected an object reference {\"path\": ...} or null, got " + Describe(j));
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "path" && it.key() != "component")
            throw FieldError(fmt::format("unknown member '{}' in an object reference", it.key()));
    const std::string* path = StringMember(j, "path");
    // Only a missing path is refused: "" is valid and means the root.
    if (!path) throw FieldError("an object reference needs a \"path\"");
    return ctx.ResolveObject(*path);
}

Component* ComponentFor(GameObject* go, const nlohmann::json& j, const std::type_index& type,
                        bool (*isA)(Component*)) {
    const std::string* wanted = StringMember(j, "component");
    const TypeInfo* named = nullptr;
    if (wanted) {
        named = TypeRegistry::Find(*wanted);
        if (!named) throw FieldError(fmt::format("unknown component type '{}'", *wanted));
    }
    for (Component* c : go->Components()) {
        if (!isA(c)) continue;
        // Both tests must pass, because the caller casts the result to the field's type without a
        // check. A named type narrows the search but cannot widen it.
        if (named && !named->IsInstance(*c)) continue;
        return c;
    }
    std::string typeName = wanted ? *wanted : RegisteredNameOf(type);
    if (typeName.empty()) typeName = "the field's type";
    // The "that is a" part appears only when the named type differs from the field's registered
    // type: "Button" in a "Graphic" field gives "has no component Button that is a Graphic".
    throw FieldError(fmt::format("object '{}' has no component {}{}", go->name, typeName,
                                 wanted && !RegisteredNameOf(type).empty() && *wanted != RegisteredNameOf(type)
                                     ? " that is a " + RegisteredNameOf(type)
                                     : ""));
}

AssetPtr AssetFromJson(const nlohmann::json& j, FieldLoadContext& ctx) {
    if (j.is_null()) return nullptr;
    if (!j.is_object())
        throw FieldError("expected an asset reference {\"asset\": ..., \"bundle\": ...} or null, got " + Describe(j));
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "asset" && it.key() != "bundle")
            throw FieldError(fmt::format("unknown member '{}' in an asset reference", it.key()));
    const std::string* asset = StringMember(j, "asset");
    if (!asset || asset->empty()) throw FieldError("an asset reference needs an \"asset\" name");
    const std::string* bundle = StringMember(j, "bundle");
    // An empty bundle name stands for the bundle being loaded.
    return ctx.ResolveAsset(bundle ? *bundle : std::string_view{}, *asset);
}

std::string RegisteredNameOf(const std::type_index& type) {
    const TypeInfo* info = TypeRegistry::FindByType(type);
    return info ? info->Name() : std::string();
}

}  // namespace engine::field_detail
