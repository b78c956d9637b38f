/*
 * Awake picks a sound and registers one listener on the button or toggle; OnDestroy uses the kept
 * handle and id to take it off again.
 */
#include "res/ButtonSound.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/ToggleGroup.h"  // Toggle.h needs the complete type
#include "engine/ui/Toggle.h"
#include "res/ResMgr.h"
#include "res/WavName.h"

namespace host {

std::string ButtonSound::ChooseSoundName(const engine::GameObject& control) {
    // A WavName wins over the object's name, and its WName is used as it is, even when empty.
    if (auto* wav = control.GetComponent<WavName>()) return wav->WName;
    if (control.name == "ReturnButton") return "back";
    if (control.name == "CloseButton") return "quit";
    return "click_btn01";
}

void ButtonSound::Awake() {
    engine::GameObject* go = GetGameObject();
    if (auto* button = go->GetComponent<engine::Button>()) {
        _soundName = ChooseSoundName(*go);
        _button = button;
        // The name is captured by value, so the listener never reaches back into this component.
        _listener = button->onClick.AddListener([name = _soundName] { ResMgr::Inst().PlaySoundAutoStop(name, 0); });
    } else if (auto* toggle = go->GetComponent<engine::Toggle>()) {
        _soundName = ChooseSoundName(*go);
        _toggle = toggle;
        _listener = toggle->onValueChanged.AddListener(
            [name = _soundName](bool) { ResMgr::Inst().PlaySoundAutoStop(name, 0); });
    }
}

void ButtonSound::OnDestroy() {
    // At most one of the two handles was set, so _listener is matched with the event that issued
    // it.
    if (engine::Button* button = _button.Get()) button->onClick.RemoveListener(_listener);
    if (engine::Toggle* toggle = _toggle.Get()) toggle->onValueChanged.RemoveListener(_listener);
}

}  // namespace host
