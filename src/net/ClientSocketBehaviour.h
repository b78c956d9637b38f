#pragma once
// ClientSocketBehaviour: the component on a connection's own scene object "ClientSocket"
// (kept across scene loads). It runs the connect frame task, delivers what arrived once per
// frame through ClientSocket::Process, and closes the connection when its object goes.
//
// Connect attempt: the address must be numeric (IPv4 or IPv6; names are not resolved). The
// receive thread connects while the frame task checks once per fixed step; after more than
// 2 seconds of game time the attempt has failed. On success cb(target) is called; on failure
// the scene object is destroyed first (which closes the connection) and then cb() is called
// with no arguments.
//
// Ownership: owns the ClientSocket (and with it the socket and threads); the connection object
// lives until this component is freed. Threading: main thread only.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/net/TcpSocket.h"
#include "net/ClientSocket.h"
#include "script/ScriptRef.h"

namespace host {

class ClientSocketBehaviour final : public engine::Component {
public:
    // Called with the target on success and with nothing on failure.
    using ConnectCallback = std::function<void(const script::ScriptTable* target)>;

    ClientSocketBehaviour() = default;
    const char* TypeName() const override { return "ClientSocketBehaviour"; }

    // The scripts' entry: a new "ClientSocket" object whose component connects. Never throws;
    // returns the component (null when it could not be made).
    static ClientSocketBehaviour* Connect(const std::string& ip, int port, script::ScriptTable target,
                                          script::ScriptFunction cb);
    // The same with a C++ completion (tests and host code).
    static ClientSocketBehaviour* Open(const std::string& ip, int port, script::ScriptTable target,
                                          ConnectCallback cb);

    // Sets hostName and starts the connect frame task.
    void Connect(const std::string& ip, int port, script::ScriptTable target, ConnectCallback luaCallback);

    ClientSocket* clientSocket() const { return _clientSocket.get(); }
    std::string hostName;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    engine::FrameTask _Connect(std::string ip, int port, script::ScriptTable target, ConnectCallback luaCallback);

    std::unique_ptr<ClientSocket> _clientSocket;
};

}  // namespace host
