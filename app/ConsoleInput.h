#pragma once
// ConsoleInput: lines typed on gamehost's standard input go to the debug console's input field
// (host::Console::Submit), so a person reaches the scripts' Lobby.onCommand from the terminal.
//
// Reading happens on the main thread in a frame hook, without blocking: a frame reads what is
// there, splits it into lines (a trailing CR dropped) and submits each. While a launcher dialog
// is open the input is left for the terminal presenter, which answers dialogs from the same
// stream. Lines longer than 4096 bytes are dropped with a warning. End of input stops reading.
//
// Ownership: the owner keeps it alive while the engine runs and destroys it first.
// Threading: main thread only.
#include <string>

namespace engine {
class Engine;
}

class ConsoleInput {
public:
    // Whether to read: asked for (--console), or standard input is a terminal.
    static bool Wanted(bool asked);

    ConsoleInput() = default;
    ~ConsoleInput();
    ConsoleInput(const ConsoleInput&) = delete;
    ConsoleInput& operator=(const ConsoleInput&) = delete;

    void Attach(engine::Engine& engine, int fd = 0);
    void Detach();

private:
    void _Poll();

    engine::Engine* _engine = nullptr;
    int _hook = 0;
    int _fd = 0;
    std::string _partial;
    bool _dropping = false;  // inside an over-long line
};
