/*
 * Registers the launcher's two components after the types they build on, so that it also works
 * when called alone and not through RegisterAllTypes.
 */
#include "boot/BootTypes.h"

#include "boot/DialogBox.h"
#include "boot/Launch.h"
#include "engine/template/RefTraits.h"
#include "engine/template/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"
#include "engine/world/WorldTypes.h"
#include "res/ResTypes.h"
#include "update/UpdateTypes.h"

namespace host {

void RegisterBootTypes() {
    // The flag is set before any work, so a nested or repeated call returns at once and nothing is
    // registered twice.
    static bool done = false;
    if (done) return;
    done = true;
    engine::UiTypes::Register();
    RegisterResTypes();
    engine::RegisterWorldTypes();
    using engine::TypeRegistry;
    TypeRegistry::Register<DialogBox>("DialogBox")
        .Field("okBtn", &DialogBox::okBtn)
        .Field("noBtn", &DialogBox::noBtn)
        .Field("content", &DialogBox::content);
    TypeRegistry::Register<Launch>("Launch");
    RegisterUpdateTypes();
}

}  // namespace host
