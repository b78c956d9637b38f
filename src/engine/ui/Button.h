#pragma once
// Button: fires onClick when clicked through the event system (left button, interactable,
// active) or when Press() is called (tests, scripts, submit).
// Ownership: owned by its GameObject. Threading: main thread only.
#include "engine/ui/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    Event<> onClick;

    Button() = default;
    const char* TypeName() const override { return "Button"; }

    // Invokes onClick when the button is active and interactable; returns whether it did.
    bool Press();

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
};

}  // namespace engine
