#pragma once
// ContentSizeFitter: sizes its own rect to its content, per axis: Unconstrained leaves it,
// MinSize / PreferredSize set the size (keeping the anchors) to what the layout system
// reports for the rect (LayoutUtility). It runs as a self controller in the layout rebuild;
// SetDirty (also called by the setters, enable and disable) queues that rebuild.
// Subclasses can change the fitting per axis (HandleSelfFittingAlongAxis).
// Ownership: owned by its GameObject. Threading: main thread only.
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class ContentSizeFitter : public UIBehaviour, public ILayoutSelfController {
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    ContentSizeFitter() = default;
    const char* TypeName() const override { return "ContentSizeFitter"; }

    FitMode GetHorizontalFit() const { return _horizontalFit; }
    void SetHorizontalFit(FitMode m);
    FitMode GetVerticalFit() const { return _verticalFit; }
    void SetVerticalFit(FitMode m);

    void SetLayoutHorizontal() override { HandleSelfFittingAlongAxis(0); }
    void SetLayoutVertical() override { HandleSelfFittingAlongAxis(1); }
    void SetDirty();

protected:
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    virtual void HandleSelfFittingAlongAxis(int axis);

    friend class UiTypes;
    FitMode _horizontalFit = FitMode::Unconstrained;
    FitMode _verticalFit = FitMode::Unconstrained;
};

}  // namespace engine
