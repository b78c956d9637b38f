/*
 * Collects log messages through a subscription held from Awake to OnDestroy and rebuilds the whole
 * label from the kept list while the panel is open. Start closes the panel and connects the
 * controls to their handlers. Commands reach the Lobby script table through RunCommand, whether
 * they come from the input field or from Submit.
 */
#include "script/Console.h"

#include <fmt/format.h>

#include "script/LuaMgr.h"

namespace host {

// BuildText shows a type that is missing here without a colour tag; {0} is where the message goes.
const std::map<engine::LogType, std::string> Console::logTypeColors = {
    {engine::LogType::Assert, "<color=#FF0000>{0}</color>"},
    {engine::LogType::Error, "<color=#FF0000>{0}</color>"},
    {engine::LogType::Exception, "<color=#FF0000>{0}</color>"},
    {engine::LogType::Warning, "<color=#FFFF00>{0}</color>"},
};

void Console::Awake() {
    _current = this;
    // The callback captures this, so OnDestroy has to end the subscription before the component is
    // gone.
    _subscription = engine::Log::Subscribe(
        [this](const std::string& message, const std::string& stackTrace, engine::LogType type) {
            HandleLog(message, stackTrace, type);
        });
}

void Console::OnDestroy() {
    if (_subscription) engine::Log::Unsubscribe(_subscription);
    _subscription = 0;
    // A newer console may have taken over in the meantime; its reference must stay.
    if (_current == this) _current.Reset();
}

void Console::Start() {
    CloseConsole();
    if (maxBtn) maxBtn->onClick.AddListener([this] { Open(); });
    if (closeBtn) closeBtn->onClick.AddListener([this] { CloseConsole(); });
    if (clearBtn) clearBtn->onClick.AddListener([this] { ClearLogs(); });
    if (inputField) inputField->onEndEdit.AddListener([this](std::string command) { OnEndEdit(command); });
}

bool Console::IsOpen() const { return consoleGo && consoleGo->IsActiveSelf(); }

void Console::Open() {
    if (consoleGo) consoleGo->SetActive(true);
    if (maxBtn) maxBtn->GetGameObject()->SetActive(false);
    Redraw();
}

void Console::CloseConsole() {
    if (consoleGo) consoleGo->SetActive(false);
    if (maxBtn) maxBtn->GetGameObject()->SetActive(true);
}

void Console::ClearLogs() {
    logs.clear();
    Redraw();
}

void Console::HandleLog(const std::string& message, const std::string& stackTrace, engine::LogType type) {
    logs.push_back({message, stackTrace, type});
    // With maxLogs at 200, the 201st message leaves one entry in front of end - 200, and that
    // oldest one is erased.
    if (restrictLogCount && static_cast<int>(logs.size()) > maxLogs)
        logs.erase(logs.begin(), logs.end() - maxLogs);
    // While the panel is closed only the list changes; Open redraws, so the label catches up then.
    if (IsOpen()) Redraw();
}

std::string Console::BuildText() const {
    std::string out;
    for (const Log& log : logs) {
        out += '\n';
        auto it = logTypeColors.find(log.type);
        // The message is an argument and not part of the format string, so braces inside it are
        // printed as they are.
        if (it == logTypeColors.end()) out += log.message;
        else out += fmt::format(fmt::runtime(it->second), log.message);
    }
    return out;
}

void Console::Redraw() {
    if (text) text->SetText(BuildText());
}

bool Console::RunCommand(const std::string& command) {
    script::ScriptTable lobby = LuaMgr::Inst().GetGlobalTable("Lobby");
    // A missing table or handler is not an error, so OnEndEdit empties the field in this case too.
    if (!lobby.IsValid() || !lobby.HasFunction("onCommand")) return true;
    return lobby.CallPlain("onCommand", command).status != script::ScriptResult::Status::Failed;
}

void Console::OnEndEdit(const std::string& command) {
    if (!RunCommand(command)) return;  // the error is in the log; the field keeps the line
    if (inputField) inputField->SetText("");
}

bool Console::Submit(const std::string& line) {
    Console* console = Current();
    if (console && console->inputField && console->inputField->GetGameObject()->IsActiveInHierarchy()) {
        console->inputField->SetText(line);
        console->inputField->Submit();
        return true;
    }
    if (console) {
        // The panel is closed, so the field cannot take focus; the command goes the same way.
        console->OnEndEdit(line);
        return true;
    }
    return RunCommand(line);
}

}  // namespace host
