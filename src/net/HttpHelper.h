#pragma once
// HttpHelper: asynchronous HTTP for the scripts: posting text or a form and reading the answer,
// and downloading a texture or an audio clip. Each request is one frame task on the engine's
// web requests and ends with exactly one call of its handler, on the main thread, in a later
// frame. isError is the request's network-error flag (no connection, transfer incomplete); an
// HTTP error status such as 404 is not an error and its body is delivered. When isError is
// set the results are null. No time-out, retry, header or cache rule is added.
//
// Requests run on the "HttpHelper" object (made by Init, kept across scene loads), except a
// texture request given a component: it runs on that component and ends silently (its handler
// never called) when that component's object is destroyed or deactivated first.
//
// Ownership: a downloaded texture or clip is handed to the handler with its owner; the helper
// keeps nothing, so each one lives exactly as long as someone holds it (a script's handle, an
// image or audio source it was given to) and is released when the last holder lets go.
// Threading: main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/asset/AudioClip.h"
#include "engine/asset/Texture2D.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/net/AudioType.h"
#include "engine/net/WWWForm.h"

namespace engine {
class WebRequest;
}

namespace host {

class HttpHelper final : public engine::Component {
public:
    // text and bytes (the body as a binary string) are null when isError is set.
    using PostHandler = std::function<void(std::optional<std::string> text, std::optional<std::string> bytes,
                                           bool isError, std::string error)>;
    using TextureHandler =
        std::function<void(std::shared_ptr<engine::Texture2D> texture, bool isError, std::string error)>;
    using AudioClipHandler =
        std::function<void(std::shared_ptr<engine::AudioClip> clip, bool isError, std::string error)>;

    HttpHelper() = default;
    const char* TypeName() const override { return "HttpHelper"; }

    // Makes the "HttpHelper" object when it is missing (never made, or destroyed); later calls
    // keep it.
    static void Init();
    // The component that runs the requests, or null before Init.
    static HttpHelper* Inst() { return _inst.Get(); }

    // A non-empty text is form-encoded and sent as "application/x-www-form-urlencoded"; an
    // empty one sends no body.
    static void Post(const std::string& url, const std::string& postData, PostHandler handler);
    // The form's own encoding and content type.
    static void Post(const std::string& url, const engine::WWWForm& postData, PostHandler handler);
    static void GetTexture(const std::string& url, bool nonReadable, TextureHandler handler);
    static void GetTexture(engine::Component& beh, const std::string& url, bool nonReadable, TextureHandler handler);
    static void GetAudioClip(const std::string& url, engine::AudioType audioType, AudioClipHandler handler);

private:
    // The component requests run on; throws when Init has not made one.
    static HttpHelper& _Runner();
    static engine::FrameTask _Post(std::shared_ptr<engine::WebRequest> request, PostHandler handler);
    static engine::FrameTask _GetTexture(std::shared_ptr<engine::WebRequest> request, TextureHandler handler);
    static engine::FrameTask _GetAudioClip(std::shared_ptr<engine::WebRequest> request, AudioClipHandler handler);

    static inline engine::ObjectRef<HttpHelper> _inst;
};

}  // namespace host
