#pragma once
// TerminalPresenter: what a person sees of a headless run on the terminal. It prints every
// completed scene load with the scene's object tree, and a summary at the end.
#include <cstdio>
#include <string>

namespace engine {
class GameObject;
class Scene;
}

class TerminalPresenter {
public:
    explicit TerminalPresenter(std::FILE* out = stdout) : _out(out) {}
    ~TerminalPresenter();
    void Attach();  // subscribes to scene loads of the current engine
    void Detach();
    void PrintScene(const engine::Scene& scene, const char* how);
    void PrintSummary(long frames, double gameSeconds, const std::string& why);

private:
    void _PrintObject(const engine::GameObject& go, int depth);
    std::FILE* _out;
    int _subscription = 0;
};
