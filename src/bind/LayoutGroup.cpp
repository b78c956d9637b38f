/*
 * Binds the layout group classes and the layout rebuilder to Lua. The class chain mirrors the
 * engine's inheritance: alignment and padding sit on the base, spacing and child sizing on the
 * shared middle class, and the horizontal and vertical groups add nothing of their own. The
 * rebuilder is bound as statics that take a RectTransform.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "bind/BindSupport.h"
#include "bind/Bindings.h"
#include "bind/ScriptValueTypes.h"

namespace host::bind {

// LayoutGroup, its horizontal and vertical groups, and LayoutRebuilder.
void LayoutGroup(lua_State* L) {
    using G = engine::LayoutGroup;
    using H = engine::HorizontalOrVerticalLayoutGroup;
    // The preferred sizes are read-only because they are results of the layout, not settings;
    // scripts change them indirectly, for example through padding.
    script::ClassBuilder<G, engine::UIBehaviour>(L, "LayoutGroup")
        .Property("childAlignment", &G::GetChildAlignment, &G::SetChildAlignment)
        .Property("padding", &G::GetPadding, &G::SetPadding)
        .ReadOnly("preferredWidth", [](const G& g) { return g.PreferredWidth(); })
        .ReadOnly("preferredHeight", [](const G& g) { return g.PreferredHeight(); })
        .Method("SetDirty", &G::SetDirty);
    script::ClassBuilder<H, G>(L, "HorizontalOrVerticalLayoutGroup")
        .Property("spacing", &H::GetSpacing, &H::SetSpacing)
        .Property("childForceExpandWidth", &H::GetChildForceExpandWidth, &H::SetChildForceExpandWidth)
        .Property("childForceExpandHeight", &H::GetChildForceExpandHeight, &H::SetChildForceExpandHeight)
        .Property("childControlWidth", &H::GetChildControlWidth, &H::SetChildControlWidth)
        .Property("childControlHeight", &H::GetChildControlHeight, &H::SetChildControlHeight)
        .Property("reverseArrangement", &H::GetReverseArrangement, &H::SetReverseArrangement);
    // The empty builder still matters: it gives the type its own Lua name and ties it to the
    // members bound on its base classes.
    script::ClassBuilder<engine::HorizontalLayoutGroup, H>(L, "HorizontalLayoutGroup");
    script::ClassBuilder<engine::VerticalLayoutGroup, H>(L, "VerticalLayoutGroup");
    script::ClassBuilder<StaticClass<engine::LayoutRebuilder>>(L, "LayoutRebuilder")
        .Static("ForceRebuildLayoutImmediate", [](engine::RectTransform* r) { engine::LayoutRebuilder::ForceRebuildLayoutImmediate(r); })
        .Static("MarkLayoutForRebuild", [](engine::RectTransform* r) { engine::LayoutRebuilder::MarkLayoutForRebuild(r); });
    // Just the two concrete groups are passed to Addable; the two base classes above are bound for
    // their members alone.
    Addable<engine::HorizontalLayoutGroup>();
    Addable<engine::VerticalLayoutGroup>();
}

}  // namespace host::bind
