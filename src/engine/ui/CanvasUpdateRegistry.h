#pragma once
// CanvasUpdateRegistry: the per-frame UI update. On the first use with an Engine it plugs one
// hook into the engine's layout phase (after LateUpdate); each frame that hook
//   1. advances graphic cross-fades (by unscaled or scaled frame time),
//   2. lets every enabled layout controller check whether its children changed,
//   3. runs PerformUpdate: root canvases take the screen size and scale factor, queued layout
//      roots are rebuilt once each (parents first), layout elements get their PostLayout
//      rebuild, the rect masks clip and cull (RectMask2D), then queued graphics rebuild their
//      mesh and material once each.
// Canvas::ForceUpdateCanvases runs steps 2 and 3 at once (ForceUpdate), so children added or
// removed earlier in the frame are laid out before it returns. Queuing the same thing twice in a
// frame rebuilds it once; a destroyed or disabled entry is skipped.
//
// A new Engine (tests make many) is detected and hooked again. Threading: main thread only.
#include <functional>
#include <memory>

#include "engine/ui/Event.h"
#include "engine/ui/ICanvasElement.h"

namespace engine {

class Component;
class Graphic;
class RectTransform;
class Texture2D;

class CanvasUpdateRegistry {
public:
    // Hooks the current Engine when not done yet; every other entry point calls it.
    static void EnsureHooked();

    // A layout root for the next rebuild (LayoutRebuilder::MarkLayoutForRebuild picks roots).
    static void QueueLayoutRoot(RectTransform* root);
    // An element for the PostLayout stage of the next update. `element` must be `owner`.
    static void RegisterCanvasElementForLayoutRebuild(Component* owner, ICanvasElement* element);
    // A graphic whose mesh or material is dirty.
    static void RegisterGraphicForRebuild(Graphic* graphic);
    // A graphic with a cross-fade in progress.
    static void RegisterTween(Graphic* graphic);
    // A component whose Tick should run each frame before the update (layout groups watching
    // their children). The returned id removes it again.
    static int AddTicker(Component* owner, std::function<void()> tick);
    static void RemoveTicker(int id);

    // Step 3 of the frame update (see above), now. Ignored while it is already running.
    static void PerformUpdate();
    // Steps 2 and 3, now (Canvas::ForceUpdateCanvases). Ignored while an update runs.
    static void ForceUpdate();
    static bool IsRebuildingLayout();
    static bool IsRebuildingGraphics();

    // The white texture of the current engine (freed with it).
    static std::shared_ptr<Texture2D> DefaultWhiteTexture();

    // Fired at the start of every PerformUpdate, before layout (Canvas::willRenderCanvases).
    static Event<>& WillRenderCanvases();

private:
    static void _FrameHook();
    static void _RunTickers();
};

}  // namespace engine
