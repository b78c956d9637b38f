/*
 * Matches a text against a state snapshot by comparing hashes, not strings.
 */
#include "engine/world/anim/AnimatorStateInfo.h"

#include "engine/world/anim/Animator.h"

namespace engine {

bool AnimatorStateInfo::IsName(std::string_view text) const {
    // An empty snapshot has zero hashes, so a text hashing to 0 would otherwise match it.
    if (name.empty()) return false;
    int h = Animator::StringToHash(text);
    return h == shortNameHash || h == fullPathHash;
}

}  // namespace engine
