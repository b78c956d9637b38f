/*
 * Draws one quad over the graphic's rectangle, with uvRect selecting the part of the texture
 * shown. The setters mark as dirty just what a real change affects, and the mesh is built from the
 * current fields.
 */
#include "engine/ui/RawImage.h"

namespace engine {

void RawImage::SetTexture(std::shared_ptr<Texture> t) {
    if (t == texture) return;
    texture = std::move(t);
    SetVerticesDirty();
    SetMaterialDirty();
}

void RawImage::SetUvRect(Rect r) {
    if (r == uvRect) return;
    uvRect = r;
    SetVerticesDirty();
}

void RawImage::SetNativeSize() {
    RectTransform* rt = GetRectTransform();
    if (!rt || !texture) return;
    // Joined anchors make sizeDelta the full size instead of an addition to the anchored span. A
    // 256 by 128 texture with a uvRect half as wide gives 128 by 128.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = Vector2(static_cast<float>(texture->Width()) * uvRect.width,
                            static_cast<float>(texture->Height()) * uvRect.height);
    SetAllDirty();
}

std::shared_ptr<Texture2D> RawImage::GetMainTexture() const {
    if (auto pixels = std::dynamic_pointer_cast<Texture2D>(texture)) return pixels;
    return Graphic::GetMainTexture();
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    const Rect r = GetPixelAdjustedRect();
    const Color32 c = GetColor().ToColor32();
    vh.AddVert(Vector3(r.xMin(), r.yMin(), 0), c, Vector2(uvRect.xMin(), uvRect.yMin()));
    vh.AddVert(Vector3(r.xMin(), r.yMax(), 0), c, Vector2(uvRect.xMin(), uvRect.yMax()));
    vh.AddVert(Vector3(r.xMax(), r.yMax(), 0), c, Vector2(uvRect.xMax(), uvRect.yMax()));
    vh.AddVert(Vector3(r.xMax(), r.yMin(), 0), c, Vector2(uvRect.xMax(), uvRect.yMin()));
    // Both triangles share the diagonal from bottom left to top right, so four vertices are
    // enough.
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

}  // namespace engine
