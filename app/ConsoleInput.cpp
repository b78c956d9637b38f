/*
 * Collects bytes from a descriptor into lines for the debug console. Attach registers a hook in
 * the input phase of each frame; the hook polls without waiting, reads at most one buffer and
 * submits the lines it completes, while an unfinished tail waits in _partial for a later frame. A
 * dialog box in a scene pauses the reading, and end of input or a read error detaches the object.
 */
#include "ConsoleInput.h"

#include <poll.h>
#include <unistd.h>

#include "boot/DialogBox.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Log.h"
#include "script/Console.h"

namespace {

constexpr std::size_t kMaxLine = 4096;

// A launcher dialog waits for its answer from the same input.
bool DialogOpen() {
    for (int i = 0; i < engine::SceneManager::SceneCount(); ++i) {
        engine::Scene* scene = engine::SceneManager::GetSceneAt(i);
        if (!scene) continue;
        for (engine::GameObject* root : scene->GetRootGameObjects())
            if (root && !root->GetComponentsInChildren<host::DialogBox>().empty()) return true;
    }
    return false;
}

}  // namespace

bool ConsoleInput::Wanted(bool asked) { return asked || ::isatty(STDIN_FILENO) != 0; }

ConsoleInput::~ConsoleInput() { Detach(); }

void ConsoleInput::Attach(engine::Engine& engine, int fd) {
    Detach();
    _engine = &engine;
    _fd = fd;
    _hook = engine.AddFrameHook(engine::FramePhase::Input, [this] { _Poll(); });
}

void ConsoleInput::Detach() {
    if (_engine && _hook) _engine->RemoveFrameHook(_hook);
    _engine = nullptr;
    _hook = 0;
}

void ConsoleInput::_Poll() {
    pollfd p{_fd, POLLIN, 0};
    // POLLHUP must pass too: a closed pipe may report only that, and read() then returns 0, which
    // ends the reading.
    if (::poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP))) return;
    if (DialogOpen()) return;
    char buf[1024];
    ssize_t n = ::read(_fd, buf, sizeof buf);
    if (n <= 0) {
        Detach();  // end of input: nothing more will come
        return;
    }
    for (ssize_t i = 0; i < n; ++i) {
        char c = buf[i];
        if (c != '\n') {
            if (_dropping) continue;
            // Exactly 4096 bytes still pass; one more before the newline discards the line, and
            // _dropping swallows its remainder.
            if (_partial.size() >= kMaxLine) {
                engine::Log::Warning("gamehost: a console line longer than 4096 bytes was dropped");
                _partial.clear();
                _dropping = true;
                continue;
            }
            _partial += c;
            continue;
        }
        if (_dropping) {
            _dropping = false;
            continue;
        }
        // A moved-from string has an unspecified value, so it is cleared before the next line is
        // gathered.
        std::string line = std::move(_partial);
        _partial.clear();
        if (!line.empty() && line.back() == '\r') line.pop_back();
        host::Console::Submit(line);
    }
}
