/*
 * Computes the combined group state of an object by one shared walk from it up its parent chain;
 * callers pass a lambda that folds in each group and says whether to go on.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"

namespace engine {
namespace {

// Calls f(group) for each enabled group from `go` upwards, until f returns false or a group
// ignores its parents.
template <class F>
void WalkGroups(const GameObject* go, F&& f) {
    for (const Transform* t = go ? go->GetTransform() : nullptr; t; t = t->GetParent()) {
        bool stop = false;
        for (CanvasGroup* g : t->GetGameObject()->GetComponents<CanvasGroup>()) {
            if (!g->IsEnabled()) continue;
            if (!f(*g)) return;
            // Only noted here, so that the other groups on this same object still count before the
            // walk ends.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}

}  // namespace

void CanvasGroup::SetAlpha(float a) { alpha = Mathf::Clamp01(a); }

float CanvasGroup::GroupAlpha(const GameObject* go) {
    float a = 1;
    WalkGroups(go, [&](const CanvasGroup& g) { a *= g.alpha; return true; });
    return a;
}

bool CanvasGroup::GroupsAllowInteraction(const GameObject* go) {
    bool ok = true;
    // The first refusal settles the answer, so the walk stops there.
    WalkGroups(go, [&](const CanvasGroup& g) { ok = g.interactable; return ok; });
    return ok;
}

bool CanvasGroup::GroupsAllowRaycasts(const GameObject* go) {
    bool ok = true;
    WalkGroups(go, [&](const CanvasGroup& g) { ok = g.blocksRaycasts; return ok; });
    return ok;
}

}  // namespace engine
