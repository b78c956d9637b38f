/*
 * Answers ray queries by brute force: the ray is validated once, then each registered collider is
 * filtered by Counts and asked for its own nearest hit. RaycastAll collects and sorts those hits,
 * while Raycast keeps just the best one. The overloads taking an origin and a direction build a
 * Ray and forward to these two.
 */
#include "engine/world/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/world/physics/Collider.h"

namespace engine {

namespace {

bool Counts(const Collider& c, int layerMask, QueryTriggerInteraction triggers) {
    if (!c.IsActiveAndEnabled()) return false;
    int layer = c.GetLayer();
    // The range test must come first, as shifting by a negative count or by 32 and more is
    // undefined. Layer 2 with mask 4 passes: 4 >> 2 leaves bit 0 set.
    if (layer < 0 || layer > 31 || ((static_cast<unsigned>(layerMask) >> layer) & 1u) == 0) return false;
    if (c.isTrigger) {
        // An explicit Ignore or Collide overrides the global switch for this query.
        bool hitTriggers = triggers == QueryTriggerInteraction::UseGlobal ? Physics::queriesHitTriggers
                                                                           : triggers == QueryTriggerInteraction::Collide;
        if (!hitTriggers) return false;
    }
    return true;
}

// A NaN direction fails too, because NaN > 0 is false. An infinite maxDistance is accepted, being
// the default.
bool Valid(const Ray& ray, float maxDistance) {
    return ray.direction.SqrMagnitude() > 0 && !std::isnan(maxDistance) && maxDistance >= 0 &&
           std::isfinite(ray.origin.x) && std::isfinite(ray.origin.y) && std::isfinite(ray.origin.z);
}

}  // namespace

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    if (!Valid(ray, maxDistance)) return hits;
    // Copy: a collider made or freed while we test would invalidate the walk.
    std::vector<Collider*> colliders = Collider::All();
    for (Collider* c : colliders) {
        if (!Counts(*c, layerMask, triggers)) continue;
        RaycastHit h;
        if (c->Raycast(ray, maxDistance, h)) hits.push_back(h);
    }
    // Stable, so hits at equal distance stay in creation order.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return hits;
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    return RaycastAll(Ray(origin, direction), maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    if (!Valid(ray, maxDistance)) return false;
    bool found = false;
    RaycastHit best;
    std::vector<Collider*> colliders = Collider::All();
    for (Collider* c : colliders) {
        if (!Counts(*c, layerMask, triggers)) continue;
        RaycastHit h;
        // The strict comparison lets the earlier-created collider win a tie, which agrees with the
        // first entry of RaycastAll.
        if (c->Raycast(ray, maxDistance, h) && (!found || h.distance < best.distance)) {
            best = h;
            found = true;
        }
    }
    if (found) hit = best;
    return found;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit h;
    return Raycast(Ray(origin, direction), h, maxDistance, layerMask, triggers);
}

}  // namespace engine
