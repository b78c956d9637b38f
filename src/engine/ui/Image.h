#pragma once
// Image: a sprite on a canvas.
//
// The drawn sprite is overrideSprite when set, else sprite; without either the image is a
// plain coloured quad (white texture, or the material's _MainTex). Types:
//   Simple  one quad over the rect (shrunk to the sprite's aspect with preserveAspect);
//   Sliced  nine quads: the sprite's borders keep their size (in canvas units: pixels / the
//           image's pixels per unit; shrunk together when the rect is smaller), the centre
//           and edges stretch; fillCenter false leaves the centre out. Without borders, Simple.
//   Tiled   the sprite repeated at its native size from the rect's lower-left corner, the
//           last row and column cut (texture coordinates cut with them); at most 4096 tiles,
//           beyond which the tile grows so the count fits.
//   Filled  the part of the quad given by fillAmount: Horizontal and Vertical cut the quad
//           (fillOrigin 0 = left/bottom, 1 = right/top); the radial methods build a fan
//           around the centre, clockwise from the top when fillClockwise.
// Preferred size: the sprite's rect in pixels times (canvas reference ppu / sprite ppu).
// A raycast is valid everywhere unless alphaHitTestMinimumThreshold > 0, in which case the
// sprite pixel under the point must have at least that alpha.
// Ownership: shares its sprites and material. Threading: main thread only.
#include <memory>

#include "engine/asset/Sprite.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/MaskableGraphic.h"

namespace engine {

class Image : public MaskableGraphic, public ILayoutElement {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

    // Serialized; setters mark the image dirty.
    std::shared_ptr<Sprite> sprite;
    std::shared_ptr<Sprite> overrideSprite;
    Type type = Type::Simple;
    bool preserveAspect = false;
    bool fillCenter = true;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1;
    bool fillClockwise = true;
    int fillOrigin = 0;
    float alphaHitTestMinimumThreshold = 0;

    Image() = default;
    const char* TypeName() const override { return "Image"; }

    void SetSprite(std::shared_ptr<Sprite> s);
    void SetOverrideSprite(std::shared_ptr<Sprite> s);
    // overrideSprite when set, else sprite.
    const std::shared_ptr<Sprite>& GetActiveSprite() const { return overrideSprite ? overrideSprite : sprite; }
    void SetType(Type t);
    void SetPreserveAspect(bool p);
    void SetFillMethod(FillMethod m);
    void SetFillAmount(float amount);  // clamped to [0, 1]
    void SetFillClockwise(bool c);
    void SetFillOrigin(int origin);
    // Sets sizeDelta to the preferred size.
    void SetNativeSize();
    float PixelsPerUnit() const;

    std::shared_ptr<Texture2D> GetMainTexture() const override;
    bool IsRaycastLocationValid(Vector2 screenPoint) const override;

    float MinWidth() const override { return 0; }
    float PreferredWidth() const override;
    float FlexibleWidth() const override { return -1; }
    float MinHeight() const override { return 0; }
    float PreferredHeight() const override;
    float FlexibleHeight() const override { return -1; }
    int LayoutPriority() const override { return 0; }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    Rect _DrawingRect() const;
    void _GenerateFilled(VertexHelper& vh, const Rect& r, const Rect& uv) const;
    void _GenerateSliced(VertexHelper& vh, const Rect& r, const Rect& uv) const;
    void _GenerateTiled(VertexHelper& vh, const Rect& r, const Rect& uv) const;
};

}  // namespace engine
