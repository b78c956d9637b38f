#include "view/list/VantlistVertical.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

// Adds nothing to Vantlist; scripts add it to objects (go:AddComponent(VantlistVertical)).
void VantlistVertical(lua_State* L) {
    script::ClassBuilder<host::VantlistVertical, host::Vantlist>(L, "VantlistVertical");
    Addable<host::VantlistVertical>();
}

}  // namespace host::bind
