/*
 * Registers the list components by name, once per process, prerequisites first: the UI and script
 * types go in before Vantlist, which names ScrollRect as its base and refers to a LuaBehaviour,
 * and Vantlist goes in before the two classes based on it.
 */
#include "view/list/ListTypes.h"

#include "engine/template/TypeRegistry.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiTypes.h"
#include "script/ScriptTypes.h"
#include "view/list/InitOnStart.h"
#include "view/list/PoolObject.h"
#include "view/list/ResourceManager.h"
#include "view/list/VantlistHorizontal.h"
#include "view/list/VantlistVertical.h"

namespace host {

void RegisterListTypes() {
    static bool done = false;
    if (done) return;
    // Set before the work, so a call made from within the registrations below would return at
    // once.
    done = true;
    engine::UiTypes::Register();
    RegisterScriptTypes();  // LuaBehaviour, which lists reference
    using engine::TypeRegistry;
    TypeRegistry::Register<Vantlist>("Vantlist")
        .Base<engine::ScrollRect>()
        .Field("luaBehaviour", &Vantlist::luaBehaviour)
        .Field("prefabName", &Vantlist::prefabName)
        .Field("totalCount", &Vantlist::totalCount)
        .Field("poolSize", &Vantlist::poolSize)
        .Field("threshold", &Vantlist::threshold)
        .Field("reverseDirection", &Vantlist::reverseDirection)
        .Field("rubberScale", &Vantlist::rubberScale);
    // The two directions list no fields of their own; theirs come through the Vantlist base, which
    // must already be registered.
    TypeRegistry::Register<VantlistVertical>("VantlistVertical").Base<Vantlist>();
    TypeRegistry::Register<VantlistHorizontal>("VantlistHorizontal").Base<Vantlist>();
    TypeRegistry::Register<InitOnStart>("InitOnStart");
    TypeRegistry::Register<PoolObject>("PoolObject")
        .Field("poolName", &PoolObject::poolName)
        .Field("isPooled", &PoolObject::isPooled);
    TypeRegistry::Register<ResourceManager>("ResourceManager");
}

}  // namespace host
