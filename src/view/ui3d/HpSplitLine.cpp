/*
 * Builds a mesh of evenly spaced vertical lines over a bar. UpdateSegments turns the bar's value
 * into a line count and a spacing, while the texture and width setters govern how wide a line is.
 * Accepted changes only mark the graphic dirty; OnPopulateMesh later reads the stored values and
 * emits the quads.
 */
#include "view/ui3d/HpSplitLine.h"

#include "engine/core/RectTransform.h"
#include "engine/platform/Log.h"
#include "engine/ui/VertexHelper.h"

namespace host {

HpSplitLine::HpSplitLine() { useLegacyMeshGeneration = false; }

void HpSplitLine::SetTexture(std::shared_ptr<engine::Texture2D> t) {
    if (t == m_Texture) return;
    m_Texture = std::move(t);
    if (m_Texture) m_ImageWidth = static_cast<float>(m_Texture->Width());
    SetVerticesDirty();
    SetMaterialDirty();
}

void HpSplitLine::SetImageWidth(float width) {
    m_ImageWidth = width;
    SetVerticesDirty();
}

std::shared_ptr<engine::Texture2D> HpSplitLine::GetMainTexture() const {
    return m_Texture ? m_Texture : engine::MaskableGraphic::GetMainTexture();
}

void HpSplitLine::UpdateSegments(int width, int segmentWidth) {
    if (segmentWidth <= 0) {
        engine::Log::Errorf("HpSplitLine.UpdateSegments on '{}': the segment width {} is not above 0; the lines stay",
                            GetGameObject()->name, segmentWidth);
        return;
    }
    // A width of 1000 in segments of 300 gives 3 lines; on a bar 200 units wide they stand 60
    // apart, at 60, 120 and 180, and the remainder of 100 gets no line of its own.
    _count = width / segmentWidth;
    const engine::RectTransform* rt = GetRectTransform();
    const float barWidth = rt ? rt->sizeDelta.x : 0.0f;
    // The casts matter: integer division would make the ratio 0 for a segment smaller than the
    // whole width.
    _distance = barWidth * (static_cast<float>(segmentWidth) / static_cast<float>(width));
    SetVerticesDirty();
}

void HpSplitLine::OnPopulateMesh(engine::VertexHelper& vh) {
    vh.Clear();
    const std::shared_ptr<engine::Texture2D> tex = GetMainTexture();
    if (!tex) return;
    const engine::Rect rect = GetPixelAdjustedRect();
    const engine::Color32 color = GetColor().ToColor32();
    // A width below one segment gives a count of 0; the mesh was cleared above, so nothing is
    // drawn.
    if (_count <= 0) return;
    const engine::Vector2 texel = tex->TexelSize();
    const float u = static_cast<float>(tex->Width()) * texel.x;
    const float v = static_cast<float>(tex->Height()) * texel.y;
    const float y0 = rect.y;
    const float y1 = rect.y + rect.height;
    for (int i = 1; i <= _count; ++i) {
        const float x0 = rect.x + static_cast<float>(i) * _distance;
        const float x1 = x0 + m_ImageWidth;
        // Read before the vertices are added. The second line gets k = 4 and the triangles (4, 5,
        // 6) and (6, 7, 4).
        const int k = vh.currentVertCount();
        vh.AddVert(engine::Vector3(x0, y0, 0), color, engine::Vector2(0, 0));
        vh.AddVert(engine::Vector3(x0, y1, 0), color, engine::Vector2(0, v));
        vh.AddVert(engine::Vector3(x1, y1, 0), color, engine::Vector2(u, v));
        vh.AddVert(engine::Vector3(x1, y0, 0), color, engine::Vector2(u, 0));
        vh.AddTriangle(k, k + 1, k + 2);
        vh.AddTriangle(k + 2, k + 3, k);
    }
}

}  // namespace host
