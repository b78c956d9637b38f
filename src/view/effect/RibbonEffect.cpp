/*
 * Moves each end point onto its bone and then redraws the line between them, in that order, so the
 * line uses the bones' current positions. _TakeLine looks up the lightning component whenever the
 * line is set, and _Follow, run by Update and SetBind, relies on that result to choose the bent or
 * the straight path.
 */
#include "view/effect/RibbonEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/world/render/LineRenderer.h"
#include "view/effect/UVChainLightning.h"

namespace host {

UVChainLightning* RibbonEffect::GetLightning() const { return _uvcl.Get(); }

void RibbonEffect::Awake() { _TakeLine(); }

void RibbonEffect::_TakeLine() {
    engine::LineRenderer* lr = line.Get();
    _uvcl = lr ? lr->GetGameObject()->GetComponent<UVChainLightning>() : nullptr;
    // The straight path in _Follow writes indices 0 and 1 without setting a count, so it depends
    // on the 2 set here.
    if (lr) lr->SetPositionCount(_uvcl.Get() ? 3 : 2);
}

void RibbonEffect::SetLine(engine::LineRenderer* lr) {
    line = lr;
    _TakeLine();
}

void RibbonEffect::Update() { _Follow(); }

void RibbonEffect::SetBind(engine::Transform* b, engine::Transform* e) {
    bindBeginBone = b;
    bindEndBone = e;
    _Follow();
}

void RibbonEffect::_Follow() {
    engine::Transform* from = begin.Get();
    engine::Transform* to = end.Get();
    if (!from || !to) return;
    if (engine::Transform* bone = bindBeginBone.Get()) from->SetPosition(bone->GetPosition());
    if (engine::Transform* bone = bindEndBone.Get()) to->SetPosition(bone->GetPosition());
    engine::LineRenderer* lr = line.Get();
    if (!lr) return;
    if (UVChainLightning* lightning = _uvcl.Get()) {
        lightning->UpdatePos(lr, from->GetPosition(), to->GetPosition());
    } else {
        lr->SetPosition(0, from->GetPosition());
        lr->SetPosition(1, to->GetPosition());
    }
}

}  // namespace host
