#pragma once
// InheritChildrenSize: a layout element whose size is the sum of its direct children's
// preferred sizes, per axis on request (calcWidth, calcHeight). In the layout input pass of an
// axis it adds up the children's preferred sizes as LayoutUtility reports them, sizes its own
// rect to that along the axis (the other axis stays) and reports it as its preferred size.
// An axis that is not calculated reports the size the rect had when the component was made.
// Minimum and flexible sizes are 0, the priority 0.
// Ownership: owned by its GameObject. Threading: main thread only.
#include "engine/core/ObjectRef.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/UIBehaviour.h"

namespace host {

class InheritChildrenSize : public engine::UIBehaviour, public engine::ILayoutElement {
public:
    // Serialized.
    bool m_CalcWidth = false;
    bool m_CalcHeight = false;

    engine::ObjectRef<engine::RectTransform> rect;
    float m_Width = 0;
    float m_Height = 0;

    InheritChildrenSize() = default;
    const char* TypeName() const override { return "InheritChildrenSize"; }

    bool GetCalcWidth() const { return m_CalcWidth; }
    // Stores the flag; while active, marks the layout for rebuild.
    void SetCalcWidth(bool v);
    bool GetCalcHeight() const { return m_CalcHeight; }
    void SetCalcHeight(bool v);

    void CalculateLayoutInputHorizontal() override { _Inherit(0); }
    void CalculateLayoutInputVertical() override { _Inherit(1); }
    float MinWidth() const override { return 0; }
    float PreferredWidth() const override { return m_Width; }
    float FlexibleWidth() const override { return 0; }
    float MinHeight() const override { return 0; }
    float PreferredHeight() const override { return m_Height; }
    float FlexibleHeight() const override { return 0; }
    int LayoutPriority() const override { return 0; }

protected:
    void Awake() override;

private:
    void _Inherit(int axis);
    void _MarkDirty();
};

}  // namespace host
