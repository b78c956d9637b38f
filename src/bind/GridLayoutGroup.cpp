/*
 * Exposes the grid layout to Lua on top of LayoutGroup and registers the enumerations its
 * properties use. The properties go through getters and setters, not the bare fields.
 */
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
    auto& enums = script::LuaRuntime::From(L).Classes();
    // The numbers must equal the C++ enumerators. For corners, right adds 1 and lower adds 2, so
    // LowerRight is 3.
    enums.RegisterEnum("GridLayoutGroup.Corner", {{"UpperLeft", 0}, {"UpperRight", 1}, {"LowerLeft", 2}, {"LowerRight", 3}});
    enums.RegisterEnum("GridLayoutGroup.Axis", {{"Horizontal", 0}, {"Vertical", 1}});
    enums.RegisterEnum("GridLayoutGroup.Constraint", {{"Flexible", 0}, {"FixedColumnCount", 1}, {"FixedRowCount", 2}});
}

}  // namespace host::bind
