#pragma once
// Canvas: the root of a UI hierarchy. Only screen-space geometry is modelled: a root canvas
// covers its surface with its pivot at the surface centre, its size the surface size divided by
// the scale factor and its scale the scale factor. The surface is the screen
// (RectTransform::GetScreenSize), or, for a ScreenSpaceCamera canvas with a worldCamera, that
// camera's pixel rect (its target texture's). Under an overlay canvas world x/y are screen
// pixels (origin bottom-left). WorldSpace is kept as data and laid out like an overlay. A root
// canvas keeps its RectTransform in line with its surface on enable, at every canvas update and
// when the scaler changes.
//
// Drawing (UiRenderer): the screen shows the overlay canvases, and the camera-mode canvases
// of the screen's cameras; a camera with a target texture draws the camera-mode canvases that
// name it as worldCamera into that texture.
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
#include "engine/world/render/Camera.h"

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
    ObjectRef<Camera> worldCamera;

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
    // Re-fits a root canvas to its surface (asks the CanvasScaler on the object first).
    void UpdateRootRect();
    // The size in pixels of what a root canvas covers (see above).
    Vector2 SurfaceSize() const;
    // The camera a ScreenSpaceCamera canvas is drawn by; null for the other modes.
    Camera* GetRenderCamera() const;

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
