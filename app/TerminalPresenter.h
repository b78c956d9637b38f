#pragma once
// TerminalPresenter: what a person sees of a headless run on the terminal. It prints every
// completed scene load with the scene's object tree, the update screen's progress, every
// dialog, and a summary at the end.
//
// Progress: while an update screen exists, its step text, slider, percentage and size text
// are shown; on a terminal as one live line redrawn in place (the log's status line on stderr,
// so log messages printed meanwhile appear above it), otherwise (a pipe, a log file)
// as plain lines, one when the content changed and at most one per second of the engine's
// clock. Dialogs: printed with their message (rich-text tags removed); on an interactive
// terminal the user answers (Enter confirms, "n" refuses), otherwise the --answer option
// decides. A one-button dialog takes either answer as its button.
//
// Ownership: holds handles to the screen and dialogs, never owns them. Threading: main thread.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/ObjectRef.h"

namespace engine {
class Engine;
class GameObject;
class Scene;
}  // namespace engine

namespace host {
class DialogBox;
class UpdateDownload;
}  // namespace host

class TerminalPresenter {
public:
    struct Options {
        bool interactive = false;  // read answers from stdin
        bool liveLine = false;     // redraw progress in place (stderr is a terminal)
        bool answerYes = true;     // the answer when not interactive
    };

    explicit TerminalPresenter(std::FILE* out = stdout) : _out(out) {}
    ~TerminalPresenter();
    // Subscribes to scene loads, dialogs and the end of every frame of the engine.
    void Attach(engine::Engine& engine, Options options);
    void Detach();
    void PrintScene(const engine::Scene& scene, const char* how);
    void PrintSummary(long frames, double gameSeconds, const std::string& why);

    // The progress text for these values: "<step> [#####-----] 43% 1.50MB/12.00MB".
    static std::string ProgressLine(const std::string& step, float value, const std::string& percent,
                                    const std::string& size);

private:
    void _PrintObject(const engine::GameObject& go, int depth);
    void _OnFrameEnd();
    void _ShowProgress();
    void _ShowProgressOf(host::UpdateDownload* screen);
    void _EndLiveLine();
    void _HandleDialogs();
    bool _ReadAnswer(bool& confirm);

    std::FILE* _out;
    Options _options;
    engine::Engine* _engine = nullptr;
    int _subscription = 0;
    int _frameHook = 0;
    engine::ObjectRef<host::UpdateDownload> _screen;
    bool _screenSeen = false;
    std::string _lastLine;
    double _lastPlainTime = -1e9;
    std::string _pendingPlain;  // a changed line held back by the once-per-second rule
    bool _liveOpen = false;
    struct Pending {
        engine::ObjectRef<host::DialogBox> dialog;
        bool printed = false;
    };
    std::vector<Pending> _dialogs;
    std::string _input;
};
