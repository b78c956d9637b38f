#include "engine/platform/Device.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

// The device's identity and description. The unique identifier stays the same for one
// writable data directory.
void SystemInfo(lua_State* L) {
    using D = engine::Device;
    script::ClassBuilder<StaticClass<D>>(L, "SystemInfo")
        .StaticReadOnly("deviceUniqueIdentifier", [] { return D::deviceUniqueIdentifier(); })
        .StaticReadOnly("deviceModel", [] { return D::deviceModel(); })
        .StaticReadOnly("operatingSystem", [] { return D::operatingSystem(); });
}

}  // namespace host::bind
