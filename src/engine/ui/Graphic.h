#pragma once
// Graphic: the base of everything visible on a canvas (images, texts, raw images, custom
// meshes). The mesh is built for real and kept (GetMesh); the UI renderer (render/UiRenderer)
// draws it when a picture is asked for, and tests can inspect geometry, colours and texture
// coordinates.
//
// Mesh building: SetVerticesDirty / SetMaterialDirty queue the graphic; the canvas update of
// the frame (or Canvas::ForceUpdateCanvases) rebuilds it once, calling OnPopulateMesh (or,
// with useLegacyMeshGeneration, OnFillVBO), then every enabled IMeshModifier on the object.
// Changing the colour, enabling and disabling mark everything dirty.
//
// Cross-fades tween the canvas-renderer colour (the tint applied on top of `color`), over
// unscaled time when ignoreTimeScale is set, so they run while the time scale is 0. A fade
// started on an inactive graphic applies its end value at once; disabling stops a fade.
//
// Raycasts: Raycast(screenPoint) walks from the graphic up through its parents, consulting
// canvas groups (blocksRaycasts, ignoreParentGroups) and every ICanvasRaycastFilter (the
// graphic's own IsRaycastLocationValid included). The rect test is the raycaster's.
//
// Ownership: owned by its GameObject; shares its material and textures. Main thread only.
#include <memory>
#include <vector>

#include "engine/asset/Material.h"
#include "engine/asset/Texture2D.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/ui/ICanvasElement.h"
#include "engine/ui/ICanvasRaycastFilter.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

class Canvas;

class Graphic : public UIBehaviour, public ICanvasElement, public ICanvasRaycastFilter {
public:
    // Serialized.
    bool raycastTarget = true;

    const char* TypeName() const override { return "Graphic"; }

    Color GetColor() const { return _color; }
    void SetColor(Color c);
    std::shared_ptr<Material> GetMaterial() const { return _material; }
    void SetMaterial(std::shared_ptr<Material> m);
    // The texture the graphic draws with: the material's _MainTex, else the white texture.
    virtual std::shared_ptr<Texture2D> GetMainTexture() const;
    // A 4x4 opaque white texture shared by every graphic of the current engine.
    static std::shared_ptr<Texture2D> GetDefaultWhiteTexture();

    // The nearest enabled Canvas at or above this object; null when none.
    Canvas* GetCanvas() const;
    // The rect, snapped to whole canvas pixels when the canvas is pixel perfect.
    Rect GetPixelAdjustedRect() const;
    Vector2 PixelAdjustPoint(Vector2 point) const;
    // Draw order within the root canvas (higher is drawn later, i.e. on top); -1 until a
    // raycaster measured it.
    int GetDepth() const { return _depth; }
    void SetDepth(int depth) { _depth = depth; }

    virtual void SetAllDirty();
    virtual void SetVerticesDirty();
    virtual void SetMaterialDirty();
    // Marks the layout of this rect (and of the groups above it) for rebuild.
    virtual void SetLayoutDirty();
    bool IsVerticesDirty() const { return _vertsDirty; }
    bool IsMaterialDirty() const { return _materialDirty; }

    void Rebuild(CanvasUpdate executing) override;
    const UIMesh& GetMesh() const { return _mesh; }
    // Rebuilds a mesh built before whose rect has changed since (anchors set directly, as a
    // slider moves its fill, mark nothing dirty); the renderer calls it before drawing.
    void RefreshMeshForRect();
    int MeshRebuildCount() const { return _meshRebuilds; }
    int MaterialRebuildCount() const { return _materialRebuilds; }

    virtual bool Raycast(Vector2 screenPoint) const;
    bool IsRaycastLocationValid(Vector2 /*screenPoint*/) const override { return true; }

    void CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB = true);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    bool IsCrossFading() const { return _tween.active; }
    // The tint the fades animate (white by default).
    Color GetCanvasRendererColor() const { return _rendererColor; }
    void SetCanvasRendererColor(Color c) { _rendererColor = c; }
    // color x renderer tint: what a renderer would show before canvas-group alpha.
    Color GetEffectiveColor() const { return _color * _rendererColor; }

    // Advances the fade by a frame; the canvas update calls it. False once it is done.
    bool AdvanceCrossFade(float unscaledDelta, float scaledDelta);

protected:
    Graphic();
    void OnEnable() override;
    void OnDisable() override;

    // Builds the mesh in local space; the default is one quad over the pixel-adjusted rect.
    virtual void OnPopulateMesh(VertexHelper& vh);
    // The legacy path (useLegacyMeshGeneration): vertices in quads of four. The default
    // builds through OnPopulateMesh.
    virtual void OnFillVBO(std::vector<UIVertex>& vbo);
    virtual void UpdateGeometry();
    virtual void UpdateMaterial();

    bool useLegacyMeshGeneration = false;

private:
    friend class UiTypes;
    struct Tween {
        bool active = false;
        Color from, to;
        float duration = 0, elapsed = 0;
        bool ignoreTimeScale = true, useAlpha = true, useRGB = true;
    };

    Color _color = Color::white();
    Color _rendererColor = Color::white();
    std::shared_ptr<Material> _material;
    UIMesh _mesh;
    Rect _meshRect;  // the rect the mesh was built for
    bool _meshBuilt = false;
    Tween _tween;
    int _depth = -1;
    int _meshRebuilds = 0;
    int _materialRebuilds = 0;
    bool _vertsDirty = false;
    bool _materialDirty = false;
};

}  // namespace engine
