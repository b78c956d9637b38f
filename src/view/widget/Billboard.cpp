/*
 * Copies a camera's rotation onto the object's transform, in LateUpdate or whenever Face is
 * called.
 */
#include "view/widget/Billboard.h"

#include "engine/core/Transform.h"

namespace host {

void Billboard::Face() {
    engine::Camera* cam = target.Get() ? target.Get() : engine::Camera::GetMain();
    if (!cam || !cam->GetTransform()) return;
    GetTransform()->SetRotation(cam->GetTransform()->GetRotation());
}

}  // namespace host
