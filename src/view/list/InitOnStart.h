#pragma once
// InitOnStart: fills the recycling list on its own object from item 0 (RefillCells(0)) before
// its first frame, for lists whose totalCount the template already sets.
// Ownership: owned by its GameObject. Threading: main thread only.
#include "engine/core/Component.h"

namespace host {

class InitOnStart : public engine::Component {
public:
    InitOnStart() = default;
    const char* TypeName() const override { return "InitOnStart"; }

protected:
    void Start() override;
};

}  // namespace host
