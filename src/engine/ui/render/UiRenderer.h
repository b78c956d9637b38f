#pragma once
// UiRenderer: draws the UI toolkit's canvases in software, from the meshes the graphics built
// (Graphic::GetMesh: vertices, 8-bit colours, texture coordinates, triangles), sampling each
// graphic's main texture (a sprite's texture, a raw image's texture or render texture, a
// font's glyph atlas) with Rasteriser.
//
// Order: root canvases by sorting order (ties: the order they were enabled), and inside a
// canvas its hierarchy, parents before children and siblings in sibling order; a nested
// canvas with overrideSorting sorts its subtree by its own order. Skipped: inactive objects,
// disabled graphics and canvases, graphics a mask culled. Each graphic is clipped to the clip
// rect its RectMask2D gave it and tinted by its renderer colour times its canvas groups' alpha.
// 3D renderers are not drawn: a camera draws only the canvases it renders.
//
// Surfaces: the screen (the size canvases are laid out for, RectTransform::GetScreenSize) shows the canvases without a render camera
// (overlay, world space, camera mode without a camera) over the clears and camera-mode
// canvases of its cameras (lowest depth first); a camera with a target texture draws the
// camera-mode canvases naming it (and in its culling mask) into the target, once per frame while
// it is enabled and whenever its target is read (RenderTexture::ReadPixels).
//
// Nothing is drawn unless asked: a capture, a camera with a target some canvas names, a read.
// Install() (which every enabled Canvas calls) connects the renderer to cameras, render
// textures and the current engine's frame. Threading: main thread only.
#include "engine/asset/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/world/render/Camera.h"
#include "engine/world/render/RenderTexture.h"

namespace engine {

class UiRenderer {
public:
    static void Install();

    // Runs the pending canvas update, then draws the screen into `out` (resized to the screen).
    static void RenderScreen(Texture2D& out);
    // Draws the canvases `camera` renders into its target (after its clear); false when it
    // renders none (the target is left untouched).
    static bool RenderCamera(Camera& camera, RenderTexture& target);
    // Draws one root canvas over `target` (canvas space mapped onto the whole image).
    static void RenderCanvas(Canvas& canvas, Texture2D& target);
};

}  // namespace engine
