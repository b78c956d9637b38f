#pragma once
// Canvas: the root of a UI hierarchy. Only screen-space overlay geometry is modelled: a root
// canvas covers the screen (RectTransform::GetScreenSize) with its pivot at the screen centre,
// its size the screen size divided by the scale factor and its scale the scale factor, so
// world x/y of everything under it are screen pixels (origin bottom-left). The other render
// modes are kept as data and laid out like overlays. A root canvas keeps its RectTransform in
// line with the screen on enable, at every canvas update and when the scaler changes.
//
// Sorting: a root canvas (or a nested one with overrideSorting) sorts by its own sortingOrder;
// other nested canvases take their parent canvas's order. Higher orders are on top.
//
// Ownership: owned by its GameObject. Threading: main thread only.
#include <string>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/ui/Event.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas final : public UIBehaviour {
public:
    // Serialized.
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    bool overrideSorting = false;
    bool pixelPerfect = false;
    float referencePixelsPerUnit = 100;
    float planeDistance = 100;
    std::string sortingLayerName = "Default";

    Canvas() = default;
    const char* TypeName() const override { return "Canvas"; }

    // No enabled Canvas above this one.
    bool IsRootCanvas() const;
    Canvas* GetRootCanvas();
    // The order raycasts and drawing use (see above).
    int GetEffectiveSortingOrder() const;

    float GetScaleFactor() const { return _scaleFactor; }
    // Values <= 0 are refused. Re-fits the rect of a root canvas.
    void SetScaleFactor(float f);
    // Re-fits a root canvas to the screen (asks the CanvasScaler on the object first).
    void UpdateRootRect();

    // Runs the canvas update now: layout controllers look for changed children, then the
    // queued layout rebuilds, clipping and graphic rebuilds run.
    static void ForceUpdateCanvases();
    // Fired at the start of every canvas update.
    static Event<>& WillRenderCanvases();
    // Enabled canvases, in the order they were enabled.
    static std::vector<Canvas*> ActiveCanvases();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float _scaleFactor = 1;
};

}  // namespace engine
