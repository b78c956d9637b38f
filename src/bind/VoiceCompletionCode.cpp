#include <string>
#include <utility>
#include <vector>

#include "engine/device/VoiceCompleteCode.h"
#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

// The voice service's completion codes as VoiceCompleteCode.<Name>, by the same names the log
// uses.
void VoiceCompleteCode(lua_State* L) {
    std::vector<std::pair<std::string, long long>> values;
    for (int code = engine::kFirstVoiceCompleteCode; code <= engine::kLastVoiceCompleteCode; ++code)
        values.emplace_back(std::string(engine::VoiceCompleteCodeName(code)), code);
    script::LuaRuntime::From(L).Classes().RegisterEnum("VoiceCompleteCode", values);
}

}  // namespace host::bind
