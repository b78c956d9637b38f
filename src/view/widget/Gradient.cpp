/*
 * Tints a mesh by vertex height. The setters and enable changes only mark the graphic's vertices
 * dirty; the colours are worked out in ModifyMesh.
 */
#include "view/widget/Gradient.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/VertexHelper.h"

namespace host {

void Gradient::SetColorTop(engine::Color c) {
    colorTop = c;
    _Dirty();
}

void Gradient::SetColorBottom(engine::Color c) {
    colorBottom = c;
    _Dirty();
}

void Gradient::_Dirty() {
    if (engine::GameObject* go = GetGameObject())
        if (auto* graphic = go->GetComponent<engine::Graphic>()) graphic->SetVerticesDirty();
}

void Gradient::ModifyMesh(engine::VertexHelper& vh) {
    const int n = vh.currentVertCount();
    // Returning on an empty mesh also protects the GetVertex(0) read below.
    if (n == 0 || !IsActive()) return;
    float bottom = vh.GetVertex(0).position.y, top = bottom;
    for (int i = 1; i < n; ++i) {
        bottom = std::min(bottom, vh.GetVertex(i).position.y);
        top = std::max(top, vh.GetVertex(i).position.y);
    }
    const float height = top - bottom;
    for (int i = 0; i < n; ++i) {
        engine::UIVertex v = vh.GetVertex(i);
        // With y running from 10 to 30, a vertex at 15 gets t = 0.25. A flat mesh has no height to
        // divide by and takes colorBottom throughout.
        const float t = height > 0 ? (v.position.y - bottom) / height : 0;
        v.color = (engine::Color::FromColor32(v.color) * engine::Color::Lerp(colorBottom, colorTop, t)).ToColor32();
        vh.SetVertex(i, v);
    }
}

}  // namespace host
