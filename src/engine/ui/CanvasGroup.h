#pragma once
// CanvasGroup: alpha, interactivity and raycast blocking for a whole subtree. Groups combine
// up the parent chain (alpha multiplies, interactable and blocksRaycasts must all be true)
// until a group with ignoreParentGroups, which ends the walk.
// Ownership: owned by its GameObject. Threading: main thread only.
#include "engine/ui/UIBehaviour.h"

namespace engine {

class GameObject;

class CanvasGroup final : public UIBehaviour {
public:
    // Serialized.
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    CanvasGroup() = default;
    const char* TypeName() const override { return "CanvasGroup"; }

    float GetAlpha() const { return alpha; }
    void SetAlpha(float a);  // clamped to [0, 1]

    // Combined values for an object, over the enabled groups at and above it.
    static float GroupAlpha(const GameObject* go);
    static bool GroupsAllowInteraction(const GameObject* go);
    static bool GroupsAllowRaycasts(const GameObject* go);
};

}  // namespace engine
