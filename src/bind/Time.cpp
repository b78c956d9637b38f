/*
 * Exposes the engine's static clock to scripts. Each read fetches the current value, and most
 * clock totals are handed out as float. Only fixedDeltaTime and timeScale can be written, and a
 * refused value throws.
 */
#include "engine/core/Time.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void Time(lua_State* L) {
    using T = engine::Time;
    script::ClassBuilder<StaticClass<T>>(L, "Time")
        .StaticReadOnly("time", [] { return static_cast<float>(T::time); })
        .StaticReadOnly("deltaTime", [] { return T::deltaTime; })
        .StaticReadOnly("unscaledTime", [] { return static_cast<float>(T::unscaledTime); })
        .StaticReadOnly("unscaledDeltaTime", [] { return T::unscaledDeltaTime; })
        .StaticReadOnly("fixedTime", [] { return static_cast<float>(T::fixedTime); })
        .StaticReadOnly("realtimeSinceStartup", [] { return static_cast<float>(T::realtimeSinceStartup); })
        .StaticReadOnly("frameCount", [] { return T::frameCount; })
        .StaticProperty("fixedDeltaTime", [] { return T::fixedDeltaTime; }, [](float v) {
            // Written as a negated test so that NaN is refused too; v <= 0 would let it through.
            if (!(v > 0)) throw std::invalid_argument("Time.fixedDeltaTime must be positive");
            T::fixedDeltaTime = v;
        })
        .StaticProperty("timeScale", [] { return T::GetTimeScale(); }, [](float s) {
            // The engine judges the value itself; its false result becomes a script error here.
            if (!T::SetTimeScale(s)) throw std::invalid_argument("Time.timeScale must be a finite number >= 0");
        });
}

}  // namespace host::bind
