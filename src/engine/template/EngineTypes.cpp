/*
 * Fills the type registry with the two built-in transform types, binding template field names to
 * accessors or data members. RectTransform lists rotation and scale again through Transform's own
 * accessors, and has no "position" entry.
 */
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/template/TypeRegistry.h"

namespace engine {

void TypeRegistry::RegisterEngineTypes() {
    // Makes repeated calls harmless. It is set before the registrations run, so a nested call
    // would return at once as well.
    static bool done = false;
    if (done) return;
    done = true;
    // Template "transform": local values.
    RegisterBuiltIn<Transform>("Transform")
        .Property("position", &Transform::GetLocalPosition, &Transform::SetLocalPosition)
        .Property("rotation", &Transform::GetLocalRotation, &Transform::SetLocalRotation)
        .Property("scale", &Transform::GetLocalScale, &Transform::SetLocalScale);
    // Template "rectTransform": the anchoring replaces the local position.
    RegisterBuiltIn<RectTransform>("RectTransform")
        .Property("rotation", &Transform::GetLocalRotation, &Transform::SetLocalRotation)
        .Property("scale", &Transform::GetLocalScale, &Transform::SetLocalScale)
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace engine
