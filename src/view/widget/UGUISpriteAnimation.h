#pragma once
// UGUISpriteAnimation: a frame animation for a UI image: it shows `frames` one after the other
// on the Image of its object, `framesPerSecond` a second (5 by default) of game time.
//   Play         from the first frame forwards;     PlayReverse   from the last frame backwards;
//   Pause        holds the frame shown;             Resume        goes on in the same direction;
//   Stop         holds, back at the first frame;    Rewind        back to the first frame of
//                                                                 the direction, playing or not.
// At the end of the frames a looping animation starts over, another one holds the last frame
// and stops. With autoPlay it plays forwards each time it is enabled.
// Ownership: owned by its GameObject; shares its sprites. Threading: main thread only.
#include <memory>
#include <vector>

#include "engine/asset/Sprite.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIBehaviour.h"

namespace host {

class UGUISpriteAnimation : public engine::UIBehaviour {
public:
    // Serialized.
    std::vector<std::shared_ptr<engine::Sprite>> frames;
    float framesPerSecond = 5;
    bool loop = true;
    bool autoPlay = true;

    UGUISpriteAnimation() = default;
    const char* TypeName() const override { return "UGUISpriteAnimation"; }

    void Play();
    void PlayReverse();
    void Pause() { _playing = false; }
    void Resume() { _playing = !frames.empty(); }
    void Stop();
    void Rewind();

    bool IsPlaying() const { return _playing; }
    bool IsReversed() const { return !_forward; }
    int CurrentFrame() const { return _frame; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    void _Show(int frame);
    int _FirstFrame() const { return _forward ? 0 : static_cast<int>(frames.size()) - 1; }

    engine::ObjectRef<engine::Image> _image;
    int _frame = 0;
    float _timer = 0;
    bool _playing = false;
    bool _forward = true;
};

}  // namespace host
