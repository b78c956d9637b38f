/*
 * Gives Lua an HTTP request object built on the engine's WebRequest. A static factory creates the
 * engine request and wraps it, the script may then set headers and a timeout, SendWebRequest
 * starts it and returns an operation to wait on, and the remaining properties read the state of
 * that same request. The typed results depend on which download handler the request carries.
 */
#include "engine/net/WebRequest.h"

#include "engine/net/DownloadHandlerAudioClip.h"
#include "engine/net/DownloadHandlerTexture.h"
#include "engine/net/WebRequestAsyncOperation.h"
#include "bind/BindSupport.h"
#include "bind/Bindings.h"
#include "bind/ScriptAsyncOperation.h"
#include "bind/ScriptWWWForm.h"
#include "bind/ScriptWebRequest.h"

namespace host::bind {
namespace {

using W = ScriptWebRequest;
using engine::WebRequest;

// The wrapper holds the request through a shared pointer, and each property and method above it
// goes through that pointer to the one engine request.
std::unique_ptr<W> Wrap(std::shared_ptr<WebRequest> r) { return std::make_unique<W>(std::move(r)); }

// Turns a script's number into the enum and throws for a number the engine does not know.
// GetAudioClip calls it while building its arguments, so a bad number stops the call before any
// request is created.
engine::AudioType ToAudioType(int t) {
    auto type = engine::AudioTypeFromNumber(t);
    if (!type) throw std::invalid_argument("not an AudioType value");
    return *type;
}

}  // namespace

// A request scripts make, send and poll (or wait on through the operation SendWebRequest
// returns): WebRequest.Get(url), WebRequest.Post(url, text | form), WebRequest.GetTexture(url),
// WebRequest.GetAudioClip(url, AudioType). The body arrives as text (bytes in a Lua string),
// a texture or an audio clip.
void WebRequest(lua_State* L) {
    // The numbers are not consecutive (2 is followed by 10), so each name carries its value
    // explicitly. Scripts hand these numbers back to GetAudioClip, where ToAudioType converts
    // them, so the table must agree with the engine's own numbering.
    script::LuaRuntime::From(L).Classes().RegisterEnum(
        "AudioType", {{"UNKNOWN", 0}, {"ACC", 1}, {"AIFF", 2}, {"IT", 10}, {"MOD", 12}, {"MPEG", 13}, {"OGGVORBIS", 14},
                      {"S3M", 17}, {"WAV", 20}, {"XM", 21}, {"XMA", 22}, {"VAG", 23}, {"AUDIOQUEUE", 24}});
    script::ClassBuilder<W, engine::Object>(L, "WebRequest")
        .Static("Get", [](const std::string& url) { return Wrap(WebRequest::Get(url)); })
        .Static("Post", [](const std::string& url, const std::string& data) { return Wrap(WebRequest::Post(url, data)); },
                [](const std::string& url, const ScriptWWWForm& f) { return Wrap(WebRequest::PostForm(url, f.form)); })
        .Static("GetTexture", [](const std::string& url, std::optional<bool> nonReadable) {
            // Leaving out the second argument means false.
            return Wrap(WebRequest::GetTexture(url, nonReadable.value_or(false)));
        })
        .Static("GetAudioClip", [](const std::string& url, int type) {
            return Wrap(WebRequest::GetAudioClip(url, ToAudioType(type)));
        })
        .Property("timeout", [](const W& w) { return w.request->timeout; }, [](W& w, int t) { w.request->timeout = t; })
        .ReadOnly("url", [](const W& w) { return w.request->Url(); })
        .ReadOnly("method", [](const W& w) { return w.request->Method(); })
        .ReadOnly("isDone", [](const W& w) { return w.request->IsDone(); })
        .ReadOnly("isNetworkError", [](const W& w) { return w.request->IsNetworkError(); })
        .ReadOnly("isHttpError", [](const W& w) { return w.request->IsHttpError(); })
        .ReadOnly("responseCode", [](const W& w) { return static_cast<lua_Integer>(w.request->ResponseCode()); })
        .ReadOnly("error", [](const W& w) { return w.request->Error(); })
        .ReadOnly("downloadProgress", [](const W& w) { return w.request->DownloadProgress(); })
        .ReadOnly("downloadedBytes", [](const W& w) { return static_cast<lua_Integer>(w.request->DownloadedBytes()); })
        .ReadOnly("text", [](const W& w) { return w.request->GetDownloadHandler()->Text(); })
        .ReadOnly("texture", [](const W& w) {
            // The cast succeeds only when the request carries a texture handler. For another kind
            // of request the property is null instead of an error, so a script can read it without
            // knowing how the request was made.
            auto h = std::dynamic_pointer_cast<engine::DownloadHandlerTexture>(w.request->GetDownloadHandler());
            return h ? h->GetTexture() : nullptr;
        })
        .ReadOnly("audioClip", [](const W& w) {
            // Works like texture: a handler of another kind fails the cast and gives null.
            auto h = std::dynamic_pointer_cast<engine::DownloadHandlerAudioClip>(w.request->GetDownloadHandler());
            return h ? h->GetAudioClip() : nullptr;
        })
        .Method("SetRequestHeader", [](W& w, const std::string& n, const std::string& v) { w.request->SetRequestHeader(n, v); })
        .Method("GetResponseHeader", [](const W& w, const std::string& n) { return w.request->GetResponseHeader(n); })
        .Method("SendWebRequest", [](W& w) { return std::make_unique<ScriptAsyncOperation>(w.request->SendWebRequest()); })
        .Method("Abort", [](W& w) { w.request->Abort(); });
}

}  // namespace host::bind
