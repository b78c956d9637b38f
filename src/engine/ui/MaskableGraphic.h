#pragma once
// MaskableGraphic: a Graphic that masks above it may clip. There is no drawing, so masking is
// state only: the maskable flag and the cull-state event a clipper would fire.
// Ownership: owned by its GameObject. Threading: main thread only.
#include "engine/ui/Event.h"
#include "engine/ui/Graphic.h"

namespace engine {

class MaskableGraphic : public Graphic {
public:
    // Serialized.
    bool maskable = true;
    Event<bool> onCullStateChanged;

    const char* TypeName() const override { return "MaskableGraphic"; }
    bool IsMaskable() const { return maskable; }
    void SetMaskable(bool m) {
        if (m == maskable) return;
        maskable = m;
        SetMaterialDirty();
    }

protected:
    MaskableGraphic() = default;
};

}  // namespace engine
