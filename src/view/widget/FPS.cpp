/*
 * Averages over a whole interval, not per frame: 30 frames in 0.5 s show as 60.0 FPS.
 */
#include "view/widget/FPS.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace host {

void FPS::OnEnable() {
    _text = GetGameObject()->GetComponent<engine::Text>();
    _frames = 0;
    _elapsed = 0;
}

void FPS::Update() {
    ++_frames;
    _elapsed += engine::Time::unscaledDeltaTime;
    // The second test keeps a zero elapsed time out of the division when updateInterval is 0.
    if (_elapsed + 1e-9 < updateInterval || _elapsed <= 0) return;
    _fps = static_cast<float>(_frames / _elapsed);
    if (engine::Text* text = _text.Get()) text->SetText(fmt::format("{:.1f} FPS", _fps));
    _frames = 0;
    _elapsed = 0;
}

}  // namespace host
