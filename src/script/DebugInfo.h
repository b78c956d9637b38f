#pragma once
// DebugInfo: a passive component that scripts fill with text for inspection (buff, debug and
// state lines, the current skill). The host never reads it. Main thread only.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace host {

class DebugInfo final : public engine::Component {
public:
    std::vector<std::string> buffinfo;
    std::vector<std::string> debuginfo;
    std::vector<std::string> stateinfos;
    std::string currskill;

    DebugInfo() = default;
    const char* TypeName() const override { return "DebugInfo"; }
};

}  // namespace host
