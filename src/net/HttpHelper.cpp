/*
 * Runs web requests as frame tasks and hands each result to a callback. The public methods build
 * the request and start the matching private coroutine, normally on one shared component that is
 * created on first use. Each coroutine waits for the request, copies what it needs out of it,
 * releases it and only then calls the handler. The handler may be empty, in which case the result
 * is dropped.
 */
#include "net/HttpHelper.h"

#include <exception>

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/net/DownloadHandlerAudioClip.h"
#include "engine/net/DownloadHandlerTexture.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestAsyncOperation.h"
#include "engine/platform/Log.h"

namespace host {

using engine::Log;

void HttpHelper::Init() {
    if (_inst) return;
    engine::GameObject* go = engine::GameObject::Create("HttpHelper");
    _inst = go->AddComponent<HttpHelper>();
    engine::DontDestroyOnLoad(go);
}

HttpHelper& HttpHelper::_Runner() {
    // Requests made before the launcher's Init still need an object to run on.
    if (!_inst) Init();
    return *_inst;
}

void HttpHelper::Post(const std::string& url, const std::string& postData, PostHandler handler) {
    HttpHelper& runner = _Runner();
    runner.StartTask(_Post(engine::WebRequest::Post(url, postData), std::move(handler)));
}

void HttpHelper::Post(const std::string& url, const engine::WWWForm& postData, PostHandler handler) {
    HttpHelper& runner = _Runner();
    runner.StartTask(_Post(engine::WebRequest::PostForm(url, postData), std::move(handler)));
}

void HttpHelper::GetTexture(const std::string& url, bool nonReadable, TextureHandler handler) {
    HttpHelper& runner = _Runner();
    runner.StartTask(_GetTexture(engine::WebRequest::GetTexture(url, nonReadable), std::move(handler)));
}

void HttpHelper::GetTexture(engine::Component& beh, const std::string& url, bool nonReadable,
                            TextureHandler handler) {
    // Called only for its effect of making the shared object when it is missing; the task itself
    // runs on beh.
    _Runner();
    beh.StartTask(_GetTexture(engine::WebRequest::GetTexture(url, nonReadable), std::move(handler)));
}

void HttpHelper::GetAudioClip(const std::string& url, engine::AudioType audioType, AudioClipHandler handler) {
    HttpHelper& runner = _Runner();
    runner.StartTask(_GetAudioClip(engine::WebRequest::GetAudioClip(url, audioType), std::move(handler)));
}

// The task's own shared_ptr keeps the request alive across the co_await, as the starting method
// has returned by then.
engine::FrameTask HttpHelper::_Post(std::shared_ptr<engine::WebRequest> request, PostHandler handler) {
    co_await request->SendWebRequest();
    std::optional<std::string> text, bytes;
    bool isError = request->IsNetworkError();
    if (!isError) {
        const auto& handlerData = request->GetDownloadHandler();
        text = handlerData->Text();
        // Built from a range rather than a C string, so zero bytes inside a binary body are kept.
        bytes = std::string(handlerData->Data().begin(), handlerData->Data().end());
    }
    // Copied out before the reset, which may free the request. The handler comes last, so it runs
    // without this task still holding the request.
    std::string error = request->Error();
    request.reset();
    if (handler) handler(std::move(text), std::move(bytes), isError, std::move(error));
}

engine::FrameTask HttpHelper::_GetTexture(std::shared_ptr<engine::WebRequest> request, TextureHandler handler) {
    co_await request->SendWebRequest();
    std::shared_ptr<engine::Texture2D> texture;
    bool isError = request->IsNetworkError();
    if (!isError) {
        // A download handler of another type leaves the texture null while isError stays false, so
        // receivers must test the texture as well as the flag.
        auto* download = dynamic_cast<engine::DownloadHandlerTexture*>(request->GetDownloadHandler().get());
        if (download) texture = download->GetTexture();
    }
    std::string error = request->Error();
    request.reset();
    if (handler) handler(std::move(texture), isError, std::move(error));
}

engine::FrameTask HttpHelper::_GetAudioClip(std::shared_ptr<engine::WebRequest> request, AudioClipHandler handler) {
    co_await request->SendWebRequest();
    std::shared_ptr<engine::AudioClip> clip;
    bool isError = request->IsNetworkError();
    if (!isError) {
        // As with textures, a handler of another type gives a null clip without setting isError.
        auto* download = dynamic_cast<engine::DownloadHandlerAudioClip*>(request->GetDownloadHandler().get());
        if (download) clip = download->GetAudioClip();
    }
    std::string error = request->Error();
    request.reset();
    if (handler) handler(std::move(clip), isError, std::move(error));
}

}  // namespace host
