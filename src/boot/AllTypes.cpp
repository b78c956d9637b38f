/*
 * Runs the registration function of each engine and host layer in one fixed order, giving a
 * program the full set of component types with a single call.
 */
#include "boot/AllTypes.h"

#include "boot/BootTypes.h"
#include "engine/template/Template.h"
#include "engine/template/TypeRegistry.h"
#include "engine/ui/UiTypes.h"
#include "engine/world/WorldTypes.h"
#include "net/NetTypes.h"
#include "res/ResTypes.h"
#include "script/ScriptTypes.h"
#include "update/UpdateTypes.h"
#include "view/list/ListTypes.h"
#include "view/PresentationTypes.h"
#include "view/teach/TeachTypes.h"
#include "view/widget/WidgetTypes.h"

namespace host {

void RegisterAllTypes() {
    // Engine first: host components derive from engine ones and reuse their field kinds.
    engine::TypeRegistry::RegisterEngineTypes();
    engine::Template::RegisterAssetType();
    engine::UiTypes::Register();
    engine::RegisterWorldTypes();
    RegisterResTypes();
    RegisterScriptTypes();
    RegisterListTypes();
    RegisterNetTypes();
    // Some layers register their own prerequisites too: RegisterBootTypes calls the resource,
    // world, UI and update registrations again, so those must tolerate repeated calls.
    RegisterUpdateTypes();
    RegisterPresentationTypes();
    RegisterBootTypes();
    RegisterWidgetTypes();
    RegisterTeachTypes();
}

}  // namespace host
