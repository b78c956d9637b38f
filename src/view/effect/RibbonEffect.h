#pragma once
// RibbonEffect: stretches a line between two end points, which may follow two bones (a chain
// between a caster's hand and its target, say). Each frame, and at once after SetBind, an end
// point with a bone moves to the bone's world position; then the line runs from `begin` to
// `end`: through a UVChainLightning on the line's object when there is one (three jittering
// points), else straight (two points). The point count is set on creation.
//
// `line`, `begin` and `end` normally come from the template; SetLine gives a line later and
// prepares it as creation does. A frame in which `begin` or `end` is missing leaves the line
// as it is.
// Ownership: a component; everything it names is held by handle. Main thread only.
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"

namespace engine {
class LineRenderer;
class Transform;
}  // namespace engine

namespace host {

class UVChainLightning;

class RibbonEffect : public engine::Component {
public:
    // Serialized (and script-visible).
    engine::ObjectRef<engine::Transform> begin;
    engine::ObjectRef<engine::Transform> end;
    engine::ObjectRef<engine::LineRenderer> line;
    engine::ObjectRef<engine::Transform> bindBeginBone;
    engine::ObjectRef<engine::Transform> bindEndBone;

    const char* TypeName() const override { return "RibbonEffect"; }

    // Uses lr from now on: takes its lightning component and sets its point count (3 or 2).
    void SetLine(engine::LineRenderer* lr);
    // Makes b and e the bones the end points follow (either may be null) and updates the line.
    void SetBind(engine::Transform* b, engine::Transform* e);
    // The lightning component found on creation, or null.
    UVChainLightning* GetLightning() const;

protected:
    void Awake() override;
    void Update() override;

private:
    void _Follow();
    void _TakeLine();

    engine::ObjectRef<UVChainLightning> _uvcl;
};

}  // namespace host
