/*
 * Lets scripts read and write stored preferences by key through the engine's static store, so
 * there is no object to create. Getters accept an optional default that the engine receives along
 * with the key; when it is left out, GetInt and GetFloat pass 0 and GetString an empty string.
 */
#include "engine/platform/Prefs.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void PlayerPrefs(lua_State* L) {
    using P = engine::Prefs;
    // Save hands its result back to the script, unlike the setters and the delete calls, which
    // return nothing.
    script::ClassBuilder<StaticClass<P>>(L, "PlayerPrefs")
        .Static("HasKey", [](const std::string& k) { return P::HasKey(k); })
        .Static("GetInt", [](const std::string& k, std::optional<int> d) { return P::GetInt(k, d.value_or(0)); })
        .Static("SetInt", [](const std::string& k, int v) { P::SetInt(k, v); })
        .Static("GetFloat", [](const std::string& k, std::optional<float> d) { return P::GetFloat(k, d.value_or(0.0f)); })
        .Static("SetFloat", [](const std::string& k, float v) { P::SetFloat(k, v); })
        .Static("GetString", [](const std::string& k, std::optional<std::string> d) {
            return P::GetString(k, d.value_or(""));
        })
        .Static("SetString", [](const std::string& k, const std::string& v) { P::SetString(k, v); })
        .Static("DeleteKey", [](const std::string& k) { P::DeleteKey(k); })
        .Static("DeleteAll", [] { P::DeleteAll(); })
        .Static("Save", [] { return P::Save(); });
}

}  // namespace host::bind
