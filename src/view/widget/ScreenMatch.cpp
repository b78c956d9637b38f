/*
 * Chooses height matching from the resolution kept in LuaBehaviour's static fields, which Awake
 * fills in where they are 0 before applying it.
 */
#include "view/widget/ScreenMatch.h"

#include "engine/platform/Screen.h"
#include "script/LuaBehaviour.h"

namespace host {

bool ScreenMatch::IsWide() {
    const int h = LuaBehaviour::SrcResolutionHeight;
    // 2400 x 1080 gives 2.22 and is wide; 1920 x 1080 gives 1.78 and is not.
    return h > 0 && static_cast<float>(LuaBehaviour::SrcResolutionWidth) / static_cast<float>(h) > kWideRatio;
}

void ScreenMatch::Awake() {
    if (LuaBehaviour::SrcResolutionWidth == 0) LuaBehaviour::SrcResolutionWidth = engine::Screen::width();
    if (LuaBehaviour::SrcResolutionHeight == 0) LuaBehaviour::SrcResolutionHeight = engine::Screen::height();
    _Apply();
}

void ScreenMatch::_Apply() {
    if (engine::CanvasScaler* scaler = canvasScaler.Get(); scaler && IsWide()) scaler->SetMatchWidthOrHeight(1);
}

}  // namespace host
