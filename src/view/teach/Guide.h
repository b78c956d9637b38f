#pragma once
// Guide: marks a one-time hint. When its object is destroyed it tells the scripts the hint was
// seen: "saveGuide"(GuideId) of the global table "Lobby", a plain call; nothing without a
// script runtime or a "Lobby" table (a "Lobby" without the function is logged as a warning).
// Ownership: owned by its GameObject. Threading: main thread only.
#include "engine/core/Component.h"

namespace host {

class Guide : public engine::Component {
public:
    // Serialized.
    int GuideId = 0;

    Guide() = default;
    const char* TypeName() const override { return "Guide"; }

protected:
    void OnDestroy() override;
};

}  // namespace host
