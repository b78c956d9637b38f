#pragma once
// TypeRegistry: the component types that templates, scenes and scripts can name, each with its
// serialized fields. A type registers once, at start-up:
//
//     TypeRegistry::Register<Button>("Button")
//         .Field("interactable", &Button::interactable)
//         .Field("target", &Button::target);
//
// The same table loads templates (unknown types or fields are errors naming the file and the
// field), lets the build tool validate templates, copies fields on Instantiate (references into
// the copied hierarchy remapped, assets shared) and gives scripts field access by name.
// Registering a name again replaces its entry (earlier TypeInfo pointers stay valid).
//
// Transform and RectTransform are registered by RegisterEngineTypes() without a factory: every
// GameObject has one, and templates give them as "transform" / "rectTransform", never in
// "components". Threading: main thread only.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/template/RecordTraits.h"
#include "engine/template/TypeInfo.h"

namespace engine {

class TypeRegistry {
public:
    // Registers T under `name`, with a factory when T is default-constructible and not abstract.
    template <class T>
    static TypeBuilder<T> Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T>, "only components are registered types");
        TypeInfo::Factory factory;
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            factory = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        TypeInfo& info = Add(std::make_unique<TypeInfo>(
            std::move(name), typeid(T), std::move(factory),
            [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }));
        return TypeBuilder<T>(info, &FindByType);
    }
    // Registers T without a factory (the engine creates such components itself).
    template <class T>
    static TypeBuilder<T> RegisterBuiltIn(std::string name) {
        TypeInfo& info = Add(std::make_unique<TypeInfo>(
            std::move(name), typeid(T), TypeInfo::Factory{},
            [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }));
        return TypeBuilder<T>(info, &FindByType);
    }

    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* FindByType(std::type_index type);
    // The entry of c's exact class, or of its nearest registered base; null when none.
    static const TypeInfo* Of(const Component& c);
    // Every registered type, sorted by name.
    static std::vector<const TypeInfo*> All();

    // Field access by name for scripts and tools. GetField gives nullopt for an unknown field;
    // SetField throws FieldError for an unknown field or a value of the wrong kind.
    static std::optional<FieldValue> GetField(const Component& c, std::string_view field);
    static void SetField(Component& c, std::string_view field, const FieldValue& value);

    // Registers the core's own types (Transform, RectTransform). Idempotent.
    static void RegisterEngineTypes();

private:
    static TypeInfo& Add(std::unique_ptr<TypeInfo> info);
};

}  // namespace engine
