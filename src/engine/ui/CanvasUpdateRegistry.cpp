/*
 * Collects UI work between frames and runs it in one fixed order from a layout-phase hook on the
 * current engine. Work is queued through the register calls, which make sure the engine is hooked
 * first. A frame advances cross-fades, runs tickers, then performs the update: root canvases
 * re-fit, then layout, clipping and graphic rebuilds. ForceUpdate does the same without the
 * cross-fades. The layout and graphic queues are swapped out before being run, so work queued
 * meanwhile lands in a fresh list.
 */
#include "engine/ui/CanvasUpdateRegistry.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Guard.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/asset/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectMask2D.h"

namespace engine {
namespace {

struct ElementEntry {
    // Tested before each use of element, which is a bare pointer and gives no sign when its object
    // has gone.
    ObjectRef<Component> owner;
    ICanvasElement* element;
};
struct TickerEntry {
    int id;
    ObjectRef<Component> owner;
    std::function<void()> tick;
};

// State that lives exactly as long as the hooked engine's hook (the engine drops it).
struct EngineScoped {
    std::shared_ptr<Texture2D> white;
};

struct Registry {
    std::vector<ObjectRef<RectTransform>> layoutRoots;
    std::vector<ElementEntry> layoutElements;
    std::vector<ObjectRef<Graphic>> graphics;
    std::vector<ObjectRef<Graphic>> tweens;
    std::vector<TickerEntry> tickers;
    int nextTickerId = 0;
    bool rebuildingLayout = false;
    bool rebuildingGraphics = false;
    // Set for the whole of PerformUpdate; makes nested ForceUpdate and PerformUpdate calls return
    // at once.
    bool performing = false;
    Event<> willRender;
    // Alive while the hook of the current engine is; the engine drops it with its hooks.
    std::weak_ptr<EngineScoped> hookToken;
    Engine* hookedEngine = nullptr;
};

Registry& R() {
    static Registry* r = new Registry();
    return *r;
}

template <class T>
void AddUnique(std::vector<ObjectRef<T>>& list, T* item) {
    ObjectRef<T> ref(item);
    for (const auto& e : list)
        if (e == ref) return;
    list.push_back(ref);
}

int DepthOf(const Transform* t) {
    int d = 0;
    for (; t; t = t->GetParent()) ++d;
    return d;
}

}  // namespace

void CanvasUpdateRegistry::EnsureHooked() {
    Registry& r = R();
    Engine* e = Engine::Current();
    if (!e) return;
    // The address alone is not enough: a new engine may be created where the old one was, and the
    // expired token reveals that.
    if (r.hookedEngine == e && !r.hookToken.expired()) return;
    auto token = std::make_shared<EngineScoped>();
    r.hookToken = token;
    r.hookedEngine = e;
    // Queues of an engine that went away point at freed slots; the handles test missing, but
    // start clean anyway.
    r.layoutRoots.clear();
    r.layoutElements.clear();
    r.graphics.clear();
    r.tweens.clear();
    r.tickers.clear();
    // The lambda's copy is what keeps the token, and with it the white texture, alive; the
    // registry holds only a weak reference.
    e->AddFrameHook(FramePhase::Layout, [token] { _FrameHook(); });
}

void CanvasUpdateRegistry::QueueLayoutRoot(RectTransform* root) {
    if (!root) return;
    // Must come before the push: hooking a new engine clears the queues and would drop the entry.
    EnsureHooked();
    AddUnique(R().layoutRoots, root);
}

void CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(Component* owner, ICanvasElement* element) {
    if (!owner || !element) return;
    EnsureHooked();
    ObjectRef<Component> ref(owner);
    // One entry per owner: a second element registered with the same owner is ignored until the
    // queue has been taken.
    for (const auto& e : R().layoutElements)
        if (e.owner == ref) return;
    R().layoutElements.push_back({ref, element});
}

void CanvasUpdateRegistry::RegisterGraphicForRebuild(Graphic* graphic) {
    if (!graphic) return;
    EnsureHooked();
    AddUnique(R().graphics, graphic);
}

void CanvasUpdateRegistry::RegisterTween(Graphic* graphic) {
    if (!graphic) return;
    EnsureHooked();
    AddUnique(R().tweens, graphic);
}

int CanvasUpdateRegistry::AddTicker(Component* owner, std::function<void()> tick) {
    EnsureHooked();
    Registry& r = R();
    int id = ++r.nextTickerId;
    r.tickers.push_back({id, ObjectRef<Component>(owner), std::move(tick)});
    return id;
}

void CanvasUpdateRegistry::RemoveTicker(int id) {
    auto& t = R().tickers;
    // Only empties the entry; _RunTickers erases it later, so the list keeps its shape if a tick
    // removes tickers. A tick already copied for the current pass still runs.
    for (auto& e : t)
        if (e.id == id) e.tick = nullptr;
}

std::shared_ptr<Texture2D> CanvasUpdateRegistry::DefaultWhiteTexture() {
    EnsureHooked();
    std::shared_ptr<EngineScoped> scoped = R().hookToken.lock();
    if (scoped && scoped->white) return scoped->white;
    auto t = std::make_shared<Texture2D>(4, 4, TextureFormat::RGBA32);
    t->name = "DefaultWhite";
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) t->SetPixel32(x, y, Color32(255, 255, 255, 255));
    // With no live hook there is nowhere to keep the texture, and each call builds a new one.
    if (scoped) scoped->white = t;
    return t;
}

bool CanvasUpdateRegistry::IsRebuildingLayout() { return R().rebuildingLayout; }
bool CanvasUpdateRegistry::IsRebuildingGraphics() { return R().rebuildingGraphics; }
Event<>& CanvasUpdateRegistry::WillRenderCanvases() { return R().willRender; }

void CanvasUpdateRegistry::_FrameHook() {
    Registry& r = R();
    // Cross-fades first, so a colour reached this frame is part of this frame's rebuild.
    std::vector<ObjectRef<Graphic>> tweens;
    // Swapped out because unfinished fades are put back into r.tweens during the loop.
    tweens.swap(r.tweens);
    for (const auto& ref : tweens) {
        Graphic* g = ref.Get();
        if (!g) continue;
        bool more = false;
        Guarded([&] { more = g->AdvanceCrossFade(Time::unscaledDeltaTime, Time::deltaTime); });
        if (more) AddUnique(r.tweens, g);
    }
    _RunTickers();
    PerformUpdate();
}

void CanvasUpdateRegistry::_RunTickers() {
    Registry& r = R();
    // Runs a copy, because a tick may add tickers and so reallocate the list.
    std::vector<TickerEntry> tickers = r.tickers;
    for (const auto& t : tickers)
        if (t.tick && t.owner.Get()) Guarded(t.tick);
    std::erase_if(r.tickers, [](const TickerEntry& t) { return !t.tick || !t.owner.Get(); });
}

void CanvasUpdateRegistry::ForceUpdate() {
    // Checked here too, so a call from inside an update does not run the tickers again.
    if (R().performing) return;
    EnsureHooked();
    _RunTickers();
    PerformUpdate();
}

void CanvasUpdateRegistry::PerformUpdate() {
    Registry& r = R();
    if (r.performing) return;
    EnsureHooked();
    r.performing = true;
    r.willRender.Invoke();
    for (Canvas* c : Canvas::ActiveCanvases())
        if (c->IsRootCanvas()) Guarded([c] { c->UpdateRootRect(); });

    r.rebuildingLayout = true;
    // Roots queued while rebuilding (a fitter resizing a parent's child) get another round,
    // bounded so a layout that never settles cannot hang the frame.
    for (int round = 0; round < 4 && (!r.layoutRoots.empty() || !r.layoutElements.empty()); ++round) {
        std::vector<ObjectRef<RectTransform>> roots;
        roots.swap(r.layoutRoots);
        std::vector<std::pair<int, RectTransform*>> ordered;
        for (const auto& ref : roots)
            if (RectTransform* rt = ref.Get()) ordered.push_back({DepthOf(rt), rt});
        // Parents come before their children, and roots of equal depth keep their queue order.
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& entry : ordered) {
            RectTransform* rt = entry.second;
            ObjectRef<RectTransform> alive(rt);
            if (alive.Get()) Guarded([rt] { LayoutRebuilder::Rebuild(rt); });
        }
        std::vector<ElementEntry> elements;
        elements.swap(r.layoutElements);
        for (const auto& e : elements)
            if (e.owner.Get()) Guarded([&] { e.element->Rebuild(CanvasUpdate::PostLayout); });
        // A separate pass, so that LayoutComplete runs after the whole round has had its Rebuild
        // calls.
        for (const auto& e : elements)
            if (e.owner.Get()) Guarded([&] { e.element->LayoutComplete(); });
    }
    r.rebuildingLayout = false;
    // Runs after layout so it clips against the rects of this update.
    Guarded([] { RectMask2D::PerformClipping(); });

    r.rebuildingGraphics = true;
    std::vector<ObjectRef<Graphic>> graphics;
    // Graphics registered during the rebuild go to the next update.
    graphics.swap(r.graphics);
    for (const auto& ref : graphics)
        if (Graphic* g = ref.Get()) Guarded([g] { g->Rebuild(CanvasUpdate::PreRender); });
    for (const auto& ref : graphics)
        if (Graphic* g = ref.Get()) Guarded([g] { g->GraphicUpdateComplete(); });
    r.rebuildingGraphics = false;
    r.performing = false;
}

}  // namespace engine
