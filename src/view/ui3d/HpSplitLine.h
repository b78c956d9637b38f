#pragma once
// HpSplitLine: the divider lines of a segmented hit-point bar, as a UI graphic with its own
// mesh: one thin textured quad every `distance` units, `count` of them, the first one
// `distance` from the rect's left edge, each spanning the rect's full height.
//
// UpdateSegments(width, segmentWidth) divides a bar worth `width` (say the maximum hit points)
// into segments of `segmentWidth`: width / segmentWidth lines (integer division), spaced over
// the rect's size-delta width so that with a whole number of segments the last line sits on
// the right edge. Each line is ImageWidth units wide; setting a texture makes it the texture's
// width in pixels. The lines draw with `mainTexture`: the line texture, else the material's main
// texture, else the toolkit's white texture, in the graphic's colour.
//
// Mesh: per line i (1..count), x0 = rect.x + i * distance, x1 = x0 + ImageWidth, vertices
// (x0, yMin) uv (0, 0), (x0, yMax) uv (0, 1), (x1, yMax) uv (1, 1), (x1, yMin) uv (1, 0), and
// triangles (k, k+1, k+2), (k+2, k+3, k) with k the line's first vertex.
//
// A segmentWidth of 0 or less changes nothing and logs an error. Setting the texture to null
// keeps the width and draws with the fallback texture.
// Ownership: a component; shares its texture. Main thread only.
#include <memory>

#include "engine/asset/Texture2D.h"
#include "engine/ui/MaskableGraphic.h"

namespace host {

class HpSplitLine : public engine::MaskableGraphic {
public:
    HpSplitLine();
    const char* TypeName() const override { return "HpSplitLine"; }

    const std::shared_ptr<engine::Texture2D>& GetTexture() const { return m_Texture; }
    // A different texture sets ImageWidth to its width and rebuilds mesh and material.
    void SetTexture(std::shared_ptr<engine::Texture2D> t);
    float GetImageWidth() const { return m_ImageWidth; }
    void SetImageWidth(float width);
    std::shared_ptr<engine::Texture2D> GetMainTexture() const override;

    void UpdateSegments(int width, int segmentWidth);
    int GetCount() const { return _count; }
    float GetDistance() const { return _distance; }

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;

private:
    friend void RegisterPresentationTypes();
    // Serialized under these names.
    std::shared_ptr<engine::Texture2D> m_Texture;
    float m_ImageWidth = 3;
    int _count = 2;
    float _distance = 5;
};

}  // namespace host
