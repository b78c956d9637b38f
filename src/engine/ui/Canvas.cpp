/*
 * Tracks the enabled canvases and fits root canvases to their surface. Enabling hooks the canvas
 * update and the renderer before joining the list; the parent walk decides root status afresh on
 * every call, so reparenting needs no bookkeeping. Scale changes, enabling and the canvas update
 * all end in UpdateRootRect, which leaves nested canvases alone.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/RectTransform.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/render/UiRenderer.h"

namespace engine {
namespace {

std::vector<ObjectRef<Canvas>>& Enabled() {
    // Never freed, so canvases disabled during process exit still find a valid list.
    static auto* list = new std::vector<ObjectRef<Canvas>>();
    return *list;
}

Canvas* ParentCanvas(const Canvas* c) {
    Transform* t = c->GetTransform();
    // Starts at the parent, so a second canvas on the same object is not counted, and disabled
    // canvases are passed over.
    for (Transform* p = t ? t->GetParent() : nullptr; p; p = p->GetParent()) {
        for (Canvas* pc : p->GetGameObject()->GetComponents<Canvas>())
            if (pc->IsActiveAndEnabled()) return pc;
    }
    return nullptr;
}

}  // namespace

bool Canvas::IsRootCanvas() const { return ParentCanvas(this) == nullptr; }

Canvas* Canvas::GetRootCanvas() {
    Canvas* c = this;
    while (Canvas* p = ParentCanvas(c)) c = p;
    return c;
}

int Canvas::GetEffectiveSortingOrder() const {
    const Canvas* c = this;
    while (!c->overrideSorting) {
        Canvas* p = ParentCanvas(c);
        if (!p) break;
        c = p;
    }
    return c->sortingOrder;
}

void Canvas::SetScaleFactor(float f) {
    // The negated test refuses NaN as well as zero and negatives, which keeps the division in
    // UpdateRootRect valid.
    if (!(f > 0)) return;
    _scaleFactor = f;
    UpdateRootRect();
}

Camera* Canvas::GetRenderCamera() const {
    if (renderMode != RenderMode::ScreenSpaceCamera) return nullptr;
    return worldCamera.Get();
}

Vector2 Canvas::SurfaceSize() const {
    if (Camera* cam = GetRenderCamera()) {
        Rect r = cam->GetPixelRect();
        return {r.width, r.height};
    }
    return RectTransform::GetScreenSize();
}

void Canvas::UpdateRootRect() {
    if (!IsActiveAndEnabled() || !IsRootCanvas()) return;
    const Vector2 screen = SurfaceSize();
    // An active scaler overrides the factor SetScaleFactor has just stored.
    if (CanvasScaler* s = GetGameObject()->GetComponent<CanvasScaler>(); s && s->IsActiveAndEnabled())
        _scaleFactor = s->ComputeScaleFactor(screen);
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    rt->anchorMin = Vector2(0, 0);
    rt->anchorMax = Vector2(0, 0);
    rt->pivot = Vector2(0.5f, 0.5f);
    // Size times scale covers the surface again: 1920x1080 at factor 2 gives a 960x540 rect,
    // centred on (960, 540) and scaled by 2.
    rt->anchoredPosition = screen * 0.5f;
    rt->sizeDelta = screen / _scaleFactor;
    rt->SetLocalScale(Vector3(_scaleFactor, _scaleFactor, _scaleFactor));
    rt->SetLocalRotation(Quaternion());
}

void Canvas::ForceUpdateCanvases() { CanvasUpdateRegistry::ForceUpdate(); }

Event<>& Canvas::WillRenderCanvases() { return CanvasUpdateRegistry::WillRenderCanvases(); }

std::vector<Canvas*> Canvas::ActiveCanvases() {
    std::vector<Canvas*> out;
    auto& list = Enabled();
    std::erase_if(list, [](const ObjectRef<Canvas>& r) { return !r.Get(); });
    for (const auto& r : list) out.push_back(r.Get());
    return out;
}

void Canvas::OnEnable() {
    CanvasUpdateRegistry::EnsureHooked();
    UiRenderer::Install();
    Enabled().push_back(ObjectRef<Canvas>(this));
    UpdateRootRect();
}

void Canvas::OnDisable() {
    ObjectRef<Canvas> me(this);
    std::erase_if(Enabled(), [&](const ObjectRef<Canvas>& r) { return r == me || !r.Get(); });
}

}  // namespace engine
