/*
 * Checks which strings count as numeric addresses and which family they get, and that Parse throws
 * wherever TryParse returns no value.
 */
#include "engine/net/IpAddress.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace engine;

TEST(IpAddress, ParsesNumericAddressesOnly) {
    struct Case {
        const char* text;
        bool ok;
        AddressFamily family;
    };
    // IPv6 may come in brackets, with a scope after % or with an IPv4 tail, and still counts as
    // V6. A port, an empty scope, a missing part or one above 255 is refused. The empty family in
    // the refused rows is not compared.
    const Case cases[] = {
        {"127.0.0.1", true, AddressFamily::InterNetwork},
        {"10.1.2.3", true, AddressFamily::InterNetwork},
        {"::1", true, AddressFamily::InterNetworkV6},
        {"[::1]", true, AddressFamily::InterNetworkV6},
        {"2001:db8::8a2e:370:7334", true, AddressFamily::InterNetworkV6},
        {"fe80::1%1", true, AddressFamily::InterNetworkV6},
        {"::ffff:192.0.2.1", true, AddressFamily::InterNetworkV6},
        {"example.com", false, {}},
        {"localhost", false, {}},
        {"1.2.3.256", false, {}},
        {"1.2.3", false, {}},
        {"", false, {}},
        {"127.0.0.1:80", false, {}},
        {"fe80::1%", false, {}},
    };
    for (const auto& c : cases) {
        auto a = IpAddress::TryParse(c.text);
        EXPECT_EQ(a.has_value(), c.ok) << c.text;
        if (a && c.ok) {
            EXPECT_EQ(a->Family(), c.family) << c.text;
        }
        if (!c.ok) {
            EXPECT_THROW(IpAddress::Parse(c.text), std::invalid_argument) << c.text;
        }
    }
    try {
        IpAddress::Parse("game.example.com");
    } catch (const std::invalid_argument& e) {
        // The message has to quote the rejected text.
        EXPECT_NE(std::string(e.what()).find("game.example.com"), std::string::npos);
    }
    EXPECT_EQ(IpAddress::Parse("::1").ToString(), "::1");
    // Loopback is the whole 127.x.x.x block, not just 127.0.0.1.
    EXPECT_TRUE(IpAddress::Parse("127.0.0.9").IsLoopback());
}
