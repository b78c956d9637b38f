#include "KnownTypes.h"

#include "engine/template/Template.h"
#include "engine/ui/UiTypes.h"
#include "engine/world/WorldTypes.h"
#include "res/ResTypes.h"

namespace gamepack {

void RegisterKnownTypes() {
    // The engine's own types (Transform, RectTransform) and the "template" asset loader.
    engine::Template::RegisterAssetType();
    engine::UiTypes::Register();
    engine::RegisterWorldTypes();
    host::RegisterResTypes();
}

}  // namespace gamepack
