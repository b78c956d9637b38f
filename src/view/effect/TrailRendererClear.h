#pragma once
// TrailRendererClear: wipes the trails of a pooled effect when it is reused, so a trail does
// not streak from where the effect was last seen. It takes every trail renderer of its
// hierarchy (inactive ones included) on creation and erases their points on enable and on
// Clear. Ownership: a component; trails by handle. Main thread only.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"

namespace engine {
class TrailRenderer;
}

namespace host {

class TrailRendererClear : public engine::Component {
public:
    const char* TypeName() const override { return "TrailRendererClear"; }

    void Clear();
    int TrailCount() const { return static_cast<int>(_renderers.size()); }

protected:
    void Awake() override;
    void OnEnable() override { Clear(); }

private:
    std::vector<engine::ObjectRef<engine::TrailRenderer>> _renderers;
};

}  // namespace host
