#include "KnownTypes.h"

#include "engine/template/Template.h"

namespace gamepack {

void RegisterKnownTypes() {
    // The engine's own types (Transform, RectTransform) and the "template" asset loader.
    engine::Template::RegisterAssetType();
}

}  // namespace gamepack
