#pragma once
// HorizontalOrVerticalLayoutGroup: children in a row or a column, `spacing` apart.
//
// Along the main axis the children get sizes between their min and preferred sizes (lerped
// by how much room there is), plus a share of any surplus in proportion to their flexible
// sizes; with no flexible child the run is placed by childAlignment. Across, each child gets
// the inner size clamped to [min, flexible ? full : preferred] and is aligned. Without
// childControlWidth/Height a child keeps its size on that axis (min = preferred = its size);
// childForceExpand makes every child at least flexible 1 on that axis. childScale uses the
// children's local scale in the sizes. reverseArrangement lays the children out last first.
// Ownership: owned by its GameObject. Threading: main thread only.
#include <cstdint>
#include <vector>

#include "engine/ui/LayoutGroup.h"

namespace engine {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    const char* TypeName() const override { return "HorizontalOrVerticalLayoutGroup"; }

    float GetSpacing() const { return _spacing; }
    void SetSpacing(float s) { _SetValue(_spacing, s); }
    bool GetChildForceExpandWidth() const { return _childForceExpandWidth; }
    void SetChildForceExpandWidth(bool v) { _SetValue(_childForceExpandWidth, v); }
    bool GetChildForceExpandHeight() const { return _childForceExpandHeight; }
    void SetChildForceExpandHeight(bool v) { _SetValue(_childForceExpandHeight, v); }
    bool GetChildControlWidth() const { return _childControlWidth; }
    void SetChildControlWidth(bool v) { _SetValue(_childControlWidth, v); }
    bool GetChildControlHeight() const { return _childControlHeight; }
    void SetChildControlHeight(bool v) { _SetValue(_childControlHeight, v); }
    bool GetChildScaleWidth() const { return _childScaleWidth; }
    void SetChildScaleWidth(bool v) { _SetValue(_childScaleWidth, v); }
    bool GetChildScaleHeight() const { return _childScaleHeight; }
    void SetChildScaleHeight(bool v) { _SetValue(_childScaleHeight, v); }
    bool GetReverseArrangement() const { return _reverseArrangement; }
    void SetReverseArrangement(bool v) { _SetValue(_reverseArrangement, v); }

protected:
    HorizontalOrVerticalLayoutGroup() = default;
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

    friend class UiTypes;
    float _spacing = 0;
    bool _childForceExpandWidth = true;
    bool _childForceExpandHeight = true;
    bool _childControlWidth = true;
    bool _childControlHeight = true;
    bool _childScaleWidth = false;
    bool _childScaleHeight = false;
    bool _reverseArrangement = false;

private:
    template <class T>
    void _SetValue(T& field, T v) {
        if (field == v) return;
        field = v;
        SetDirty();
    }
    void _GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min, float& preferred,
                        float& flexible) const;

    // The child sizes CalcAlongAxis gathered, per axis, kept for the controller pass of the
    // same input stretch (LayoutRebuilder::InputStretch); each child's sizes are otherwise
    // read again, as they would be on any call outside a rebuild.
    struct ChildSizes {
        float min, preferred, flexible;
    };
    std::vector<ChildSizes> _sizes[2];
    std::uint64_t _sizesStretch[2] = {0, 0};
};

}  // namespace engine
