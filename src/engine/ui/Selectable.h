#pragma once
// Selectable: the base of interactive controls. It tracks the pointer (inside, pressed) and
// the selection, derives a visual state and applies the transition to its target graphic:
// ColorTint cross-fades the target's renderer colour to the state's colour (times
// colorMultiplier) over fadeDuration of unscaled time; SpriteSwap shows the state's sprite
// on a target Image; Animation keeps the trigger names as data (nothing plays them here).
// A control is interactable when its own flag is on and every canvas group above allows
// interaction. Pressing a control selects it in the current event system.
// Ownership: owned by its GameObject. Threading: main thread only.
#include <memory>
#include <string>

#include "engine/asset/Sprite.h"
#include "engine/core/ObjectRef.h"
#include "engine/math/Color.h"
#include "engine/template/FieldTable.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
    static void DescribeFields(FieldBuilder<ColorBlock, ColorBlock>& f) {
        f.Field("normalColor", &ColorBlock::normalColor).Field("highlightedColor", &ColorBlock::highlightedColor)
            .Field("pressedColor", &ColorBlock::pressedColor).Field("selectedColor", &ColorBlock::selectedColor)
            .Field("disabledColor", &ColorBlock::disabledColor).Field("colorMultiplier", &ColorBlock::colorMultiplier)
            .Field("fadeDuration", &ColorBlock::fadeDuration);
    }
};

struct SpriteState {
    std::shared_ptr<Sprite> highlightedSprite, pressedSprite, selectedSprite, disabledSprite;
    static void DescribeFields(FieldBuilder<SpriteState, SpriteState>& f) {
        f.Field("highlightedSprite", &SpriteState::highlightedSprite).Field("pressedSprite", &SpriteState::pressedSprite)
            .Field("selectedSprite", &SpriteState::selectedSprite).Field("disabledSprite", &SpriteState::disabledSprite);
    }
};

struct AnimationTriggers {
    std::string normalTrigger = "Normal", highlightedTrigger = "Highlighted", pressedTrigger = "Pressed",
                selectedTrigger = "Selected", disabledTrigger = "Disabled";
    static void DescribeFields(FieldBuilder<AnimationTriggers, AnimationTriggers>& f) {
        f.Field("normalTrigger", &AnimationTriggers::normalTrigger)
            .Field("highlightedTrigger", &AnimationTriggers::highlightedTrigger)
            .Field("pressedTrigger", &AnimationTriggers::pressedTrigger)
            .Field("selectedTrigger", &AnimationTriggers::selectedTrigger)
            .Field("disabledTrigger", &AnimationTriggers::disabledTrigger);
    }
};

class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
    enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

    // Serialized.
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;
    AnimationTriggers animationTriggers;
    ObjectRef<Graphic> targetGraphic;

    const char* TypeName() const override { return "Selectable"; }

    bool GetInteractable() const { return _interactable; }
    void SetInteractable(bool on);
    // Own flag and canvas groups.
    virtual bool IsInteractable() const;
    SelectionState CurrentSelectionState() const;
    bool IsPointerInside() const { return _pointerInside; }
    bool IsPointerDown() const { return _pointerDown; }
    bool HasSelection() const { return _hasSelection; }
    // Selects this control in the current event system.
    virtual void Select();
    // The last trigger the Animation transition asked for.
    const std::string& LastTrigger() const { return _lastTrigger; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

protected:
    Selectable() = default;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Applies the transition for a state; instant skips the fade.
    virtual void DoStateTransition(SelectionState state, bool instant);
    void EvaluateAndTransition(bool instant = false);

private:
    friend class UiTypes;
    bool _interactable = true;
    bool _pointerInside = false;
    bool _pointerDown = false;
    bool _hasSelection = false;
    std::string _lastTrigger;
};

}  // namespace engine
