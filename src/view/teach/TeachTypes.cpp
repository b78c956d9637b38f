/*
 * Makes the tutorial components known to the type registry by name, tying each field name to the
 * member it sets.
 */
#include "view/teach/TeachTypes.h"

#include "engine/template/TypeRegistry.h"
#include "engine/ui/UiTypes.h"
#include "view/teach/Guide.h"
#include "view/teach/Teach.h"

namespace host {

void RegisterTeachTypes() {
    static bool done = false;
    if (done) return;
    // Set before the registrations, so a repeated call returns at once and registers nothing
    // twice.
    done = true;
    engine::TypeRegistry::RegisterEngineTypes();
    engine::UiTypes::Register();
    // "type" and "teachType" are bound to the same member, so a value written through one is read
    // back through the other.
    engine::TypeRegistry::Register<Teach>("Teach")
        .Field("type", &Teach::type)
        .Field("teachType", &Teach::type)  // "type" of a template's component names its class
        .Field("teachId", &Teach::teachId)
        .Field("localTeachId", &Teach::localTeachId)
        .Field("serverTeachId", &Teach::serverTeachId)
        .Field("teachUI", &Teach::teachUI)
        .Field("button", &Teach::button)
        .Field("buttonPath", &Teach::buttonPath)
        .Field("parentTran", &Teach::parentTran)
        .Field("lv", &Teach::lv);
    engine::TypeRegistry::Register<Guide>("Guide").Field("GuideId", &Guide::GuideId);
}

}  // namespace host
