/*
 * Registers the two network components under their type names; a static flag turns repeated calls
 * into no-ops.
 */
#include "net/NetTypes.h"

#include "engine/template/TypeRegistry.h"
#include "net/ClientSocketBehaviour.h"
#include "net/HttpHelper.h"

namespace host {

void RegisterNetTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::TypeRegistry::Register<ClientSocketBehaviour>("ClientSocketBehaviour");
    engine::TypeRegistry::Register<HttpHelper>("HttpHelper");
}

}  // namespace host
