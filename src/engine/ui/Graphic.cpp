/*
 * Setters and OnEnable only raise dirty flags and queue the graphic with CanvasUpdateRegistry; the
 * work happens later, when Rebuild is called for the PreRender step. UpdateGeometry then fills the
 * stored mesh: vertices come from OnPopulateMesh or the legacy path, pass through the mesh
 * modifiers, and are kept with the rect they were built for, so RefreshMeshForRect can tell when
 * they are stale. Cross-fades run beside this, changing the renderer tint without touching
 * vertices or flags. Raycast uses none of that state and walks up the parents instead.
 */
#include "engine/ui/Graphic.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/IMeshModifier.h"
#include "engine/ui/InterfaceCast.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine {

Graphic::Graphic() = default;

void Graphic::SetColor(Color c) {
    if (c == _color) return;
    _color = c;
    SetVerticesDirty();
}

void Graphic::SetMaterial(std::shared_ptr<Material> m) {
    if (m == _material) return;
    _material = std::move(m);
    SetMaterialDirty();
}

std::shared_ptr<Texture2D> Graphic::GetMainTexture() const {
    if (_material)
        if (auto t = _material->GetTexture("_MainTex")) return t;
    return GetDefaultWhiteTexture();
}

std::shared_ptr<Texture2D> Graphic::GetDefaultWhiteTexture() { return CanvasUpdateRegistry::DefaultWhiteTexture(); }

Canvas* Graphic::GetCanvas() const {
    // The search starts at the graphic's own object. A disabled canvas is passed over, so the
    // graphic then belongs to the next enabled one above.
    for (Transform* t = GetTransform(); t; t = t->GetParent())
        for (Component* comp : t->GetGameObject()->Components())
            if (Canvas* c = As<Canvas>(comp); c && c->IsActiveAndEnabled()) return c;
    return nullptr;
}

Vector2 Graphic::PixelAdjustPoint(Vector2 point) const {
    Canvas* c = GetCanvas();
    if (!c || !c->pixelPerfect) return point;
    float s = c->GetRootCanvas()->GetScaleFactor();
    // Rounds in scaled pixels and converts back: at scale 2, x = 10.3 becomes 20.6, rounds to 21
    // and returns as 10.5.
    return {std::round(point.x * s) / s, std::round(point.y * s) / s};
}

Rect Graphic::GetPixelAdjustedRect() const {
    RectTransform* rt = GetRectTransform();
    if (!rt) return {};
    Rect r = rt->GetRect();
    Canvas* c = GetCanvas();
    if (!c || !c->pixelPerfect) return r;
    // The corners are snapped, not the size, so the width can change: at scale 1, edges 0.4 and
    // 10.6 become 0 and 11, turning 10.2 into 11.
    Vector2 mn = PixelAdjustPoint(r.min());
    Vector2 mx = PixelAdjustPoint(r.max());
    return Rect::MinMaxRect(mn.x, mn.y, mx.x, mx.y);
}

void Graphic::SetAllDirty() {
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
}

void Graphic::SetVerticesDirty() {
    // A request on an inactive graphic is dropped without setting the flag. Nothing is lost,
    // because OnEnable marks everything dirty again.
    if (!IsActive()) return;
    _vertsDirty = true;
    CanvasUpdateRegistry::RegisterGraphicForRebuild(this);
}

void Graphic::SetMaterialDirty() {
    if (!IsActive()) return;
    _materialDirty = true;
    CanvasUpdateRegistry::RegisterGraphicForRebuild(this);
}

void Graphic::SetLayoutDirty() {
    if (!IsActive()) return;
    if (RectTransform* rt = GetRectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void Graphic::Rebuild(CanvasUpdate executing) {
    // When the graphic is inactive the flags stay as they are, so the work is still pending.
    if (executing != CanvasUpdate::PreRender || !IsActive()) return;
    if (_vertsDirty) {
        // Cleared before the build, so that a mark made while the mesh is being built survives
        // instead of being wiped afterwards.
        _vertsDirty = false;
        UpdateGeometry();
    }
    if (_materialDirty) {
        _materialDirty = false;
        UpdateMaterial();
    }
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    Rect r = GetPixelAdjustedRect();
    Color32 c = _color.ToColor32();
    vh.Clear();
    // Vertices go round the rect from bottom left: 0 bottom left, 1 top left, 2 top right, 3
    // bottom right. Both triangles share the diagonal 0-2 and wind the same way; keep this order
    // if the corners change.
    vh.AddVert(Vector3(r.xMin(), r.yMin(), 0), c, Vector2(0, 0));
    vh.AddVert(Vector3(r.xMin(), r.yMax(), 0), c, Vector2(0, 1));
    vh.AddVert(Vector3(r.xMax(), r.yMax(), 0), c, Vector2(1, 1));
    vh.AddVert(Vector3(r.xMax(), r.yMin(), 0), c, Vector2(1, 0));
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

void Graphic::OnFillVBO(std::vector<UIVertex>& vbo) {
    VertexHelper vh;
    OnPopulateMesh(vh);
    vbo = vh.Vertices();
}

void Graphic::UpdateGeometry() {
    VertexHelper vh;
    RectTransform* rt = GetRectTransform();
    // A missing or negative-sized rect yields no vertices, but the modifiers and FillMesh below
    // still run, so an old mesh is replaced.
    if (rt && rt->GetRect().width >= 0 && rt->GetRect().height >= 0) {
        if (useLegacyMeshGeneration) {
            std::vector<UIVertex> vbo;
            OnFillVBO(vbo);
            // Only whole quads are taken: with 10 vertices, quads start at 0 and 4 and the last
            // two are ignored. Adding 3 to i, not subtracting it from the size, keeps an empty
            // vector from wrapping around.
            for (std::size_t i = 0; i + 3 < vbo.size(); i += 4) vh.AddUIVertexQuad(&vbo[i]);
        } else {
            OnPopulateMesh(vh);
        }
    }
    // A modifier may add or remove components: it walks a copy (only made when there is one).
    if (FirstAs<IMeshModifier>(GetGameObject()->Components()))
        for (Component* c : std::vector<Component*>(GetGameObject()->Components()))
            if (auto* m = As<IMeshModifier>(c); m && c->IsActiveAndEnabled()) m->ModifyMesh(vh);
    vh.FillMesh(_mesh);
    // This is the raw rect, not the pixel-adjusted one, because RefreshMeshForRect compares it
    // with GetRect.
    _meshRect = rt ? rt->GetRect() : Rect();
    _meshBuilt = true;
    ++_meshRebuilds;
}

void Graphic::RefreshMeshForRect() {
    RectTransform* rt = GetRectTransform();
    // Builds at once, past the dirty flags; a graphic never built before is left to its first
    // Rebuild.
    if (_meshBuilt && rt && !(rt->GetRect() == _meshRect)) UpdateGeometry();
}

void Graphic::UpdateMaterial() { ++_materialRebuilds; }

bool Graphic::Raycast(Vector2 screenPoint) const {
    if (!IsActive()) return false;
    bool ignoreGroups = false;
    for (const Transform* t = GetTransform(); t; t = t->GetParent()) {
        GameObject* go = t->GetGameObject();
        bool stopAfter = false;
        for (Component* c : go->Components()) {
            if (!c->IsActiveAndEnabled()) continue;
            if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
                // Once a group has set ignoreParentGroups, later groups no longer count, but
                // raycast filters further up can still reject the point. The group that sets it
                // has its own blocksRaycasts tested first.
                if (ignoreGroups) continue;
                if (!group->blocksRaycasts) return false;
                if (group->ignoreParentGroups) ignoreGroups = true;
                continue;
            }
            // A canvas with overrideSorting ends the walk only after the rest of its object's
            // components have been consulted.
            if (auto* canvas = dynamic_cast<Canvas*>(c); canvas && canvas->overrideSorting) stopAfter = true;
            if (auto* filter = dynamic_cast<const ICanvasRaycastFilter*>(c))
                if (!filter->IsRaycastLocationValid(screenPoint)) return false;
        }
        if (stopAfter) break;
    }
    return true;
}

void Graphic::CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
    if (!useRGB && !useAlpha) return;
    Color from = _rendererColor;
    // Compares all four channels. Already being at the target also cancels a running fade, leaving
    // the tint where it is.
    if (from == targetColor) {
        _tween.active = false;
        return;
    }
    Color to = targetColor;
    // Excluded channels end where they start, so the lerp holds them still: fading alpha to 0 from
    // (1, 0.5, 0.5, 1) gives the end colour (1, 0.5, 0.5, 0).
    if (!useRGB) to = Color(from.r, from.g, from.b, targetColor.a);
    if (!useAlpha) to.a = from.a;
    // Replaces a running fade; the new one starts from the tint reached so far, so there is no
    // jump.
    _tween = Tween{true, from, to, duration, 0, ignoreTimeScale, useAlpha, useRGB};
    if (duration <= 0 || !IsActive()) {
        // Nothing runs frames for an inactive graphic: land on the end value now.
        _rendererColor = to;
        _tween.active = false;
        return;
    }
    CanvasUpdateRegistry::RegisterTween(this);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    CrossFadeColor(Color(1, 1, 1, alpha), duration, ignoreTimeScale, true, false);
}

bool Graphic::AdvanceCrossFade(float unscaledDelta, float scaledDelta) {
    if (!_tween.active) return false;
    if (!IsActive()) {
        _tween.active = false;
        return false;
    }
    _tween.elapsed += _tween.ignoreTimeScale ? unscaledDelta : scaledDelta;
    // The clamp makes a long frame land exactly on the end colour, and a zero duration counts as
    // finished, avoiding a division by zero.
    float t = _tween.duration > 0 ? Mathf::Clamp01(_tween.elapsed / _tween.duration) : 1.0f;
    _rendererColor = Color::Lerp(_tween.from, _tween.to, t);
    if (t >= 1) _tween.active = false;
    return _tween.active;
}

void Graphic::OnEnable() {
    CanvasUpdateRegistry::EnsureHooked();
    SetAllDirty();
}

void Graphic::OnDisable() {
    _tween.active = false;
    // Goes to the rebuilder directly, since SetLayoutDirty does nothing for an inactive graphic.
    if (RectTransform* rt = GetRectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

}  // namespace engine
