#pragma once
// Toggle: an on/off control. onValueChanged fires only when the value really changes (and not
// for SetIsOnWithoutNotify). A click (or Press) flips it. In a ToggleGroup switching one on
// switches the others off; switching the last one off is refused unless the group allows it.
// The graphic (the checkmark) fades to alpha 1 when on and 0 when off.
// Ownership: owned by its GameObject; the group is a handle. Threading: main thread only.
#include "engine/core/ObjectRef.h"
#include "engine/ui/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    enum class ToggleTransition { None = 0, Fade = 1 };

    // Serialized.
    ToggleTransition toggleTransition = ToggleTransition::Fade;
    ObjectRef<Graphic> graphic;
    Event<bool> onValueChanged;

    Toggle() = default;
    const char* TypeName() const override { return "Toggle"; }

    bool GetIsOn() const { return _isOn; }
    void SetIsOn(bool on) { _Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { _Set(on, false); }
    ToggleGroup* GetGroup() const { return _group.Get(); }
    void SetGroup(ToggleGroup* group);
    // Flips the value when active and interactable; returns whether it did.
    bool Press();

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UiTypes;
    friend class ToggleGroup;
    void _Set(bool on, bool notify);
    void _PlayEffect(bool instant);

    bool _isOn = false;
    ObjectRef<ToggleGroup> _group;
};

}  // namespace engine
