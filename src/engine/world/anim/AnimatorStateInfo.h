#pragma once
// AnimatorStateInfo: a snapshot of an animator layer's current state. States are named after
// their clips; the hashes are Animator::StringToHash of the clip name ("Run") and of the full
// path ("Base Layer.Run"). A layer without a state reads all zero with an empty name.
#include <string>
#include <string_view>

namespace engine {

struct AnimatorStateInfo {
    int shortNameHash = 0;
    int fullPathHash = 0;
    std::string name;           // the state's (clip's) name
    float normalizedTime = 0;   // integer part: completed loops; past 1 once a one-shot ended
    float length = 0;           // the clip's length in seconds
    float speed = 1;            // the state's own speed (1: states carry no speed headless)
    float speedMultiplier = 1;  // the animator's speed
    bool loop = false;

    // True when `text` is the state's short name or its full path.
    bool IsName(std::string_view text) const;
};

}  // namespace engine
