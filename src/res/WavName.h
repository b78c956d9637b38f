#pragma once
// WavName: names the sound a control plays when clicked (read by ButtonSound).
// Threading: main thread only.
#include <string>

#include "engine/core/Component.h"

namespace host {

class WavName : public engine::Component {
public:
    const char* TypeName() const override { return "WavName"; }

    std::string WName;
};

}  // namespace host
