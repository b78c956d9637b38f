#pragma once
// FPS: an on-screen frame-rate counter. Every `updateInterval` seconds of real (unscaled)
// time it writes the frames per second measured over that interval into the Text on its
// object, as "<n.n> FPS".
// Ownership: owned by its GameObject. Threading: main thread only.
#include "engine/core/ObjectRef.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBehaviour.h"

namespace host {

class FPS : public engine::UIBehaviour {
public:
    // Serialized.
    float updateInterval = 0.5f;

    FPS() = default;
    const char* TypeName() const override { return "FPS"; }

    // The rate of the last completed interval; 0 before the first.
    float GetFramesPerSecond() const { return _fps; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    engine::ObjectRef<engine::Text> _text;
    int _frames = 0;
    double _elapsed = 0;
    float _fps = 0;
};

}  // namespace host
