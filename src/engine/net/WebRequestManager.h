#pragma once
// WebRequestManager: the engine's shared curl multi handle and the frame hook that polls it.
//
// The hook is installed into the running Engine when the first request of that engine is
// sent, in the BeforeTasks phase, so a request that completes is seen by frame tasks in the
// same frame. A request completes no earlier than the frame after the one that sent it. The
// hook carries a token whose destruction (with the engine's hooks) drops every request of
// that engine unfinished. Internal to the net layer. Main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef void CURLM;

namespace engine {

class Engine;
class WebRequest;

class WebRequestManager {
public:
    static WebRequestManager& Instance();

    // Adds a prepared request (network or local); false with the reason when no engine runs.
    bool Start(const std::shared_ptr<WebRequest>& request, std::string& error);
    // Takes an unfinished request out (Abort). True when it was in flight.
    bool Remove(WebRequest* request);
    std::size_t InFlight() const { return _requests.size(); }

private:
    struct Token;
    WebRequestManager();
    bool _EnsureHook();
    void _Poll();
    void _EngineGone(std::uint64_t generation);

    CURLM* _multi = nullptr;
    std::vector<std::shared_ptr<WebRequest>> _requests;  // in flight, in send order
    Engine* _engine = nullptr;
    std::weak_ptr<Token> _token;
    std::uint64_t _generation = 0;
};

}  // namespace engine
