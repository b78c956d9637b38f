#include "net/ClientSocket.h"

#include "net/ClientSocketBehaviour.h"
#include "bind/BindSupport.h"
#include "bind/Bindings.h"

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
        .Static("GetIPv6", [](std::optional<std::string> host) -> std::optional<std::string> {
            if (!host) return std::nullopt;
            return C::GetIPv6(*host);
        })
        // A nil address fails like any text that is no numeric address: logged, then cb().
        .Static("Connect", [](std::optional<std::string> ip, int port, script::ScriptTable target,
                              script::ScriptFunction cb) {
            ClientSocketBehaviour::Connect(ip.value_or(""), port, std::move(target), std::move(cb));
        })
        .Property("hostName", [](const C& c) { return c.hostName; },
                  [](C& c, const std::string& name) { c.hostName = name; });
}

}  // namespace host::bind
