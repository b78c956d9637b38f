/*
 * Gives scripts read-only access to a text asset; text and bytes both return a copy of the same
 * content.
 */
#include "engine/asset/TextAsset.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void TextAsset(lua_State* L) {
    using T = engine::TextAsset;
    script::ClassBuilder<T, engine::Object>(L, "TextAsset")
        .ReadOnly("text", [](const T& t) { return std::string(t.Text()); })
        .ReadOnly("bytes", [](const T& t) { return std::string(t.Text()); });
}

}  // namespace host::bind
