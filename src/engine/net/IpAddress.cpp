/*
 * Turns numeric address text into bytes and back, and lays the bytes out as a socket address.
 * TryParse does the work, with IPv4 attempted before IPv6, and Parse merely turns its empty result
 * into an exception. The family chosen there decides how the other methods read the shared 16-byte
 * array: IPv4 uses the first four bytes, IPv6 all of them plus the scope.
 */
#include "engine/net/IpAddress.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <stdexcept>

namespace engine {

std::optional<IpAddress> IpAddress::TryParse(std::string_view text) {
    // The bound keeps oversized input from being copied; the copy is needed because inet_pton
    // wants a terminated string.
    if (text.empty() || text.size() > 100) return std::nullopt;
    std::string s(text);
    IpAddress a;
    if (inet_pton(AF_INET, s.c_str(), a._bytes.data()) == 1) {
        a._family = AddressFamily::InterNetwork;
        return a;
    }
    std::string zone;
    // The zone must come off first, since inet_pton does not accept one: "fe80::1%2" becomes
    // "fe80::1" and zone "2". A trailing "%" with nothing after it is refused. IPv4 text with a
    // zone fails too, as only the IPv6 parser sees what is left.
    if (const auto pct = s.find('%'); pct != std::string::npos) {
        zone = s.substr(pct + 1);
        s.resize(pct);
        if (zone.empty()) return std::nullopt;
    }
    if (s.size() >= 2 && s.front() == '[' && s.back() == ']') s = s.substr(1, s.size() - 2);
    if (inet_pton(AF_INET6, s.c_str(), a._bytes.data()) != 1) return std::nullopt;
    a._family = AddressFamily::InterNetworkV6;
    if (!zone.empty()) {
        if (zone.find_first_not_of("0123456789") == std::string::npos) {
            // Nine digits give at most 999999999, which fits 32 bits, so stoul cannot throw out of
            // range here.
            a._scope = static_cast<std::uint32_t>(std::stoul(zone.substr(0, 9)));
        } else {
            a._scope = if_nametoindex(zone.c_str());  // an interface name, not a host name
            if (a._scope == 0) return std::nullopt;
        }
    }
    return a;
}

IpAddress IpAddress::Parse(std::string_view text) {
    if (auto a = TryParse(text)) return *a;
    throw std::invalid_argument("An invalid IP address was specified: \"" + std::string(text) +
                                "\" (host names are not resolved)");
}

std::string IpAddress::ToString() const {
    char buf[INET6_ADDRSTRLEN] = {};
    const int af = _family == AddressFamily::InterNetwork ? AF_INET : AF_INET6;
    inet_ntop(af, _bytes.data(), buf, sizeof(buf));
    std::string s = buf;
    // The scope is printed as a number even if it was parsed from an interface name; zero means no
    // zone and prints nothing.
    if (_scope) s += "%" + std::to_string(_scope);
    return s;
}

bool IpAddress::IsLoopback() const {
    if (_family == AddressFamily::InterNetwork) return _bytes[0] == 127;
    static const std::uint8_t kLoop6[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    return std::memcmp(_bytes.data(), kLoop6, 16) == 0;
}

unsigned IpAddress::ToSockaddr(std::uint16_t port, sockaddr_storage& out) const {
    // Clearing the whole storage leaves the fields not assigned below, such as the IPv6 flow
    // information, at zero.
    std::memset(&out, 0, sizeof(out));
    if (_family == AddressFamily::InterNetwork) {
        auto* sin = reinterpret_cast<sockaddr_in*>(&out);
        sin->sin_family = AF_INET;
        sin->sin_port = htons(port);
        std::memcpy(&sin->sin_addr, _bytes.data(), 4);
        return sizeof(sockaddr_in);
    }
    auto* sin6 = reinterpret_cast<sockaddr_in6*>(&out);
    sin6->sin6_family = AF_INET6;
    sin6->sin6_port = htons(port);
    std::memcpy(&sin6->sin6_addr, _bytes.data(), 16);
    sin6->sin6_scope_id = _scope;
    return sizeof(sockaddr_in6);
}

}  // namespace engine
