#pragma once
// ICanvasElement: something the canvas update rebuilds at a stage of the layout phase (a
// scroll view refreshing its bounds after layout, a graphic rebuilding its mesh).
// Implementers are Components; the registry holds them by handle, so a destroyed element is
// simply skipped.
namespace engine {

enum class CanvasUpdate { Prelayout = 0, Layout = 1, PostLayout = 2, PreRender = 3, LatePreRender = 4 };

class ICanvasElement {
public:
    virtual ~ICanvasElement() = default;
    virtual void Rebuild(CanvasUpdate executing) = 0;
    virtual void LayoutComplete() {}
    virtual void GraphicUpdateComplete() {}
};

}  // namespace engine
