/*
 * Each timer is a coroutine that Add or AddLoop hands to StartTask; waiting and calling happen
 * inside it.
 */
#include "script/TimeEvent.h"

namespace host {

void TimeEvent::Add(float delay, Callback func) { StartTask(_Once(delay, std::move(func))); }

void TimeEvent::AddLoop(float time, float delay, Callback func) { StartTask(_Loop(time, delay, std::move(func))); }

// Parameters are taken by value so the coroutine frame keeps the callback alive after Add returns.
engine::FrameTask TimeEvent::_Once(float delay, Callback func) {
    if (delay > 0) co_await engine::WaitForSeconds{delay};
    if (func) func();
}

engine::FrameTask TimeEvent::_Loop(float time, float delay, Callback func) {
    if (delay > 0) co_await engine::WaitForSeconds{delay};
    for (;;) {
        if (func) func();
        // WaitForSeconds with 0 or less waits one frame.
        co_await engine::WaitForSeconds{time};
    }
}

}  // namespace host
