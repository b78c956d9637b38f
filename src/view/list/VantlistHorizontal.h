#pragma once
// VantlistHorizontal: the recycling list with items laid out rightward (Vantlist has the
// contract). The content is anchored at its left edge (at its right edge with
// reverseDirection). A grid on the content must have a fixed row count; any other constraint
// logs "[VantlistHorizontal] unsupported GridLayoutGroup constraint" on creation. Column size:
// the grid's cell width, else the cell's preferred width, plus spacing.
// Threading: main thread only.
#include "view/list/Vantlist.h"

namespace host {

class VantlistHorizontal : public Vantlist {
public:
    VantlistHorizontal() : Vantlist(1) {}
    const char* TypeName() const override { return "VantlistHorizontal"; }

protected:
    void Awake() override;
    bool UpdateItems(const engine::Bounds& viewBounds, const engine::Bounds& contentBounds) override;
    engine::Vector2 GetVector(float size) const override { return {-size, 0}; }
};

}  // namespace host
