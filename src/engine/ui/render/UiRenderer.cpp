#include "engine/ui/render/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/math/Matrix4x4.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InterfaceCast.h"
#include "engine/ui/MaskableGraphic.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/render/Rasteriser.h"
#include "engine/ui/render/ScreenCapture.h"

namespace engine {
namespace {

struct DrawItem {
    int order;
    Graphic* graphic;
};

// Graphics under `t` in drawing order (stable-sorted by `order` afterwards).
void Collect(Transform* t, int order, bool isRoot, std::vector<DrawItem>& out) {
    GameObject* go = t->GetGameObject();
    if (!go->IsActiveInHierarchy()) return;
    for (Component* c : go->Components()) {
        if (Canvas* nested = As<Canvas>(c); nested && !isRoot) {
            if (!nested->IsActiveAndEnabled()) return;  // a disabled canvas hides its subtree
            if (nested->overrideSorting) order = nested->sortingOrder;
        }
    }
    for (Component* c : go->Components())
        if (Graphic* g = As<Graphic>(c); g && g->IsActiveAndEnabled()) out.push_back({order, g});
    for (int i = 0; i < t->GetChildCount(); ++i) Collect(t->GetChild(i), order, false, out);
}

Color32 Tint(const Graphic& g) {
    Color tint = g.GetCanvasRendererColor();
    tint.a *= CanvasGroup::GroupAlpha(g.GetGameObject());
    return tint.ToColor32();
}

// What a graphic samples: its main texture, a raw image's render texture, or nothing for the
// shared white texture (white is what the rasteriser draws without one).
const Texture2D* DrawTexture(const Graphic& g, std::shared_ptr<Texture2D>& hold) {
    if (const auto* raw = As<RawImage>(const_cast<Graphic*>(&g)))
        if (auto* rt = dynamic_cast<RenderTexture*>(raw->texture.get())) return &rt->Pixels();
    hold = g.GetMainTexture();
    if (hold == Graphic::GetDefaultWhiteTexture()) return nullptr;
    return hold.get();
}

PixelRect ClipToPixels(const Rect& world, const Matrix4x4& worldToPixels) {
    const Vector3 a = worldToPixels.MultiplyPoint3x4(Vector3(world.xMin(), world.yMin(), 0));
    const Vector3 b = worldToPixels.MultiplyPoint3x4(Vector3(world.xMax(), world.yMax(), 0));
    // Pixels whose centres lie inside; clamped in float so far-off rects fit an int.
    auto edge = [](float v) { return static_cast<int>(std::ceil(std::clamp(v - 0.5f, -1e8f, 1e8f))); };
    return {edge(std::min(a.x, b.x)), edge(std::min(a.y, b.y)), edge(std::max(a.x, b.x)), edge(std::max(a.y, b.y))};
}

void DrawGraphic(Graphic& g, const Matrix4x4& worldToPixels, Rasteriser& r, const PixelRect& full) {
    g.RefreshMeshForRect();
    const UIMesh& mesh = g.GetMesh();
    if (mesh.indices.empty()) return;
    PixelRect clip = full;
    if (auto* m = As<MaskableGraphic>(&g)) {
        if (m->IsCulled()) return;
        if (m->HasClipRect()) clip = clip.Intersect(ClipToPixels(m->GetClipRect(), worldToPixels));
    }
    if (clip.Empty()) return;
    const Color32 tint = Tint(g);
    if (tint.a == 0) return;
    std::shared_ptr<Texture2D> hold;
    r.SetTexture(DrawTexture(g, hold));
    r.SetTint(tint);
    r.SetClip(clip);
    const Matrix4x4 toPixels = worldToPixels * g.GetTransform()->GetLocalToWorldMatrix();
    std::vector<RasterVertex> verts;
    verts.reserve(mesh.vertices.size());
    for (const UIVertex& v : mesh.vertices) {
        const Vector3 p = toPixels.MultiplyPoint3x4(v.position);
        verts.push_back({Vector2(p.x, p.y), v.color, Vector2(v.uv0.x, v.uv0.y)});
    }
    const auto n = static_cast<int>(verts.size());
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const int a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        r.DrawTriangle(verts[static_cast<std::size_t>(a)], verts[static_cast<std::size_t>(b)], verts[static_cast<std::size_t>(c)]);
    }
}

// Where a root canvas lands in the target: its rect mapped onto `area` (target pixels).
struct CanvasPlacement {
    Matrix4x4 worldToPixels;
    PixelRect full;
};

bool Place(Canvas& canvas, const Rect& area, CanvasPlacement& out) {
    RectTransform* rt = canvas.GetRectTransform();
    if (!rt) return false;
    const Rect rect = rt->GetRect();
    if (!(rect.width > 0) || !(rect.height > 0)) return false;
    const float sx = area.width / rect.width, sy = area.height / rect.height;
    const Matrix4x4 localToPixels = Matrix4x4::Translate(Vector3(area.x - rect.xMin() * sx, area.y - rect.yMin() * sy, 0)) *
                                    Matrix4x4::Scale(Vector3(sx, sy, 1));
    out.worldToPixels = localToPixels * rt->GetWorldToLocalMatrix();
    auto edge = [](float v) { return static_cast<int>(std::ceil(std::clamp(v - 0.5f, -1e8f, 1e8f))); };
    out.full = {edge(area.xMin()), edge(area.yMin()), edge(area.xMax()), edge(area.yMax())};
    return true;
}

// Draws root canvases (already in sorting order) into `r`, each mapped onto `area`; nested
// canvases with their own order sort among all of them.
void DrawCanvases(const std::vector<Canvas*>& canvases, Rasteriser& r, const Rect& area) {
    std::vector<CanvasPlacement> placements(canvases.size());
    std::vector<std::pair<std::size_t, DrawItem>> items;
    std::vector<DrawItem> scratch;
    for (std::size_t i = 0; i < canvases.size(); ++i) {
        if (!Place(*canvases[i], area, placements[i])) continue;
        scratch.clear();
        Collect(canvases[i]->GetTransform(), canvases[i]->sortingOrder, true, scratch);
        for (const DrawItem& d : scratch) items.emplace_back(i, d);
    }
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.second.order < b.second.order; });
    for (const auto& [i, d] : items) DrawGraphic(*d.graphic, placements[i].worldToPixels, r, placements[i].full);
}

// Root canvases drawn by `camera` (null: those the screen shows directly), in sorting order.
std::vector<Canvas*> CanvasesOf(const Camera* camera) {
    std::vector<Canvas*> out;
    for (Canvas* c : Canvas::ActiveCanvases()) {
        if (!c->IsActiveAndEnabled() || !c->IsRootCanvas()) continue;
        Camera* cam = c->GetRenderCamera();
        if (cam && !cam->IsActiveAndEnabled()) cam = nullptr;  // a camera-mode canvas without a live camera shows as an overlay
        if (cam != camera) continue;
        if (camera && !camera->DrawsLayer(c->GetGameObject()->GetLayer())) continue;
        out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

// A read may come right after the UI changed (a template instantiated this frame): the
// canvases are brought up to date first, as a frame's canvas update would.
void ContentHook(Camera& camera, RenderTexture& target) {
    Canvas::ForceUpdateCanvases();
    UiRenderer::RenderCamera(camera, target);
}
void ScreenHook(Texture2D& out) {
    Canvas::ForceUpdateCanvases();
    UiRenderer::RenderScreen(out);
}

struct FrameToken {};
std::weak_ptr<FrameToken>& Token() {
    static auto* token = new std::weak_ptr<FrameToken>();
    return *token;
}
Engine*& HookedEngine() {
    static Engine* engine = nullptr;
    return engine;
}

// Every frame: cameras with a target texture that some canvas names draw it, then the
// screenshots asked for in the frame are taken.
void FramePass() {
    for (Camera* cam : Camera::AllCameras())
        if (cam->targetTexture && !CanvasesOf(cam).empty()) cam->Render();
    ScreenCapture::FlushPending();
}

}  // namespace

void UiRenderer::Install() {
    Camera::SetContentRenderer(&ContentHook);
    RenderTexture::SetScreenRenderer(&ScreenHook);
    Engine* e = Engine::Current();
    if (!e || (HookedEngine() == e && !Token().expired())) return;
    auto token = std::make_shared<FrameToken>();
    Token() = token;
    HookedEngine() = e;
    e->AddFrameHook(FramePhase::EndOfFrame, [token] { FramePass(); });
}

void UiRenderer::RenderCanvas(Canvas& canvas, Texture2D& target) {
    Rasteriser r(target);
    DrawCanvases({&canvas}, r, Rect(0, 0, static_cast<float>(target.Width()), static_cast<float>(target.Height())));
}

bool UiRenderer::RenderCamera(Camera& camera, RenderTexture& target) {
    const std::vector<Canvas*> canvases = CanvasesOf(&camera);
    if (canvases.empty()) return false;
    Rasteriser r(target.Pixels());
    DrawCanvases(canvases, r, camera.GetPixelRect());
    return true;
}

void UiRenderer::RenderScreen(Texture2D& out) {
    const Vector2 size = RectTransform::GetScreenSize();
    const int w = std::max(1, static_cast<int>(size.x)), h = std::max(1, static_cast<int>(size.y));
    if (out.Width() != w || out.Height() != h || out.Format() != TextureFormat::RGBA32)
        out.Reinitialize(w, h, TextureFormat::RGBA32);
    Rasteriser r(out);
    r.Clear(Color32{0, 0, 0, 255});
    std::vector<Camera*> cameras = Camera::AllCameras();
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    const Rect screen(0, 0, static_cast<float>(w), static_cast<float>(h));
    for (Camera* cam : cameras) {
        if (cam->targetTexture) continue;
        if (cam->clearFlags == CameraClearFlags::Skybox || cam->clearFlags == CameraClearFlags::SolidColor) {
            Color bg = cam->backgroundColor;
            bg.a = 1;  // the screen is opaque
            r.Clear(bg.ToColor32());
        }
        DrawCanvases(CanvasesOf(cam), r, cam->GetPixelRect());
    }
    DrawCanvases(CanvasesOf(nullptr), r, screen);
}

}  // namespace engine
