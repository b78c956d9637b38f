/*
 * Checks how the shared reachability value is reset, set and read back, and which setting texts
 * parse into it. A table gives names, also in lower case, and digits that must parse, then texts
 * that must be refused. The value is static state, so the test resets it at both ends and leaves
 * no setting behind for other tests.
 */
#include "engine/net/Reachability.h"

#include <gtest/gtest.h>

using engine::NetworkReachability;
using engine::Reachability;

TEST(Reachability, DefaultsToLocalAreaNetworkAndFollowsSettings) {
    Reachability::Reset();
    EXPECT_EQ(Reachability::Get(), NetworkReachability::ReachableViaLocalAreaNetwork);
    struct Case {
        const char* text;
        bool ok;
        NetworkReachability value;
    };
    const Case cases[] = {
        {"NotReachable", true, NetworkReachability::NotReachable},
        {"reachableviacarrierdatanetwork", true, NetworkReachability::ReachableViaCarrierDataNetwork},
        {"2", true, NetworkReachability::ReachableViaLocalAreaNetwork},
        {"0", true, NetworkReachability::NotReachable},
        {"3", false, {}},
        {"wifi", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        NetworkReachability v = NetworkReachability::ReachableViaLocalAreaNetwork;
        EXPECT_EQ(Reachability::Parse(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
            // Only accepted text reaches Set, so a refused row such as "3" leaves the value stored
            // by the row before it.
            Reachability::Set(v);
            EXPECT_EQ(Reachability::Get(), c.value);
            EXPECT_STREQ(Reachability::Name(Reachability::Get()), Reachability::Name(c.value));
        }
    }
    Reachability::Reset();
}
