#pragma once
// Registration: runs the binding lists against a runtime a few functions at a time, so the
// host API can be registered over several frames with progress shown.
//
// The lists run in the order given and each list in array order, so bases (earlier entries)
// are registered before the classes derived from them. A registration function that throws is
// logged and skipped; the rest go on. If the runtime closes before the end, the remaining
// functions are dropped and the registration counts as done.
//
// Threading: main thread; Step() is meant to be called once per frame.
#include <cstdint>
#include <functional>
#include <vector>

struct lua_State;

namespace script {

class LuaRuntime;

class Registration {
public:
    using BindFunction = std::function<void(lua_State*)>;
    using BindList = std::vector<BindFunction>;
    // Called after every step with the fraction done, 0..1.
    using ProgressFn = std::function<void(float progress)>;

    Registration(LuaRuntime& runtime, std::vector<BindList> lists, ProgressFn progress = {});

    // Runs up to `count` registration functions; true once all have run.
    bool Step(std::size_t count);
    // Runs everything left.
    void RunAll();

    bool Done() const { return _next >= _all.size(); }
    float Progress() const;
    std::size_t Total() const { return _all.size(); }
    std::size_t Completed() const { return _next; }
    std::size_t Failed() const { return _failed; }

private:
    std::uint32_t _runtimeId;
    std::vector<BindFunction> _all;
    ProgressFn _progress;
    std::size_t _next = 0;
    std::size_t _failed = 0;
};

}  // namespace script
