/*
 * Feeds a made-up interface list through the injectable provider to check formatting and the
 * choice of local address, then reads the real system list and checks its loopback entries.
 */
#include "engine/platform/NetworkInterfaces.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(NetworkInterfaces, ProviderIsInjectable) {
    using I = NetworkInterfaces::Interface;
    NetworkInterfaces::SetProvider([] {
        I lo{"lo", {}, {"127.0.0.1"}, {"::1"}, true, true};
        // Placed before eth0 on purpose: LocalIPv4 must pass over an interface that is down, not
        // just take the first one that is not loopback.
        I down{"eth1", {1, 2, 3, 4, 5, 6}, {"10.0.0.9"}, {}, false, false};
        I eth{"eth0", {0x00, 0x1A, 0x2b, 0xFF, 0x04, 0x05}, {"192.168.1.20"}, {"fe80::1%eth0"}, true, false};
        return std::vector<I>{lo, down, eth};
    });
    auto all = NetworkInterfaces::All();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].name, "lo");  // order kept
    EXPECT_EQ(all[0].MacHex(), "");
    EXPECT_EQ(all[2].MacHex(), "001A2BFF0405");
    EXPECT_EQ(NetworkInterfaces::LocalIPv4(), "192.168.1.20");
    // With no interface at all, LocalIPv4 falls back to the loopback address instead of an empty
    // string.
    NetworkInterfaces::SetProvider([] { return std::vector<I>{}; });
    EXPECT_EQ(NetworkInterfaces::LocalIPv4(), "127.0.0.1");
    NetworkInterfaces::SetProvider(nullptr);
}

TEST(NetworkInterfaces, SystemListHasLoopback) {
    auto all = NetworkInterfaces::ReadSystem();
    bool found = false;
    for (const auto& i : all) {
        if (!i.loopback) continue;
        found = true;
        EXPECT_TRUE(i.mac.empty()) << i.name;
        bool has127 = false;
        for (const auto& a : i.ipv4) has127 = has127 || a.rfind("127.", 0) == 0;
        EXPECT_TRUE(has127) << i.name;
    }
    EXPECT_TRUE(found);
    // Names are unique: one entry per interface however many addresses it has.
    for (size_t x = 0; x < all.size(); ++x)
        for (size_t y = x + 1; y < all.size(); ++y) EXPECT_NE(all[x].name, all[y].name);
}
