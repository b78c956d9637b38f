// GCC 12 reports the ScriptValue arguments of script calls as maybe-uninitialized (a false
// positive inside std::variant's copy); every value is constructed.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "net/ClientSocketBehaviour.h"

#include <exception>

#include <fmt/format.h>

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/net/IpAddress.h"
#include "engine/platform/Log.h"

namespace host {

using engine::Log;

namespace {

// Serves twice in _Connect: as the longest wait for a connection, and as the pause before failure
// is reported when no ClientSocket could be made.
constexpr double kConnectLimitSeconds = 2.0;

const char* BoolText(bool b) { return b ? "True" : "False"; }

}  // namespace

// Turns the script function into a ConnectCallback. A null pointer becomes a call without
// arguments, so the script tells success from failure by whether it receives the target.
ClientSocketBehaviour* ClientSocketBehaviour::Connect(const std::string& ip, int port, script::ScriptTable target,
                                                      script::ScriptFunction cb) {
    return Open(ip, port, std::move(target), ConnectCallback([cb](const script::ScriptTable* t) {
                       if (t) cb.Call(*t);
                       else cb.Call();
                   }));
}

// Catches whatever making the object or starting the task throws and logs it, then returns null. A
// non-null result means only that the attempt was started; its outcome comes through cb.
ClientSocketBehaviour* ClientSocketBehaviour::Open(const std::string& ip, int port, script::ScriptTable target,
                                                   ConnectCallback cb) {
    try {
        engine::GameObject* go = engine::GameObject::Create("ClientSocket");
        engine::DontDestroyOnLoad(go);
        auto* behaviour = go->AddComponent<ClientSocketBehaviour>();
        behaviour->Connect(ip, port, std::move(target), std::move(cb));
        return behaviour;
    } catch (const std::exception& e) {
        Log::Exception(e);
    } catch (...) {
        Log::Error("ClientSocket.Connect: unknown exception");
    }
    return nullptr;
}

void ClientSocketBehaviour::Connect(const std::string& ip, int port, script::ScriptTable target,
                                    ConnectCallback luaCallback) {
    hostName = ip + ":" + std::to_string(port);
    StartTask(_Connect(ip, port, std::move(target), std::move(luaCallback)));
}

// Takes its arguments by value: the task outlives the call that starts it, so references to the
// caller's strings could dangle after the first co_await.
engine::FrameTask ClientSocketBehaviour::_Connect(std::string ip, int port, script::ScriptTable target,
                                                  ConnectCallback luaCallback) {
    std::shared_ptr<engine::TcpSocket> socket;
    try {
        engine::IpAddress address = engine::IpAddress::Parse(ip);
        Log::Info("C# New Socket");
        socket = std::make_shared<engine::TcpSocket>(address.Family());
        socket->SetNoDelay(true);
        socket->SetExclusiveAddressUse(true);
        socket->SetLinger(true, 1);
        socket->SetKeepAlive(true);
        _clientSocket = std::make_unique<ClientSocket>(socket, target, hostName, ip, port);
        _clientSocket->gameObj = GetGameObject();
        _clientSocket->Start();
    } catch (const std::exception& e) {
        Log::Exception(e);
        // Null when the address did not parse; a failure after the socket was made has to close it
        // here.
        if (socket) {
            try {
                socket->Close();
            } catch (const std::exception& closeError) {
                Log::Exception(closeError);
            }
        }
    }

    const double startTime = engine::Time::time;
    // Ends on connection, on closing or on the time limit. With a start at 10.0, a check at 12.0
    // still waits, since 2.0 is not greater than the limit; the next later one gives up.
    while (socket && _clientSocket && !socket->Connected() && !_clientSocket->IsClosed()) {
        co_await engine::WaitForFixedUpdate{};
        if (engine::Time::time - startTime > kConnectLimitSeconds) {
            Log::Warning("C# _Connect 连接超时2秒!");
            break;
        }
    }

    // Clearing connecting lets Update begin calling Process; until then Update leaves the
    // connection alone.
    if (!_clientSocket) co_await engine::WaitForSeconds{static_cast<float>(kConnectLimitSeconds)};
    else _clientSocket->connecting = false;

    if (socket && _clientSocket)
        Log::Info(fmt::format("C# connect ===> Connected={0} state={1}", BoolText(socket->Connected()),
                              _clientSocket->CloseCount()));
    else
        Log::Info("C# connect ===> socket == null");

    if (socket && socket->Connected()) {
        Log::Info("C# _Connect 连接成功!");
        if (luaCallback) luaCallback(&target);
    } else {
        // Falls back to this component's own object when there is no ClientSocket or its reference
        // is empty. No co_await stands between Destroy and the callback, so the task is not
        // suspended before it reports the failure.
        engine::GameObject* go = _clientSocket ? _clientSocket->gameObj.Get() : GetGameObject();
        engine::Destroy(go ? go : GetGameObject());
        if (luaCallback) luaCallback(nullptr);
    }
}

void ClientSocketBehaviour::Update() {
    if (!_clientSocket || _clientSocket->connecting) return;
    // False from Process ends the component: destroying its object leads to OnDestroy, which
    // closes the connection.
    if (!_clientSocket->Process()) {
        _clientSocket->gameObj.Reset();
        engine::Destroy(GetGameObject());
    }
}

void ClientSocketBehaviour::OnDestroy() {
    if (_clientSocket) _clientSocket->Close();
}

}  // namespace host
