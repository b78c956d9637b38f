/*
 * Gives maskable graphics a clip rectangle from the enabled masks around them and takes it back
 * once no mask reaches them. Masks enter a shared list when enabled and leave it when disabled.
 * Each clipping pass walks that list, collects the graphics it clips and compares them with the
 * previous pass's collection to find those to release. Both lists hold handles, so objects
 * destroyed between passes are skipped.
 */
#include "engine/ui/RectMask2D.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/InterfaceCast.h"
#include "engine/ui/MaskableGraphic.h"

namespace engine {
namespace {

RectMask2D* EnabledMask(const GameObject* go) {
    for (Component* c : go->Components())
        if (auto* m = As<RectMask2D>(c); m && m->IsActiveAndEnabled()) return m;
    return nullptr;
}

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    // The outer max keeps a disjoint result at zero size instead of a negative one: spans 0 to 10
    // and 20 to 30 give x0 = 20 and x1 = 20.
    const float x1 = std::max(x0, std::min(a.xMax(), b.xMax())), y1 = std::max(y0, std::min(a.yMax(), b.yMax()));
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

std::vector<ObjectRef<RectMask2D>>& Enabled() {
    static auto* list = new std::vector<ObjectRef<RectMask2D>>();
    return *list;
}

// Graphics a mask clipped in the last pass; those no pass reaches again are released.
std::vector<ObjectRef<MaskableGraphic>>& Clipped() {
    static auto* list = new std::vector<ObjectRef<MaskableGraphic>>();
    return *list;
}

// Clips every maskable graphic of the live subtree; a child carrying its own mask is the
// root of that mask's pass instead.
void ClipSubtree(GameObject* go, const Rect& clip, std::vector<ObjectRef<MaskableGraphic>>& out) {
    for (Component* c : go->Components()) {
        auto* g = As<MaskableGraphic>(c);
        if (!g || !g->IsActiveAndEnabled() || !g->IsMaskable()) continue;
        const RectTransform* rt = g->GetRectTransform();
        const bool culled = !rt || !RectMask2D::WorldRect(rt).Overlaps(clip);
        g->SetClipRect(true, clip, culled);
        // Culled graphics are recorded too; otherwise the release step would take them for
        // graphics that left the mask and would unclip them.
        out.push_back(ObjectRef<MaskableGraphic>(g));
    }
    for (Transform* t : go->GetTransform()->Children()) {
        GameObject* child = t->GetGameObject();
        // A child with its own enabled mask is in the shared list and gets a tighter rectangle
        // from its own pass, so descending here would clip its graphics twice.
        if (!child->IsActiveSelf() || EnabledMask(child)) continue;
        ClipSubtree(child, clip, out);
    }
}

}  // namespace

Rect RectMask2D::WorldRect(const RectTransform* rect) {
    Vector3 corners[4];
    rect->GetWorldCorners(corners);
    float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
    for (const Vector3& p : corners) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

Rect RectMask2D::GetClipRect() const {
    const RectTransform* own = GetRectTransform();
    Rect clip = own ? WorldRect(own) : Rect();
    for (const Transform* t = GetTransform()->GetParent(); t; t = t->GetParent())
        if (RectMask2D* m = EnabledMask(t->GetGameObject()))
            if (const RectTransform* rt = m->GetRectTransform()) clip = Intersect(clip, WorldRect(rt));
    return clip;
}

bool RectMask2D::IsRaycastLocationValid(Vector2 screenPoint) const {
    const RectTransform* rt = GetRectTransform();
    if (!rt) return true;
    return WorldRect(rt).Contains(screenPoint);
}

void RectMask2D::PerformClipping() {
    std::vector<ObjectRef<MaskableGraphic>> now;
    auto& masks = Enabled();
    std::erase_if(masks, [](const ObjectRef<RectMask2D>& r) { return !r.Get(); });
    // The loop runs over a copy, so a mask enabled or disabled while clipping cannot invalidate
    // the iteration.
    const std::vector<ObjectRef<RectMask2D>> snapshot = masks;
    for (const auto& ref : snapshot)
        if (RectMask2D* m = ref.Get(); m && m->IsActiveAndEnabled()) ClipSubtree(m->GetGameObject(), m->GetClipRect(), now);
    auto bySlot = [](const ObjectRef<MaskableGraphic>& a, const ObjectRef<MaskableGraphic>& b) {
        // Comparing the generation after the slot tells a new object in a reused slot from the
        // destroyed one that held it before.
        return a.RawSlot() != b.RawSlot() ? a.RawSlot() < b.RawSlot() : a.RawGeneration() < b.RawGeneration();
    };
    std::sort(now.begin(), now.end(), bySlot);
    for (const auto& ref : Clipped())
        if (MaskableGraphic* g = ref.Get(); g && !std::binary_search(now.begin(), now.end(), ref, bySlot))
            g->SetClipRect(false, Rect(), false);
    // This pass's graphics become the set that the next pass checks for release.
    Clipped().swap(now);
}

void RectMask2D::OnEnable() { Enabled().push_back(ObjectRef<RectMask2D>(this)); }

void RectMask2D::OnDisable() {
    ObjectRef<RectMask2D> me(this);
    std::erase_if(Enabled(), [&](const ObjectRef<RectMask2D>& r) { return r == me || !r.Get(); });
}

}  // namespace engine
