#pragma once
// TimeEvent: timers for scripts on the object that carries this component. Add runs a callback
// once after a delay; AddLoop runs one after a delay and then every period. Waits follow scaled
// game time (time scale 0 pauses them). Each timer is a frame task of this component, so
// deactivating or destroying the object ends all of them; none can be cancelled alone. A
// callback that fails is logged by the frame loop and ends its own timer only.
// Ownership: owned by its GameObject; the callbacks are kept by their tasks.
// Threading: main thread only.
#include <functional>

#include "engine/core/Component.h"

namespace host {

class TimeEvent final : public engine::Component {
public:
    using Callback = std::function<void()>;

    TimeEvent() = default;
    const char* TypeName() const override { return "TimeEvent"; }

    // func once after `delay` seconds; with delay <= 0 before Add returns.
    void Add(float delay, Callback func);
    // func after `delay` seconds (at once when <= 0), then every `time` seconds (a time <= 0
    // waits one frame) while the object stays active.
    void AddLoop(float time, float delay, Callback func);

private:
    static engine::FrameTask _Once(float delay, Callback func);
    static engine::FrameTask _Loop(float time, float delay, Callback func);
};

}  // namespace host
