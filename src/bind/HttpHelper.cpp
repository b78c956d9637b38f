#include "net/HttpHelper.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"
#include "bind/ScriptWWWForm.h"

namespace host::bind {

// Handlers are script functions, called with the handler's arguments in order: Post gets
// (text, bytes, isError, error), the downloads (texture or clip, isError, error).
void HttpHelper(lua_State* L) {
    using H = host::HttpHelper;
    script::ClassBuilder<H, engine::Component>(L, "HttpHelper")
        .Static("Init", &H::Init)
        .Static("Post",
                [](const std::string& url, std::optional<std::string> data, H::PostHandler fn) {
                    H::Post(url, data.value_or(""), std::move(fn));
                },
                [](const std::string& url, ScriptWWWForm& form, H::PostHandler fn) {
                    H::Post(url, form.form, std::move(fn));
                })
        .Static("GetTexture",
                [](const std::string& url, bool nonReadable, H::TextureHandler fn) {
                    H::GetTexture(url, nonReadable, std::move(fn));
                },
                [](engine::Component& beh, const std::string& url, bool nonReadable, H::TextureHandler fn) {
                    H::GetTexture(beh, url, nonReadable, std::move(fn));
                })
        .Static("GetAudioClip", [](const std::string& url, engine::AudioType type, H::AudioClipHandler fn) {
            H::GetAudioClip(url, type, std::move(fn));
        });
}

}  // namespace host::bind
