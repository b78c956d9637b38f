#pragma once
// Console: the on-screen log viewer with a command line for testers. It lives on the root of
// the "Console" UI template (the launcher opens it when the preference "OpenConsole" is 1).
//
// From creation on it keeps every message the engine logs (the latest 200), whether its panel
// is open or not; while the panel is open each message redraws the label: one line feed before
// each message, oldest first, errors, asserts and exceptions in red and warnings in yellow
// rich-text colour tags. A line submitted in the input field (or typed on gamehost's terminal,
// Submit) goes to the scripts' global Lobby.onCommand(text) as a plain call; the field is then
// emptied, unless onCommand raised an error (logged, and so shown here).
//
// Ownership: owned by its GameObject; the template wires the controls. Threading: main thread
// only; log messages from other threads arrive through the log's main-thread delivery.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectRef.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace host {

class Console final : public engine::Component {
public:
    struct Log {
        std::string message;
        std::string stackTrace;
        engine::LogType type;
    };

    static const std::map<engine::LogType, std::string> logTypeColors;

    engine::ObjectRef<engine::Button> maxBtn;
    engine::ObjectRef<engine::Button> closeBtn;
    engine::ObjectRef<engine::Button> clearBtn;
    engine::ObjectRef<engine::GameObject> consoleGo;
    engine::ObjectRef<engine::Text> text;
    engine::ObjectRef<engine::InputField> inputField;

    Console() = default;
    const char* TypeName() const override { return "Console"; }

    const std::vector<Log>& Logs() const { return logs; }
    bool IsOpen() const;
    void Open();
    void CloseConsole();
    void ClearLogs();
    // The label text for the kept messages.
    std::string BuildText() const;

    // Hands a typed line to the open console's input field, as if typed and submitted there;
    // without a console, straight to Lobby.onCommand. Returns whether a handler got it.
    static bool Submit(const std::string& line);
    // The live console, or null.
    static Console* Current() { return _current.Get(); }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void HandleLog(const std::string& message, const std::string& stackTrace, engine::LogType type);
    void OnEndEdit(const std::string& command);
    void Redraw();
    // Calls Lobby.onCommand(command); false when it raised an error.
    static bool RunCommand(const std::string& command);

    int maxLogs = 200;
    bool restrictLogCount = true;
    std::vector<Log> logs;
    int _subscription = 0;
    static inline engine::ObjectRef<Console> _current;
};

}  // namespace host
