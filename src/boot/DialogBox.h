#pragma once
// DialogBox: the component on the root of every modal dialog template of the UI bundle, and
// the two operations that show such dialogs.
//
// Show instantiates the template through ResMgr, puts it under the UI root "Canvas" (local
// placement kept), sets the message when one is given and stores the callback. Before its
// first frame the dialog wires its buttons: with a yes/no callback okBtn answers true and
// noBtn false; otherwise okBtn calls the plain callback (a refuse button then does nothing).
// The callback runs first, then the dialog destroys its own object. Every frame the dialog
// moves itself last among its siblings, so it stays above UI added later.
//
// Headless runs answer dialogs through Answer(), which presses the wired button; onShow lets
// a presenter (the terminal, a test) see every dialog as it is shown.
//
// Ownership: the scene owns the dialog object; the dialog owns its callback and removes its
// listeners when destroyed. Threading: main thread only.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/Event.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace host {

class DialogBox : public engine::Component {
public:
    using Callback = std::function<void()>;
    using Callback2 = std::function<void(bool)>;

    // Wired in the template.
    engine::ObjectRef<engine::Button> okBtn;
    engine::ObjectRef<engine::Button> noBtn;
    engine::ObjectRef<engine::Text> content;

    // One-button form: template uiFilename, else "DialogBox". A null content keeps the
    // template's text. Returns the dialog, or null when the template or its DialogBox is
    // missing (logged).
    static DialogBox* Show(const std::optional<std::string>& content, Callback callback,
                           const std::optional<std::string>& uiFilename = std::nullopt);
    // Yes/no form: template uiFilename, else "DialogBoxYesNo".
    static DialogBox* Show(const std::optional<std::string>& content, Callback2 callback,
                           const std::optional<std::string>& uiFilename = std::nullopt);

    // Called at the end of every successful Show.
    static inline std::function<void(DialogBox&)> onShow;

    // The template this dialog came from.
    const std::string& TemplateName() const { return _templateName; }
    // The message shown now (the template's own text when Show had none); "" without a label.
    std::string ContentText() const;
    // True for a dialog that asks yes or no.
    bool IsYesNo() const { return static_cast<bool>(_callback2); }
    // True once the buttons are wired (from the dialog's first frame on).
    bool IsWired() const { return _wired; }
    // Presses the confirm button (confirm) or the refuse button; a one-button dialog takes
    // either answer as its one button. False when not wired yet or the button is missing.
    bool Answer(bool confirm);

    const char* TypeName() const override { return "DialogBox"; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static DialogBox* _Create(const std::optional<std::string>& content, const std::string& uiFilename);
    void _Pressed(bool confirm);

    std::string _templateName;
    Callback _callback;
    Callback2 _callback2;
    bool _wired = false;
    engine::ListenerId _okListener = 0;
    engine::ListenerId _noListener = 0;
};

}  // namespace host
