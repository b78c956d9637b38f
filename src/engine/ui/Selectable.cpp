/*
 * Pointer and selection events set flags, and EvaluateAndTransition turns those flags into one
 * visual state that DoStateTransition applies to the target graphic. Pressing also asks the
 * current event system to select this object; the selected flag itself changes only in OnSelect,
 * OnDeselect and OnDisable. Enabling applies the current state without a fade, and disabling
 * clears the flags and returns to Normal.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

void Selectable::SetInteractable(bool on) {
    if (on == _interactable) return;
    _interactable = on;
    if (!on) {
        // Clears the selection only when this object holds it, so disabling one control leaves
        // another's selection alone.
        if (EventSystem* es = EventSystem::current(); es && es->GetCurrentSelectedGameObject() == GetGameObject())
            es->SetSelectedGameObject(nullptr);
    }
    EvaluateAndTransition();
}

bool Selectable::IsInteractable() const {
    return _interactable && CanvasGroup::GroupsAllowInteraction(GetGameObject());
}

Selectable::SelectionState Selectable::CurrentSelectionState() const {
    // The order is the priority: a control that is pressed, selected and under the pointer shows
    // Pressed, and one that is not interactable shows Disabled whatever its flags say.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (_pointerDown) return SelectionState::Pressed;
    if (_hasSelection) return SelectionState::Selected;
    if (_pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Select() {
    EventSystem* es = EventSystem::current();
    // A request made while a selection change is running is dropped, not queued.
    if (!es || es->IsSelectionInProgress()) return;
    es->SetSelectedGameObject(GetGameObject());
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    if (IsInteractable()) Select();
    // Recorded even when not interactable, so a control that is enabled while still held down
    // shows Pressed at once.
    _pointerDown = true;
    EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    _pointerDown = false;
    EvaluateAndTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    _pointerInside = true;
    EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
    _pointerInside = false;
    EvaluateAndTransition();
}

void Selectable::OnSelect(BaseEventData&) {
    _hasSelection = true;
    EvaluateAndTransition();
}

void Selectable::OnDeselect(BaseEventData&) {
    _hasSelection = false;
    EvaluateAndTransition();
}

void Selectable::Awake() {
    // A target that is already assigned is kept; the object's own Graphic is only the fallback.
    if (targetGraphic.IsNull())
        if (GameObject* go = GetGameObject()) targetGraphic = go->GetComponent<Graphic>();
}

void Selectable::OnEnable() { EvaluateAndTransition(true); }

void Selectable::OnDisable() {
    _pointerInside = _pointerDown = _hasSelection = false;
    // Applied directly because EvaluateAndTransition returns early on an inactive control, which
    // would leave the old look in place.
    DoStateTransition(SelectionState::Normal, true);
}

void Selectable::EvaluateAndTransition(bool instant) {
    if (!IsActive()) return;
    DoStateTransition(CurrentSelectionState(), instant);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    Color tint = colors.normalColor;
    // Stays null for Normal, so SpriteSwap then passes the image a null override.
    std::shared_ptr<Sprite> sprite;
    const std::string* trigger = &animationTriggers.normalTrigger;
    switch (state) {
        case SelectionState::Normal: break;
        case SelectionState::Highlighted:
            tint = colors.highlightedColor;
            sprite = spriteState.highlightedSprite;
            trigger = &animationTriggers.highlightedTrigger;
            break;
        case SelectionState::Pressed:
            tint = colors.pressedColor;
            sprite = spriteState.pressedSprite;
            trigger = &animationTriggers.pressedTrigger;
            break;
        case SelectionState::Selected:
            tint = colors.selectedColor;
            sprite = spriteState.selectedSprite;
            trigger = &animationTriggers.selectedTrigger;
            break;
        case SelectionState::Disabled:
            tint = colors.disabledColor;
            sprite = spriteState.disabledSprite;
            trigger = &animationTriggers.disabledTrigger;
            break;
    }
    Graphic* target = targetGraphic.Get();
    // The instant flag matters only to ColorTint; the other transitions have no duration.
    switch (transition) {
        case Transition::None: break;
        case Transition::ColorTint:
            if (target)
                target->CrossFadeColor(tint * colors.colorMultiplier, instant ? 0.0f : colors.fadeDuration, true, true);
            break;
        case Transition::SpriteSwap:
            // The cast gives null both for a missing target and for a graphic that is not an
            // Image, so either is skipped.
            if (auto* image = dynamic_cast<Image*>(target)) image->SetOverrideSprite(sprite);
            break;
        case Transition::Animation: _lastTrigger = *trigger; break;
    }
}

}  // namespace engine
