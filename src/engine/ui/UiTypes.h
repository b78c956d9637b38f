#pragma once
// UiTypes: registers the UI toolkit's component types and their serialized fields with the
// TypeRegistry, so templates and scene files can carry them ("Button", "Text" with "text",
// "Image" with "sprite" and "color", ...) and scripts can reach fields by name. Field names
// are the lowerCamelCase names of the members. Idempotent; call once at start-up (the host's
// type registration does), after TypeRegistry::RegisterEngineTypes.
// Threading: main thread only.
namespace engine {

class UiTypes {
public:
    static void Register();
};

}  // namespace engine
