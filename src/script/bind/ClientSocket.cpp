#include "net/ClientSocket.h"

#include "net/ClientSocketBehaviour.h"
#include "script/bind/BindSupport.h"
#include "script/bind/Bindings.h"

namespace host::bind {

// ClientSocket.Connect(ip, port, table, cb) returns nil; the outcome arrives through cb. The
// connection object reaches scripts as table.cs; Send takes a binary string.
void ClientSocket(lua_State* L) {
    using C = host::ClientSocket;
    script::ClassBuilder<C, engine::Object>(L, "ClientSocket")
        .Method("Send", [](C& c, const std::string& buf) {
            c.Send(std::span(reinterpret_cast<const std::uint8_t*>(buf.data()), buf.size()));
        })
        .Method("_Close", &C::_Close)
        .Method("Close", &C::Close)
        .Static("GetIPv6", &C::GetIPv6)
        .Static("Connect", [](const std::string& ip, int port, script::ScriptTable target, script::ScriptFunction cb) {
            ClientSocketBehaviour::Connect(ip, port, std::move(target), std::move(cb));
        })
        .Property("hostName", [](const C& c) { return c.hostName; },
                  [](C& c, const std::string& name) { c.hostName = name; });
}

}  // namespace host::bind
