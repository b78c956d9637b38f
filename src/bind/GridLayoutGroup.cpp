#include "engine/ui/GridLayoutGroup.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void GridLayoutGroup(lua_State* L) {
    using G = engine::GridLayoutGroup;
    script::ClassBuilder<G, engine::LayoutGroup>(L, "GridLayoutGroup")
        .Property("cellSize", &G::GetCellSize, &G::SetCellSize)
        .Property("spacing", &G::GetSpacing, &G::SetSpacing)
        .Property("startCorner", &G::GetStartCorner, &G::SetStartCorner)
        .Property("startAxis", &G::GetStartAxis, &G::SetStartAxis)
        .Property("constraint", &G::GetConstraint, &G::SetConstraint)
        .Property("constraintCount", &G::GetConstraintCount, &G::SetConstraintCount);
    Addable<engine::GridLayoutGroup>();
}

}  // namespace host::bind
