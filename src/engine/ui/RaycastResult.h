#pragma once
// RaycastResult: one object under a screen point, as a raycaster found it. Results sort nearest
// first: higher sorting order, then higher depth (drawn later), then shorter distance.
#include "engine/core/GameObject.h"
#include "engine/core/ObjectRef.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class GraphicRaycaster;

struct RaycastResult {
    ObjectRef<GameObject> gameObject;
    GraphicRaycaster* module = nullptr;
    float distance = 0;
    int index = 0;           // position in the raycaster's own list
    int depth = 0;           // draw order within the root canvas
    int sortingOrder = 0;    // the canvas's effective sorting order
    int sortingLayer = 0;
    Vector3 worldPosition;
    Vector3 worldNormal;
    Vector2 screenPosition;

    bool IsValid() const { return gameObject.Get() != nullptr; }
    GameObject* GetGameObject() const { return gameObject.Get(); }
    void Clear() { *this = RaycastResult{}; }
};

}  // namespace engine
