/*
 * Turns the flat list of getifaddrs, which has an entry per address, into one record per
 * interface. All() chooses the source, an installed provider or ReadSystem(), and LocalIPv4()
 * filters what All() returns. The provider is the only shared state and gMutex guards it.
 */
#include "engine/platform/NetworkInterfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netpacket/packet.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "engine/platform/Hex.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

std::mutex gMutex;
NetworkInterfaces::Provider gProvider;

// Appends an empty record the first time a name is seen, which keeps the system's order. The
// reference points into the vector, so a later call that appends can invalidate it.
NetworkInterfaces::Interface& Find(std::vector<NetworkInterfaces::Interface>& all, const char* name) {
    for (auto& i : all)
        if (i.name == name) return i;
    all.push_back({});
    all.back().name = name;
    return all.back();
}

}  // namespace

std::string NetworkInterfaces::Interface::MacHex() const {
    return HexString(mac, true);
}

std::vector<NetworkInterfaces::Interface> NetworkInterfaces::ReadSystem() {
    std::vector<Interface> all;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        Log::Errorf("cannot list network interfaces: {}", std::strerror(errno));
        return all;
    }
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_name) continue;
        Interface& i = Find(all, a->ifa_name);
        i.up = i.up || (a->ifa_flags & IFF_UP);
        i.loopback = i.loopback || (a->ifa_flags & IFF_LOOPBACK);
        // An entry without an address has still registered its interface and flags above.
        if (!a->ifa_addr) continue;
        char buf[INET6_ADDRSTRLEN + IF_NAMESIZE + 2] = {0};
        switch (a->ifa_addr->sa_family) {
            case AF_PACKET: {
                auto* ll = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
                // The reported length can exceed the array in sockaddr_ll, since some link types
                // have longer addresses; the clamp keeps the reads inside it.
                size_t n = std::min<size_t>(ll->sll_halen, sizeof ll->sll_addr);
                bool allZero = true;
                for (size_t k = 0; k < n; ++k) allZero = allZero && ll->sll_addr[k] == 0;
                // An all-zero address, as loopback reports, counts as none and leaves mac empty.
                if (n > 0 && !allZero) i.mac.assign(ll->sll_addr, ll->sll_addr + n);
                break;
            }
            case AF_INET: {
                auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
                if (::inet_ntop(AF_INET, &in->sin_addr, buf, sizeof buf)) i.ipv4.emplace_back(buf);
                break;
            }
            case AF_INET6: {
                auto* in6 = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
                if (::inet_ntop(AF_INET6, &in6->sin6_addr, buf, sizeof buf)) {
                    std::string text = buf;
                    // inet_ntop does not write the scope, so it is added by interface name, as in
                    // "fe80::1%eth0".
                    if (in6->sin6_scope_id != 0) text.append("%").append(a->ifa_name);
                    i.ipv6.push_back(std::move(text));
                }
                break;
            }
            default: break;
        }
    }
    ::freeifaddrs(list);
    return all;
}

std::vector<NetworkInterfaces::Interface> NetworkInterfaces::All() {
    Provider p;
    {
        std::lock_guard<std::mutex> l(gMutex);
        // Copied under the lock and called after its release, so a provider may itself call
        // SetProvider() without a deadlock.
        p = gProvider;
    }
    return p ? p() : ReadSystem();
}

std::string NetworkInterfaces::LocalIPv4() {
    for (const auto& i : All())
        if (i.up && !i.loopback && !i.ipv4.empty()) return i.ipv4.front();
    return "127.0.0.1";
}

void NetworkInterfaces::SetProvider(Provider p) {
    std::lock_guard<std::mutex> l(gMutex);
    gProvider = std::move(p);
}

}  // namespace engine
