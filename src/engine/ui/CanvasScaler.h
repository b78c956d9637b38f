#pragma once
// CanvasScaler: chooses the scale factor of the root canvas on its object.
//   ConstantPixelSize     scaleFactor as set;
//   ScaleWithScreenSize   from the screen size against referenceResolution:
//       MatchWidthOrHeight  2^lerp(log2(w/refW), log2(h/refH), matchWidthOrHeight)
//       Expand              min(w/refW, h/refH)
//       Shrink              max(w/refW, h/refH)
//   ConstantPhysicalSize  treated as ConstantPixelSize (there is no physical screen).
// Setters re-fit the canvas at once; the canvas update re-fits every frame.
// Ownership: owned by its GameObject. Threading: main thread only.
#include "engine/math/Vector2.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class CanvasScaler final : public UIBehaviour {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    // Serialized (registered as fields; call Refresh after changing them directly).
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;
    Vector2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;
    float referencePixelsPerUnit = 100;

    CanvasScaler() = default;
    const char* TypeName() const override { return "CanvasScaler"; }

    void SetUiScaleMode(ScaleMode m) { uiScaleMode = m; Refresh(); }
    void SetScaleFactor(float f) { scaleFactor = f; Refresh(); }
    void SetReferenceResolution(Vector2 r) { referenceResolution = r; Refresh(); }
    void SetScreenMatchMode(ScreenMatchMode m) { screenMatchMode = m; Refresh(); }
    // Clamped to [0, 1].
    void SetMatchWidthOrHeight(float v);

    // The factor for a screen of that size with the current settings (never <= 0).
    float ComputeScaleFactor(Vector2 screenSize) const;
    // Re-fits the canvas on this object.
    void Refresh();

protected:
    void OnEnable() override { Refresh(); }
    void OnDisable() override;
};

}  // namespace engine
