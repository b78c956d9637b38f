/*
 * Lets Lua build a form body for WebRequest.Post: scripts add text, integer or binary fields to
 * the wrapped engine form, then pass the object on or read the encoded bytes and content type
 * themselves.
 */
#include "bind/ScriptWWWForm.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void WWWForm(lua_State* L) {
    using F = ScriptWWWForm;
    script::ClassBuilder<F, engine::Object>(L, "WWWForm")
        .Constructor([] { return std::make_unique<F>(); })
        .Method("AddField", [](F& f, const std::string& n, const std::string& v) { f.form.AddField(n, v); },
                [](F& f, const std::string& n, int v) { f.form.AddField(n, v); })
        .Method("AddBinaryData",
                [](F& f, const std::string& n, const std::string& bytes, std::optional<std::string> file,
                   std::optional<std::string> mime) {
                    // A Lua string can hold any bytes, zeros included, so the range copy keeps its
                    // full length. An omitted file name or MIME type is passed as "".
                    f.form.AddBinaryData(n, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), file.value_or(""),
                                         mime.value_or(""));
                })
        .ReadOnly("data", [](const F& f) {
            // Both iterators must come from one buffer, hence the local.
            auto d = f.form.Data();
            return std::string(d.begin(), d.end());
        })
        .ReadOnly("contentType", [](const F& f) { return f.form.ContentType(); });
}

}  // namespace host::bind
