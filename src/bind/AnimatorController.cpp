/*
 * Registers the AnimatorController script class, through which scripts list a controller's clips
 * or look one up by name.
 */
#include "engine/asset/AnimatorController.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

// An animator's controller asset: its clips, found by name.
void AnimatorController(lua_State* L) {
    using C = engine::AnimatorController;
    script::ClassBuilder<C, engine::Object>(L, "AnimatorController")
        .ReadOnly("animationClips", [](const C& c) {
            // Each read builds a new vector of plain pointers in the controller's own clip order;
            // the vector owns no clip.
            std::vector<engine::AnimationClip*> out;
            for (const auto& clip : c.animationClips) out.push_back(clip.get());
            return out;
        })
        .Method("FindClip", [](const C& c, const std::string& n) { return c.FindClip(n).get(); });
}

}  // namespace host::bind
