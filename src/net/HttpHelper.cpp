#include "net/HttpHelper.h"

#include <algorithm>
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

namespace {

template <class T>
std::shared_ptr<T> FindIn(const std::vector<std::shared_ptr<T>>& list, const T* raw) {
    if (!raw) return nullptr;
    auto it = std::find_if(list.begin(), list.end(), [raw](const auto& p) { return p.get() == raw; });
    return it == list.end() ? nullptr : *it;
}

}  // namespace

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

void HttpHelper::OnDestroy() {
    _textures.clear();
    _clips.clear();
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
    _Runner();
    beh.StartTask(_GetTexture(engine::WebRequest::GetTexture(url, nonReadable), std::move(handler)));
}

void HttpHelper::GetAudioClip(const std::string& url, engine::AudioType audioType, AudioClipHandler handler) {
    HttpHelper& runner = _Runner();
    runner.StartTask(_GetAudioClip(engine::WebRequest::GetAudioClip(url, audioType), std::move(handler)));
}

engine::FrameTask HttpHelper::_Post(std::shared_ptr<engine::WebRequest> request, PostHandler handler) {
    co_await request->SendWebRequest();
    std::optional<std::string> text, bytes;
    bool isError = request->IsNetworkError();
    if (!isError) {
        const auto& handlerData = request->GetDownloadHandler();
        text = handlerData->Text();
        bytes = std::string(handlerData->Data().begin(), handlerData->Data().end());
    }
    std::string error = request->Error();
    request.reset();
    if (handler) handler(std::move(text), std::move(bytes), isError, std::move(error));
}

engine::FrameTask HttpHelper::_GetTexture(std::shared_ptr<engine::WebRequest> request, TextureHandler handler) {
    co_await request->SendWebRequest();
    engine::Texture2D* texture = nullptr;
    bool isError = request->IsNetworkError();
    if (!isError) {
        auto* download = dynamic_cast<engine::DownloadHandlerTexture*>(request->GetDownloadHandler().get());
        if (download && download->GetTexture()) {
            texture = download->GetTexture().get();
            if (HttpHelper* keeper = _inst.Get()) keeper->_textures.push_back(download->GetTexture());
        }
    }
    std::string error = request->Error();
    // The keeper holds the texture now; the request may go.
    std::shared_ptr<engine::Texture2D> hold = texture ? FindTexture(texture) : nullptr;
    request.reset();
    if (handler) handler(hold.get(), isError, std::move(error));
}

engine::FrameTask HttpHelper::_GetAudioClip(std::shared_ptr<engine::WebRequest> request, AudioClipHandler handler) {
    co_await request->SendWebRequest();
    engine::AudioClip* clip = nullptr;
    bool isError = request->IsNetworkError();
    if (!isError) {
        auto* download = dynamic_cast<engine::DownloadHandlerAudioClip*>(request->GetDownloadHandler().get());
        if (download && download->GetAudioClip()) {
            clip = download->GetAudioClip().get();
            if (HttpHelper* keeper = _inst.Get()) keeper->_clips.push_back(download->GetAudioClip());
        }
    }
    std::string error = request->Error();
    std::shared_ptr<engine::AudioClip> hold = clip ? FindAudioClip(clip) : nullptr;
    request.reset();
    if (handler) handler(hold.get(), isError, std::move(error));
}

std::shared_ptr<engine::Texture2D> HttpHelper::FindTexture(const engine::Texture2D* texture) {
    HttpHelper* keeper = _inst.Get();
    return keeper ? FindIn(keeper->_textures, texture) : nullptr;
}

std::shared_ptr<engine::AudioClip> HttpHelper::FindAudioClip(const engine::AudioClip* clip) {
    HttpHelper* keeper = _inst.Get();
    return keeper ? FindIn(keeper->_clips, clip) : nullptr;
}

}  // namespace host
