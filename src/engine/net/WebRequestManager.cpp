#include "engine/net/WebRequestManager.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>

#include "engine/core/Engine.h"
#include "engine/core/IoActivity.h"
#include "engine/core/Time.h"
#include "engine/net/CurlSupport.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/Log.h"

namespace engine {

// Lives inside the frame hook's closure; the engine destroys it with its hooks.
struct WebRequestManager::Token {
    std::uint64_t generation;
    explicit Token(std::uint64_t g) : generation(g) {}
    ~Token() { WebRequestManager::Instance()._EngineGone(generation); }
    Token(const Token&) = delete;
    Token& operator=(const Token&) = delete;
};

WebRequestManager& WebRequestManager::Instance() {
    // Never destroyed: tokens may reach it from engines torn down during exit.
    static auto* instance = new WebRequestManager();
    return *instance;
}

WebRequestManager::WebRequestManager() {
    curlsupport::GlobalInit();
    _multi = curl_multi_init();
    if (!_multi) return;
    // A frame waiting for I/O drives the transfers and waits on their sockets: they make
    // progress only when the main thread performs them. What a perform completes stays queued
    // for the next _Poll, which reports it as usual. Any early return (activity, a curl timer
    // due, a wake-up) lets the frame run.
    IoActivity::AddWaiter({[this](int timeoutMs) {
                               int running = 0, fds = 0;
                               curl_multi_perform(_multi, &running);
                               const auto begin = std::chrono::steady_clock::now();
                               curl_multi_poll(_multi, nullptr, 0, timeoutMs, &fds);
                               return fds > 0 || std::chrono::steady_clock::now() - begin <
                                                     std::chrono::milliseconds(timeoutMs);
                           },
                           [this] { curl_multi_wakeup(_multi); }});
}

bool WebRequestManager::_EnsureHook() {
    Engine* current = Engine::Current();
    if (!current) return false;
    if (current == _engine && !_token.expired()) return true;
    if (!_requests.empty()) _EngineGone(_generation);  // a different engine now: the old one's work is void
    auto token = std::make_shared<Token>(++_generation);
    _token = token;
    _engine = current;
    current->AddFrameHook(FramePhase::BeforeTasks, [token] { WebRequestManager::Instance()._Poll(); });
    return true;
}

bool WebRequestManager::Start(const std::shared_ptr<WebRequest>& request, std::string& error) {
    if (!_multi) {
        error = "the HTTP library could not start";
        return false;
    }
    if (!_EnsureHook()) {
        error = "no engine is running to carry the request";
        return false;
    }
    if (request->_easy) {
        if (curl_multi_add_handle(_multi, static_cast<CURL*>(request->_easy)) != CURLM_OK) {
            error = "the HTTP library refused the transfer";
            return false;
        }
    }
    if (request->_easy) request->_ioPending.emplace();
    _requests.push_back(request);
    return true;
}

bool WebRequestManager::Remove(WebRequest* request) {
    auto it = std::find_if(_requests.begin(), _requests.end(), [&](const auto& r) { return r.get() == request; });
    if (it == _requests.end()) return false;
    if (request->_easy && !request->_transferEnded) curl_multi_remove_handle(_multi, static_cast<CURL*>(request->_easy));
    request->_ioPending.reset();
    _requests.erase(it);  // the caller still holds the request
    return true;
}

void WebRequestManager::_Poll() {
    if (_requests.empty()) return;
    int running = 0;
    curl_multi_perform(_multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(_multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        const CURLcode result = msg->data.result;
        CURL* easy = msg->easy_handle;
        char* priv = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &priv);
        curl_multi_remove_handle(_multi, easy);
        auto* request = reinterpret_cast<WebRequest*>(priv);
        if (!request) continue;
        request->_transferEnded = true;
        request->_transferResult = result;
        request->_ioPending.reset();
    }
    // Completions are reported from the frame after the send on; the work list is swapped out
    // first because finishing may release the last reference to a request.
    std::vector<std::shared_ptr<WebRequest>> due;
    std::vector<std::shared_ptr<WebRequest>> keep;
    for (auto& r : _requests) {
        const bool ended = r->_easy ? r->_transferEnded : true;
        if (ended && r->_sentFrame < Time::frameCount) due.push_back(std::move(r));
        else keep.push_back(std::move(r));
    }
    _requests.swap(keep);
    for (auto& r : due) {
        try {
            if (r->_easy) r->_FinishNetwork(r->_transferResult);
            else r->_FinishLocal();
        } catch (const std::exception& e) {
            Log::Errorf("WebRequest: {}: {}", r->Url(), e.what());
            if (!r->IsDone()) r->_Fail(e.what());
        }
    }
}

void WebRequestManager::_EngineGone(std::uint64_t generation) {
    if (generation != _generation) return;
    auto dropped = std::move(_requests);
    _requests.clear();
    for (auto& r : dropped) {
        if (r->_easy && !r->_transferEnded) curl_multi_remove_handle(_multi, static_cast<CURL*>(r->_easy));
        r->_ioPending.reset();
        r->_Drop();
    }
    _engine = nullptr;
}

}  // namespace engine
