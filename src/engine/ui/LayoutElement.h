#pragma once
// LayoutElement: sizes set by hand that override (by priority, default 1) what other elements
// on the object report. Negative values mean "not set". ignoreLayout takes the object out of
// its parent's layout group. Setters mark the layout for rebuild.
// Ownership: owned by its GameObject. Threading: main thread only.
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class LayoutElement : public UIBehaviour, public ILayoutElement, public ILayoutIgnorer {
public:
    LayoutElement() = default;
    const char* TypeName() const override { return "LayoutElement"; }

    bool IgnoreLayout() const override { return _ignoreLayout; }
    bool GetIgnoreLayout() const { return _ignoreLayout; }
    void SetIgnoreLayout(bool v);
    float MinWidth() const override { return _minWidth; }
    float PreferredWidth() const override { return _preferredWidth; }
    float FlexibleWidth() const override { return _flexibleWidth; }
    float MinHeight() const override { return _minHeight; }
    float PreferredHeight() const override { return _preferredHeight; }
    float FlexibleHeight() const override { return _flexibleHeight; }
    int LayoutPriority() const override { return _layoutPriority; }
    float GetMinWidth() const { return _minWidth; }
    float GetPreferredWidth() const { return _preferredWidth; }
    float GetFlexibleWidth() const { return _flexibleWidth; }
    float GetMinHeight() const { return _minHeight; }
    float GetPreferredHeight() const { return _preferredHeight; }
    float GetFlexibleHeight() const { return _flexibleHeight; }
    int GetLayoutPriority() const { return _layoutPriority; }
    void SetMinWidth(float v) { _Set(_minWidth, v); }
    void SetPreferredWidth(float v) { _Set(_preferredWidth, v); }
    void SetFlexibleWidth(float v) { _Set(_flexibleWidth, v); }
    void SetMinHeight(float v) { _Set(_minHeight, v); }
    void SetPreferredHeight(float v) { _Set(_preferredHeight, v); }
    void SetFlexibleHeight(float v) { _Set(_flexibleHeight, v); }
    void SetLayoutPriority(int v);

protected:
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    void SetDirty();

private:
    void _Set(float& field, float v) {
        if (field == v) return;
        field = v;
        SetDirty();
    }
    bool _ignoreLayout = false;
    float _minWidth = -1, _minHeight = -1;
    float _preferredWidth = -1, _preferredHeight = -1;
    float _flexibleWidth = -1, _flexibleHeight = -1;
    int _layoutPriority = 1;
};

}  // namespace engine
