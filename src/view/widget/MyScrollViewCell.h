#pragma once
// MyScrollViewCell: one visible cell of a MyFancyScrollView, filled by a script.
//
// Before its first frame the cell stretches its rect over its parent, applies its current
// position and sends its button's clicks to the carousel (the context's OnPressedCell).
// Content: the table of `behaviour` gets "UpdateContent"(table, item table, selected), where
// selected says the context's selected index is this cell's item; nothing when the table has
// no such function. Position p: kept in currentPosition; the animator (when set) plays state
// "scroll" at normalised time p with its speed at 0, so the cell's look is that clip sampled at
// p; with a context the cell then moves in its parent's child order to
// int((q + 0.5) x child count) - 1, q = |1 - p| above 0.5 and p otherwise, so the cells
// nearest the middle are drawn last, on top (and take taps first). Enabling re-applies the
// position.
// Ownership: owned by its GameObject; shares the context. Threading: main thread only.
#include <memory>

#include "engine/core/ObjectRef.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/SnapScrollViewCell.h"
#include "engine/world/anim/Animator.h"
#include "script/LuaBehaviour.h"
#include "script/ScriptRef.h"
#include "view/widget/MyScrollViewContext.h"

namespace host {

class MyScrollViewCell : public engine::SnapScrollViewCell {
public:
    // The animation state the position samples.
    static inline const int scrollTriggerHash = engine::Animator::StringToHash("scroll");

    // Serialized.
    engine::ObjectRef<engine::Animator> animator;
    engine::ObjectRef<engine::Image> image;  // for templates; the cell does not use it
    engine::ObjectRef<engine::Button> button;
    engine::ObjectRef<LuaBehaviour> behaviour;

    std::shared_ptr<MyScrollViewContext> context;
    float currentPosition = 0;

    MyScrollViewCell() = default;
    const char* TypeName() const override { return "MyScrollViewCell"; }

    void SetContext(std::shared_ptr<MyScrollViewContext> c) { context = std::move(c); }
    void UpdateContent(const script::ScriptTable& itemData);
    void UpdatePosition(float position) override;
    // The child index a position gives among `childCount` siblings.
    static int SiblingIndexFor(float position, int childCount);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void _OnPressedCell();
    engine::ListenerId _clickListener = 0;
};

}  // namespace host
