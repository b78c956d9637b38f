/*
 * Gives scripts the ribbon effect component: the ends and bones are bound as plain fields, while
 * the line is assigned through SetLine.
 */
#include "view/effect/RibbonEffect.h"

#include "engine/core/Transform.h"
#include "engine/world/render/LineRenderer.h"
#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void RibbonEffect(lua_State* L) {
    using R = host::RibbonEffect;
    using engine::Transform;
    // Writing the line field directly would skip the work SetLine does, so keep that setter a
    // call.
    script::ClassBuilder<R, engine::Component>(L, "RibbonEffect")
        .Method("SetBind", &R::SetBind)
        .Property("begin", &R::begin, &R::begin)
        .Property("end", &R::end, &R::end)
        // A line given here is prepared as one from the template is.
        .Property("line", &R::line, [](R& r, engine::LineRenderer* lr) { r.SetLine(lr); })
        .Property("bindBeginBone", &R::bindBeginBone, &R::bindBeginBone)
        .Property("bindEndBone", &R::bindEndBone, &R::bindEndBone);
    Addable<R>();
}

}  // namespace host::bind
