#pragma once
// ButtonSound: plays a click sound (ResMgr::PlaySoundAutoStop, no delay) whenever the button
// on its object is clicked or, without a button, whenever the toggle on it changes value.
// The sound is chosen once, when the component is created: the WavName on the same object,
// else "back" for an object named "ReturnButton", "quit" for "CloseButton", else
// "click_btn01". Without button or toggle it does nothing.
//
// Ownership: the listener lives in the control's event and is removed when this component is
// destroyed. Threading: main thread only.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/Event.h"

namespace engine {
class Button;
class Toggle;
}  // namespace engine

namespace host {

class ButtonSound : public engine::Component {
public:
    const char* TypeName() const override { return "ButtonSound"; }

    // The sound a control on this object plays, by the rule above.
    static std::string ChooseSoundName(const engine::GameObject& control);
    // The name the registered listener plays; empty when nothing was registered.
    const std::string& SoundName() const { return _soundName; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::string _soundName;
    engine::ObjectRef<engine::Button> _button;
    engine::ObjectRef<engine::Toggle> _toggle;
    engine::ListenerId _listener = 0;
};

}  // namespace host
