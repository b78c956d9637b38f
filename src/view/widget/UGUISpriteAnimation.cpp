/*
 * Steps an Image through a list of sprites at a fixed rate. Play, PlayReverse and Stop all go
 * through Rewind, which clears the timer and shows the starting frame; Update then advances while
 * playing.
 */
#include "view/widget/UGUISpriteAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace host {

void UGUISpriteAnimation::OnEnable() {
    if (autoPlay) Play();
}

void UGUISpriteAnimation::_Show(int frame) {
    _frame = frame;
    if (!_image.Get()) _image = GetGameObject()->GetComponent<engine::Image>();
    if (engine::Image* image = _image.Get(); image && frame >= 0 && frame < static_cast<int>(frames.size()))
        image->SetSprite(frames[static_cast<std::size_t>(frame)]);
}

void UGUISpriteAnimation::Play() {
    _forward = true;
    Rewind();
    // With no frames the animation never counts as playing.
    _playing = !frames.empty();
}

void UGUISpriteAnimation::PlayReverse() {
    _forward = false;
    Rewind();
    _playing = !frames.empty();
}

void UGUISpriteAnimation::Stop() {
    _playing = false;
    Rewind();
}

void UGUISpriteAnimation::Rewind() {
    _timer = 0;
    if (!frames.empty()) _Show(_FirstFrame());
}

void UGUISpriteAnimation::Update() {
    // A rate of 0 or less pauses without clearing the playing flag, and keeps the division below
    // valid.
    if (!_playing || frames.empty() || framesPerSecond <= 0) return;
    const float step = 1 / framesPerSecond;
    const int count = static_cast<int>(frames.size());
    _timer += engine::Time::deltaTime;
    // A little slack, so that a frame due exactly at a frame boundary is not a frame late.
    while (_playing && _timer + 1e-5f >= step) {
        // Subtracting keeps the remainder: at 10 frames per second, a 0.25 s update advances two
        // frames and carries 0.05 s over.
        _timer -= step;
        int next = _frame + (_forward ? 1 : -1);
        if (next < 0 || next >= count) {
            // Leaving before _Show keeps the final frame on screen.
            if (!loop) {
                _playing = false;
                break;
            }
            next = _FirstFrame();
        }
        _Show(next);
    }
}

}  // namespace host
