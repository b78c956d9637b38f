#include "view/list/VantlistHorizontal.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

// Adds nothing to Vantlist; scripts add it to objects (go:AddComponent(VantlistHorizontal)).
void VantlistHorizontal(lua_State* L) {
    script::ClassBuilder<host::VantlistHorizontal, host::Vantlist>(L, "VantlistHorizontal");
    Addable<host::VantlistHorizontal>();
}

}  // namespace host::bind
