#pragma once
// ScreenMatch: switches a canvas scaler to match the screen height on wide screens. On creation
// it records the screen size in LuaBehaviour's start-up resolution when that is still 0 (a
// screen that no launcher measured); on creation and again before the first frame, a recorded
// width ÷ height above 1.8 sets the scaler's match value to 1 (height). At 1.8 or below the
// scaler keeps its template's value.
// Ownership: owned by its GameObject; the scaler is a handle. Threading: main thread only.
#include "engine/core/ObjectRef.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UIBehaviour.h"

namespace host {

class ScreenMatch : public engine::UIBehaviour {
public:
    static constexpr float kWideRatio = 1.8f;

    // Serialized.
    engine::ObjectRef<engine::CanvasScaler> canvasScaler;

    ScreenMatch() = default;
    const char* TypeName() const override { return "ScreenMatch"; }

    // The recorded screen is wider than kWideRatio.
    static bool IsWide();

protected:
    void Awake() override;
    void Start() override { _Apply(); }

private:
    void _Apply();
};

}  // namespace host
