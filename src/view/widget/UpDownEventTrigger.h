#pragma once
// UpDownEventTrigger: relays a control's pointer down and up to two callbacks and drives its
// press animation. Down: the animator's integer "Go" becomes 1, then onDown runs; up: "Go"
// becomes 2, then onUp runs; disabling the component also sets "Go" to 2, so a control left
// while pressed does not stay pressed. The animator is the one on the same object, taken
// before the first frame (none: only the callbacks run).
// Get(go) gives the component of `go`, adding one when it has none.
// Ownership: owned by its GameObject. Threading: main thread only.
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/world/anim/Animator.h"

namespace host {

class UpDownEventTrigger : public engine::UIBehaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    using VoidDelegate = std::function<void(engine::PointerEventData*)>;

    VoidDelegate onDown;
    VoidDelegate onUp;
    engine::ObjectRef<engine::Animator> animator;

    UpDownEventTrigger() = default;
    const char* TypeName() const override { return "UpDownEventTrigger"; }

    static UpDownEventTrigger* Get(engine::GameObject& go);

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

protected:
    void Start() override;
    void OnDisable() override;
};

// The press animation's parameter, shared by the pointer relays: 1 while pressed, 2 released.
void SetPressState(engine::Animator* animator, int state);

}  // namespace host
