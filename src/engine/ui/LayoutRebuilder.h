#pragma once
// LayoutRebuilder: finds and rebuilds layout roots.
//
// MarkLayoutForRebuild(rect) walks up from rect while the parent has an enabled ILayoutGroup
// and queues the topmost such rect for the next canvas update (nothing when neither the rect
// nor any such parent controls layout). Rebuild(root) runs the four passes on the subtree:
// horizontal input (children first), horizontal controllers (self controllers, then groups,
// then the children), vertical input, vertical controllers. Subtrees under a rect without a
// controller are skipped by the controller passes; they are roots of their own.
// Threading: main thread only.
#include <cstdint>

namespace engine {

class RectTransform;

class LayoutRebuilder {
public:
    static void MarkLayoutForRebuild(RectTransform* rect);
    // Rebuilds rect's subtree now (rect is taken as the root).
    static void ForceRebuildLayoutImmediate(RectTransform* rect) { Rebuild(rect); }
    // Rebuilds, now, the layout root MarkLayoutForRebuild would queue for rect (rect itself
    // when no group above controls it); nothing when no controller is involved.
    static void RebuildLayoutOf(RectTransform* rect);
    static void Rebuild(RectTransform* root);

    // Names the stretch of the running rebuild in which layout inputs stay as the input pass
    // left them: from the start of a rebuild to its vertical input pass, and from there to
    // its end; a nested rebuild starts another. 0 outside a rebuild. Groups use it to reuse
    // the child sizes they gathered for the controller pass that follows.
    static std::uint64_t InputStretch();
};

}  // namespace engine
