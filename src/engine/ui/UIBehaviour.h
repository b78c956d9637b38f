#pragma once
// UIBehaviour: the base of the UI toolkit's components. It adds the rect transform accessor
// and IsActive (enabled on a live object) that every control needs.
//
// Ownership: like every Component, owned by its GameObject. Threading: main thread only.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"

namespace engine {

class UIBehaviour : public Component {
public:
    const char* TypeName() const override { return "UIBehaviour"; }
    // The object's RectTransform, or null when it has a plain Transform.
    RectTransform* GetRectTransform() const {
        GameObject* go = GetGameObject();
        return go ? go->GetRectTransform() : nullptr;
    }
    // Enabled, on an active object in a scene, and not destroyed.
    virtual bool IsActive() const { return IsActiveAndEnabled(); }

protected:
    UIBehaviour() = default;
};

}  // namespace engine
