/*
 * Shows a run on the terminal: loaded scenes as trees, update progress as a live or plain line,
 * and dialogs with their answers. Attach subscribes to scene loads, to the end of each frame and
 * to the static callbacks of the dialog box and the update screen; Detach undoes all of it. The
 * end-of-frame hook does the regular work, first progress, then dialogs. Other output first closes
 * an open live line through _EndLiveLine, so the two do not mix.
 */
#include "TerminalPresenter.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "boot/DialogBox.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMetrics.h"
#include "update/UpdateDownload.h"

using namespace engine;

namespace {

constexpr int kBarWidth = 20;

// A reference whose text is gone or was never set gives an empty string, which ProgressLine leaves
// out or replaces.
std::string Plain(const ObjectRef<Text>& text) {
    const Text* t = text.Get();
    return t ? TextMetrics::StripTags(t->GetText(), t->GetSupportRichText()) : std::string();
}

}  // namespace

TerminalPresenter::~TerminalPresenter() { Detach(); }

void TerminalPresenter::Attach(Engine& engine, Options options) {
    // A second Attach without a Detach is ignored; subscribing again would overwrite the ids
    // needed to unsubscribe.
    if (_engine) return;
    _engine = &engine;
    _options = options;
    _subscription = SceneManager::SubscribeSceneLoaded([this](Scene* scene, LoadSceneMode mode) {
        if (scene) PrintScene(*scene, mode == LoadSceneMode::Single ? "single" : "additive");
    });
    _frameHook = engine.AddFrameHook(FramePhase::EndOfFrame, [this] { _OnFrameEnd(); });
    // One static slot for the whole process, which Detach resets to null: two presenters attached
    // at once would take it from each other.
    host::DialogBox::onShow = [this](host::DialogBox& box) { _dialogs.push_back({&box, false}); };
    host::UpdateDownload::onFinish = [this](host::UpdateDownload& screen) {
        _screenSeen = true;
        // Draws from the screen passed in, not from _screen, which is unset if the download
        // finishes before a frame end has found it.
        _ShowProgressOf(&screen);
    };
}

void TerminalPresenter::Detach() {
    if (!_engine) return;
    // Catches a change since the last frame, then prints the line still held back by the
    // once-a-second limit, so the final progress is not lost.
    _ShowProgress();
    if (!_pendingPlain.empty()) {
        std::fprintf(_out, "%s\n", _pendingPlain.c_str());
        _pendingPlain.clear();
    }
    _EndLiveLine();
    SceneManager::UnsubscribeSceneLoaded(_subscription);
    _engine->RemoveFrameHook(_frameHook);
    host::DialogBox::onShow = nullptr;
    host::UpdateDownload::onFinish = nullptr;
    _subscription = _frameHook = 0;
    _engine = nullptr;
    std::fflush(_out);
}

void TerminalPresenter::PrintScene(const Scene& scene, const char* how) {
    _EndLiveLine();
    std::fprintf(_out, "gamehost: scene \"%s\" loaded (%s), %d root object%s\n", scene.Name().c_str(), how,
                 scene.RootCount(), scene.RootCount() == 1 ? "" : "s");
    for (const GameObject* go : scene.GetRootGameObjects()) _PrintObject(*go, 1);
    std::fflush(_out);
}

// Prints an object before its children, two spaces per level; roots start at depth 1 and so stand
// indented below the scene's heading.
void TerminalPresenter::_PrintObject(const GameObject& go, int depth) {
    std::string line(static_cast<size_t>(depth) * 2, ' ');
    line += go.name;
    if (!go.IsActiveSelf()) line += " (inactive)";
    line += " [";
    bool first = true;
    for (const Component* c : go.Components()) {
        if (!first) line += ", ";
        line += c->TypeName();
        first = false;
    }
    line += "]";
    std::fprintf(_out, "%s\n", line.c_str());
    Transform* t = go.GetTransform();
    for (int i = 0; i < t->GetChildCount(); ++i) _PrintObject(*t->GetChild(i)->GetGameObject(), depth + 1);
}

void TerminalPresenter::PrintSummary(long frames, double gameSeconds, const std::string& why) {
    _EndLiveLine();
    std::fprintf(_out, "gamehost: stopped after %ld frames, %.2f s of game time (%s)\n", frames, gameSeconds,
                 why.c_str());
    std::fflush(_out);
}

std::string TerminalPresenter::ProgressLine(const std::string& step, float value, const std::string& percent,
                                            const std::string& size) {
    // Keeps the bar arithmetic in range: NaN and infinity count as 0, and a negative value or one
    // above 1 would turn a repeat count below into a huge size.
    const float v = std::clamp(std::isfinite(value) ? value : 0.0f, 0.0f, 1.0f);
    // Rounds down, so the bar is full only at 1: 0.57 * 20 = 11.4 gives 11 '#' and 9 '-', and 0.99
    // still leaves one '-'.
    const int filled = static_cast<int>(std::floor(v * kBarWidth));
    std::string line = step.empty() ? std::string("update") : step;
    line += " [" + std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(kBarWidth - filled), '-') + "]";
    if (!percent.empty()) line += " " + percent;
    if (!size.empty()) line += " " + size;
    return line;
}

void TerminalPresenter::_OnFrameEnd() {
    if (!_screen.Get() && !_screenSeen) {
        // Only look while no screen has been seen: the screen exists once per start.
        if (GameObject* canvas = GameObject::Find("Canvas"))
            if (auto* screen = canvas->GetComponentInChildren<host::UpdateDownload>()) {
                _screen = screen;
                _screenSeen = true;
            }
    }
    _ShowProgress();
    _HandleDialogs();
}

void TerminalPresenter::_ShowProgress() { _ShowProgressOf(_screen.Get()); }

// A null screen means it is not there yet or already gone: a held-back line is printed and the
// live line closed. Otherwise the line is rebuilt from the screen's widgets and shown only when it
// differs from the last one.
void TerminalPresenter::_ShowProgressOf(host::UpdateDownload* screen) {
    if (!screen) {
        if (_screenSeen && !_pendingPlain.empty()) {
            std::fprintf(_out, "%s\n", _pendingPlain.c_str());
            _pendingPlain.clear();
            std::fflush(_out);
        }
        _EndLiveLine();
        return;
    }
    const Slider* slider = screen->slider.Get();
    std::string line = ProgressLine(Plain(screen->loadString), slider ? slider->GetValue() : 0.0f,
                                    Plain(screen->percent), Plain(screen->downloadString));
    if (line == _lastLine) return;
    _lastLine = line;
    if (_options.liveLine) {
        std::fflush(_out);
        Log::SetStatusLine(line);  // log messages meanwhile go above it, never onto it
        _liveOpen = true;
        return;
    }
    const double now = Time::unscaledTime;
    // Plain output is limited to one line per second of unscaled time. With a line printed at
    // 10.0, changes at 10.4 and 10.8 are only stored, the later replacing the earlier, and that
    // one appears once 11.0 is reached.
    if (now - _lastPlainTime >= 1.0) {
        std::fprintf(_out, "%s\n", line.c_str());
        _lastPlainTime = now;
        _pendingPlain.clear();
        std::fflush(_out);
    } else {
        _pendingPlain = line;  // shown when the second is up or the screen goes
    }
}

void TerminalPresenter::_EndLiveLine() {
    if (!_liveOpen) return;
    Log::EndStatusLine();
    _liveOpen = false;
}

void TerminalPresenter::_HandleDialogs() {
    // _ShowProgressOf returns early while the text stays the same, so a held-back line whose
    // second is up has to be printed here.
    if (!_options.liveLine && !_pendingPlain.empty() && Time::unscaledTime - _lastPlainTime >= 1.0) {
        std::fprintf(_out, "%s\n", _pendingPlain.c_str());
        _lastPlainTime = Time::unscaledTime;
        _pendingPlain.clear();
    }
    // Boxes destroyed meanwhile are removed first; the loop below uses the pointer without a null
    // check.
    std::erase_if(_dialogs, [](const Pending& p) { return !p.dialog.Get(); });
    for (Pending& p : _dialogs) {
        host::DialogBox* box = p.dialog.Get();
        // A box that is not wired yet keeps its place and is looked at again next frame.
        if (!box->IsWired()) continue;
        // The same dialog comes by every frame while the user thinks; the flag keeps its text from
        // being printed again.
        if (!p.printed) {
            _EndLiveLine();
            std::fprintf(_out, "gamehost: dialog \"%s\": %s\n", box->TemplateName().c_str(),
                         TextMetrics::StripTags(box->ContentText()).c_str());
            if (_options.interactive)
                std::fprintf(_out, "gamehost: %s\n", box->IsYesNo() ? "press Enter to confirm, n and Enter to refuse"
                                                                    : "press Enter to continue");
            std::fflush(_out);
            p.printed = true;
        }
        bool confirm = _options.answerYes;
        // Returns instead of trying the next box: all dialogs share one input, so a later one must
        // not take the answer meant for this one.
        if (_options.interactive && !_ReadAnswer(confirm)) return;  // waits for the user
        if (!_options.interactive)
            std::fprintf(_out, "gamehost: answered %s (--answer)\n", confirm ? "yes" : "no");
        std::fflush(_out);
        // The call can add to _dialogs through onShow, which may invalidate p and the loop, so
        // nothing may use them afterwards.
        box->Answer(confirm);
        return;  // one answer per frame: the callback may show the next dialog
    }
}

// Returns true once confirm holds an answer and false while the line is incomplete; the characters
// typed so far stay in _input for the next frame.
bool TerminalPresenter::_ReadAnswer(bool& confirm) {
    // Non-blocking: the frame loop keeps running while the user thinks.
    for (;;) {
        pollfd pfd{STDIN_FILENO, POLLIN, 0};
        if (::poll(&pfd, 1, 0) <= 0 || !(pfd.revents & (POLLIN | POLLHUP))) return false;
        char c;
        // Reads one byte at a time so that nothing after the newline is consumed; it stays in the
        // stream for the next dialog or for the debug console.
        ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n <= 0) {
            // End of input: nobody will answer, take the default.
            _options.interactive = false;
            confirm = _options.answerYes;
            return true;
        }
        if (c != '\n') {
            _input += c;
            continue;
        }
        std::string answer = _input;
        _input.clear();
        // A blank line has no such character, so the search gives npos and everything is erased;
        // the empty answer counts as a confirmation.
        answer.erase(0, answer.find_first_not_of(" \t\r"));
        confirm = !(answer == "n" || answer == "N" || answer == "no" || answer == "No");
        return true;
    }
}
