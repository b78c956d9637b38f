/*
 * Creates modal dialogs from UI templates and carries them from display to answer. Both Show forms
 * go through _Create, store their callback and announce the dialog through onShow; Start later
 * connects the buttons, and a press runs the callback and destroys the object. Which callback is
 * set decides whether the dialog asks yes or no, so it must be stored before Start runs.
 */
#include "boot/DialogBox.h"

#include <exception>

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "res/ResMgr.h"

namespace host {

using engine::GameObject;
using engine::Log;

DialogBox* DialogBox::_Create(const std::optional<std::string>& text, const std::string& uiFilename) {
    GameObject* go = ResMgr::Inst().InstantiateUI(uiFilename);
    if (!go) return nullptr;  // InstantiateUI logged the missing template
    if (GameObject* canvas = GameObject::Find("Canvas"))
        go->GetTransform()->SetParent(canvas->GetTransform(), false);
    else
        Log::Warningf("DialogBox: no UI root \"Canvas\" for \"{}\"", uiFilename);
    // The component must sit on the template's root. Without it nothing could ever close the
    // dialog, so the new object is destroyed again before null is returned.
    auto* box = go->GetComponent<DialogBox>();
    if (!box) {
        Log::Errorf("DialogBox: the template \"{}\" has no DialogBox on its root", uiFilename);
        engine::Destroy(go);
        return nullptr;
    }
    box->_templateName = uiFilename;
    if (text) {
        if (engine::Text* label = box->content.Get())
            label->SetText(*text);
        else
            Log::Warningf("DialogBox: \"{}\" has no content label; the message is not shown", uiFilename);
    }
    return box;
}

DialogBox* DialogBox::Show(const std::optional<std::string>& text, Callback callback,
                           const std::optional<std::string>& uiFilename) {
    DialogBox* box = _Create(text, uiFilename.value_or("DialogBox"));
    if (!box) return nullptr;
    box->_callback = std::move(callback);
    if (onShow) onShow(*box);
    return box;
}

DialogBox* DialogBox::Show(const std::optional<std::string>& text, Callback2 callback,
                           const std::optional<std::string>& uiFilename) {
    DialogBox* box = _Create(text, uiFilename.value_or("DialogBoxYesNo"));
    if (!box) return nullptr;
    // An empty Callback2 leaves _callback2 false: the dialog then counts as one-button, and
    // pressing confirm just closes it.
    box->_callback2 = std::move(callback);
    if (onShow) onShow(*box);
    return box;
}

std::string DialogBox::ContentText() const {
    const engine::Text* label = content.Get();
    return label ? label->GetText() : std::string();
}

void DialogBox::Start() {
    if (engine::Button* ok = okBtn.Get())
        _okListener = ok->onClick.AddListener([this] { _Pressed(true); });
    else
        Log::Errorf("DialogBox: \"{}\" has no confirm button", _templateName);
    // Only a yes/no dialog listens to its refuse button, so a missing one is an error here alone.
    if (_callback2) {
        if (engine::Button* no = noBtn.Get())
            _noListener = no->onClick.AddListener([this] { _Pressed(false); });
        else
            Log::Errorf("DialogBox: \"{}\" has no refuse button", _templateName);
    }
    _wired = true;
}

// With two dialogs open, each moves itself last in turn, so the one updated later ends up on top.
void DialogBox::Update() { GetTransform()->SetAsLastSibling(); }

void DialogBox::_Pressed(bool confirm) {
    // Only the first press counts: the object is gone at the end of the frame anyway.
    if (!IsActiveAndEnabled()) return;
    // Keep the callbacks alive for the call: destroying the object clears nothing until then.
    Callback cb = _callback;
    Callback2 cb2 = _callback2;
    // An exception from the callback is logged and goes no further, so the dialog is still
    // destroyed below and cannot stay on screen blocking the UI.
    try {
        if (cb2)
            cb2(confirm);
        else if (cb)
            cb();
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
    engine::Destroy(GetGameObject());
}

bool DialogBox::Answer(bool confirm) {
    if (!_wired || !IsActiveAndEnabled()) return false;
    // Without a yes/no callback, Answer(false) also picks okBtn, because the refuse button has no
    // listener then. The press goes through the real button, so it takes the same path as a user's
    // click.
    engine::Button* button = (confirm || !_callback2) ? okBtn.Get() : noBtn.Get();
    return button && button->Press();
}

void DialogBox::OnDestroy() {
    // The listeners capture this, so they must not outlive the dialog. Either button may be
    // missing, hence the checks.
    if (engine::Button* ok = okBtn.Get()) ok->onClick.RemoveListener(_okListener);
    if (engine::Button* no = noBtn.Get()) no->onClick.RemoveListener(_noListener);
    _okListener = _noListener = 0;
}

}  // namespace host
