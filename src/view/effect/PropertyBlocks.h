#pragma once
// WriteBlocks: the way the colour effects write a material property: for each renderer still
// alive, read its property block into the scratch block, let `edit` set values, and store the
// block back. The renderers' other block values stay; no material is touched, so characters
// sharing a material are coloured apart. Main thread only.
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/world/render/MaterialPropertyBlock.h"

namespace host {

template <class R, class Edit>
void WriteBlocks(const std::vector<engine::ObjectRef<R>>& renderers, engine::MaterialPropertyBlock& scratch, Edit&& edit) {
    for (const auto& ref : renderers) {
        R* r = ref.Get();
        if (!r) continue;
        r->GetPropertyBlock(scratch);
        edit(scratch);
        r->SetPropertyBlock(scratch);
    }
}

}  // namespace host
