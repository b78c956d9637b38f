#pragma once
// VantlistVertical: the recycling list with items stacked downward (Vantlist has the contract).
// The content is anchored at its top (at its bottom with reverseDirection). A grid on the
// content must have a fixed column count; any other constraint is logged as an error on
// creation. Row size: the grid's cell height, else the cell's preferred height, plus spacing.
// Threading: main thread only.
#include "view/list/Vantlist.h"

namespace host {

class VantlistVertical : public Vantlist {
public:
    VantlistVertical() : Vantlist(-1) {}
    const char* TypeName() const override { return "VantlistVertical"; }

protected:
    void Awake() override;
    bool UpdateItems(const engine::Bounds& viewBounds, const engine::Bounds& contentBounds) override;
    engine::Vector2 GetVector(float size) const override { return {0, size}; }
};

}  // namespace host
