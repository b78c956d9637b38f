/*
 * Turns the scaler's settings and a screen size into one factor and hands it to the canvas on the
 * same object, on enabling and after setter changes; disabling puts the factor back to 1.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/core/RectTransform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"

namespace engine {

void CanvasScaler::SetMatchWidthOrHeight(float v) {
    matchWidthOrHeight = Mathf::Clamp01(v);
    Refresh();
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
    float f = scaleFactor;
    // Sizes must be positive for the divisions and logarithms below; otherwise the plain
    // scaleFactor stands.
    if (uiScaleMode == ScaleMode::ScaleWithScreenSize && referenceResolution.x > 0 && referenceResolution.y > 0 &&
        screen.x > 0 && screen.y > 0) {
        float rw = screen.x / referenceResolution.x;
        float rh = screen.y / referenceResolution.y;
        switch (screenMatchMode) {
            case ScreenMatchMode::MatchWidthOrHeight: {
                float m = Mathf::Clamp01(matchWidthOrHeight);
                // Blending in log space treats doubling and halving evenly: ratios 2 and 0.5 at
                // match 0.5 give logs 1 and -1, hence factor 1, where a plain average would give
                // 1.25.
                f = std::pow(2.0f, Mathf::LerpUnclamped(std::log2(rw), std::log2(rh), m));
                break;
            }
            case ScreenMatchMode::Expand: f = Mathf::Min(rw, rh); break;
            case ScreenMatchMode::Shrink: f = Mathf::Max(rw, rh); break;
        }
    }
    return f > 0 && std::isfinite(f) ? f : 1.0f;
}

void CanvasScaler::Refresh() {
    GameObject* go = GetGameObject();
    if (!go || !IsActiveAndEnabled()) return;
    if (Canvas* c = go->GetComponent<Canvas>()) c->SetScaleFactor(ComputeScaleFactor(RectTransform::GetScreenSize()));
}

void CanvasScaler::OnDisable() {
    if (GameObject* go = GetGameObject())
        if (Canvas* c = go->GetComponent<Canvas>()) c->SetScaleFactor(1);
}

}  // namespace engine
