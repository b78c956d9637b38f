#pragma once
// MaskableGraphic: a Graphic that masks above it may clip. Masking is state the renderer and
// the raycaster act on: the maskable flag, the clip rect a RectMask2D above it gives (world space), and
// whether that clipper culled it because its rect lies wholly outside (the raycaster then
// skips it). onCullStateChanged fires on each change of the culled state.
// Ownership: owned by its GameObject. Threading: main thread only.
#include "engine/math/Rect.h"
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

    bool IsCulled() const { return _culled; }
    // Whether a RectMask2D clips this graphic, and to what (world space).
    bool HasClipRect() const { return _clipped; }
    Rect GetClipRect() const { return _clipRect; }
    // Set by the clipper above; false leaves the graphic unclipped and not culled.
    void SetClipRect(bool clipped, Rect worldRect, bool culled) {
        _clipped = clipped;
        _clipRect = worldRect;
        if (culled == _culled) return;
        _culled = culled;
        onCullStateChanged.Invoke(culled);
    }

protected:
    MaskableGraphic() = default;

private:
    Rect _clipRect;
    bool _clipped = false;
    bool _culled = false;
};

}  // namespace engine
