#pragma once
// AnimationEvent: a named call at a time of an animation clip, with its arguments. When
// playback crosses `time` the animator calls `functionName` on its object's components.
#include <string>

namespace engine {

struct AnimationEvent {
    float time = 0;
    std::string functionName;
    std::string stringParameter;
    int intParameter = 0;
    float floatParameter = 0;
};

inline bool operator==(const AnimationEvent& a, const AnimationEvent& b) {
    return a.time == b.time && a.functionName == b.functionName && a.stringParameter == b.stringParameter &&
           a.intParameter == b.intParameter && a.floatParameter == b.floatParameter;
}

}  // namespace engine
