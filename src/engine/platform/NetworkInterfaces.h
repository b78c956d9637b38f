#pragma once
// NetworkInterfaces: the machine's network interfaces in the order the system lists them,
// each with its name, physical (MAC) address and IP addresses. Read through getifaddrs by
// default; tests install a provider to get fixed answers. Safe to call from any thread; the
// provider is called without any lock held.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class NetworkInterfaces {
public:
    struct Interface {
        std::string name;
        std::vector<std::uint8_t> mac;  // empty when the interface has none (loopback, tunnels)
        std::vector<std::string> ipv4;  // dotted text
        std::vector<std::string> ipv6;  // RFC 5952 text, with "%scope" for link-local ones
        bool up = false;
        bool loopback = false;

        // The MAC as upper-case hex digits without separators ("" when none).
        std::string MacHex() const;
    };
    using Provider = std::function<std::vector<Interface>()>;

    static std::vector<Interface> All();
    // The first IPv4 address of an up, non-loopback interface; "127.0.0.1" when there is none.
    static std::string LocalIPv4();
    // Replaces the source of All(); an empty function restores the system one.
    static void SetProvider(Provider p);
    // The system's interfaces via getifaddrs (empty, with an error in the log, on failure).
    static std::vector<Interface> ReadSystem();
};

}  // namespace engine
