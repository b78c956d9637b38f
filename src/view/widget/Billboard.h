#pragma once
// Billboard: keeps an object facing a camera (a name plate over a character): after the
// frame's updates its rotation becomes the camera's, so it lies in the camera's image plane,
// upright in the camera's view. The camera is `target`, or the main camera when none is set.
// Ownership: owned by its GameObject; the camera is a handle. Threading: main thread only.
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/world/render/Camera.h"

namespace host {

class Billboard : public engine::Component {
public:
    // Serialized.
    engine::ObjectRef<engine::Camera> target;

    Billboard() = default;
    const char* TypeName() const override { return "Billboard"; }

    // Turns the object now.
    void Face();

protected:
    void LateUpdate() override { Face(); }
};

}  // namespace host
