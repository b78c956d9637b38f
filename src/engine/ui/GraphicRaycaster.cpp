/*
 * Raycast numbers the enabled graphics under the root canvas in hierarchy order, filters them down
 * to those of its own canvas that accept the point, and appends the hits topmost first. The
 * numbering is redone on each call and stored in the graphics, and because it spans the whole root
 * canvas, raycasters on nested canvases produce comparable depths. OnEnable and OnDisable keep a
 * shared list of raycasters, which All reads.
 */
#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/MaskableGraphic.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {
namespace {

std::vector<ObjectRef<GraphicRaycaster>>& Enabled() {
    // Allocated once and never freed, so the list stays usable while other statics are destroyed
    // at exit.
    static auto* list = new std::vector<ObjectRef<GraphicRaycaster>>();
    return *list;
}

// Pre-order over active objects; every enabled graphic gets the next depth.
void AssignDepths(GameObject* go, int& next, std::vector<Graphic*>& out) {
    // Cuts off the whole subtree; graphics in it keep whatever depth they had before.
    if (!go->IsActiveInHierarchy()) return;
    for (Component* c : go->Components())
        if (auto* g = dynamic_cast<Graphic*>(c); g && g->IsActiveAndEnabled()) {
            g->SetDepth(next++);
            out.push_back(g);
        }
    for (Transform* t : go->GetTransform()->Children()) AssignDepths(t->GetGameObject(), next, out);
}

}  // namespace

Canvas* GraphicRaycaster::GetCanvas() const {
    GameObject* go = GetGameObject();
    return go ? go->GetComponent<Canvas>() : nullptr;
}

int GraphicRaycaster::SortOrderPriority() const {
    Canvas* c = GetCanvas();
    return c ? c->GetEffectiveSortingOrder() : 0;
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    Canvas* canvas = GetCanvas();
    if (!canvas || !canvas->IsActiveAndEnabled()) return;
    Canvas* root = canvas->GetRootCanvas();
    std::vector<Graphic*> graphics;
    int depth = 0;
    AssignDepths(root->GetGameObject(), depth, graphics);

    const Vector2 point = eventData.position;
    const int order = canvas->GetEffectiveSortingOrder();
    std::vector<Graphic*> hits;
    for (Graphic* g : graphics) {
        // A graphic under a nested enabled canvas is left to that canvas's raycaster.
        if (!g->raycastTarget || g->GetCanvas() != canvas) continue;
        if (auto* m = dynamic_cast<MaskableGraphic*>(g); m && m->IsCulled()) continue;
        RectTransform* rt = g->GetRectTransform();
        if (!rt || !RectTransformUtility::RectangleContainsScreenPoint(rt, point)) continue;
        if (ignoreReversedGraphics) {
            Vector3 forward = rt->GetRotation() * Vector3(0, 0, 1);
            // Turned 180 degrees about y, the forward vector becomes (0, 0, -1) and the graphic is
            // skipped; exactly edge-on (z = 0) is skipped too.
            if (forward.z <= 0) continue;
        }
        // The walk up the parents runs only for graphics that passed the tests above.
        if (!g->Raycast(point)) continue;
        hits.push_back(g);
    }
    // Highest depth first: hits at depths 2, 7 and 5 come out as 7, 5, 2 with indices 0, 1, 2. The
    // index restarts at 0 on each call, even if results already holds entries.
    std::stable_sort(hits.begin(), hits.end(), [](Graphic* a, Graphic* b) { return a->GetDepth() > b->GetDepth(); });
    int index = 0;
    for (Graphic* g : hits) {
        RaycastResult r;
        r.gameObject = g->GetGameObject();
        r.module = this;
        r.distance = 0;
        r.index = index++;
        r.depth = g->GetDepth();
        r.sortingOrder = order;
        r.screenPosition = point;
        Vector3 world;
        // If the conversion fails, worldPosition keeps its default and the hit is still reported.
        if (RectTransformUtility::ScreenPointToWorldPointInRectangle(g->GetRectTransform(), point, world))
            r.worldPosition = world;
        r.worldNormal = g->GetRectTransform()->GetRotation() * Vector3(0, 0, -1);
        results.push_back(r);
    }
}

std::vector<GraphicRaycaster*> GraphicRaycaster::All() {
    auto& list = Enabled();
    // Dropping dead references first means the returned pointers are not null.
    std::erase_if(list, [](const ObjectRef<GraphicRaycaster>& r) { return !r.Get(); });
    std::vector<GraphicRaycaster*> out;
    for (const auto& r : list) out.push_back(r.Get());
    return out;
}

void GraphicRaycaster::OnEnable() { Enabled().push_back(ObjectRef<GraphicRaycaster>(this)); }

void GraphicRaycaster::OnDisable() {
    ObjectRef<GraphicRaycaster> me(this);
    std::erase_if(Enabled(), [&](const ObjectRef<GraphicRaycaster>& r) { return r == me || !r.Get(); });
}

}  // namespace engine
