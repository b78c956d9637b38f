#pragma once
// IpAddress: a numeric IPv4 or IPv6 address. Parsing never resolves names: text that is not
// a numeric address (a DNS name such as "example.com", "localhost") is refused. IPv6 text may
// carry a zone ("fe80::1%eth0" or "%2"). Threading: a value type.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sockaddr_storage;

namespace engine {

// The numbers are those of the platform's address families.
enum class AddressFamily { InterNetwork = 2, InterNetworkV6 = 23 };

class IpAddress {
public:
    // Throws std::invalid_argument naming the text when it is no numeric address.
    static IpAddress Parse(std::string_view text);
    static std::optional<IpAddress> TryParse(std::string_view text);

    AddressFamily Family() const { return _family; }
    std::string ToString() const;
    bool IsLoopback() const;

    // Fills a socket address with this address and the port; returns its length.
    unsigned ToSockaddr(std::uint16_t port, sockaddr_storage& out) const;

private:
    IpAddress() = default;
    AddressFamily _family = AddressFamily::InterNetwork;
    std::array<std::uint8_t, 16> _bytes{};  // 4 used for IPv4
    std::uint32_t _scope = 0;
};

}  // namespace engine
