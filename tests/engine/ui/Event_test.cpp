/*
 * Checks the listener list of Event: call order, removal by id, changes made to the list while it
 * is being invoked, and exceptions thrown by a listener. Listeners write into local variables
 * captured by reference, which the tests read after Invoke returns, since the calls run inside it.
 */
#include "engine/ui/Event.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/LogCapture.h"

using engine::Event;
using engine::ListenerId;

TEST(Event, ListenersRunInOrderWithTheArgument) {
    Event<std::string> e;
    std::vector<std::string> calls;
    e.AddListener([&](std::string s) { calls.push_back("a" + s); });
    e.AddListener([&](std::string s) { calls.push_back("b" + s); });
    e.Invoke("1");
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1"}));
}

TEST(Event, RemoveByIdAndRemoveAll) {
    Event<int> e;
    int a = 0, b = 0;
    ListenerId ia = e.AddListener([&](int v) { a += v; });
    e.AddListener([&](int v) { b += v; });
    EXPECT_TRUE(e.RemoveListener(ia));
    EXPECT_FALSE(e.RemoveListener(ia)) << "a second removal finds nothing";
    e.Invoke(2);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 2);
    e.RemoveAllListeners();
    e.Invoke(5);
    // Still 2 from the first call; a listener that had survived would have made it 7.
    EXPECT_EQ(b, 2);
    EXPECT_EQ(e.GetListenerCount(), 0);
}

// Removals from inside an Invoke, by whom and of what.
struct RemovalCase {
    const char* name;
    int remover;       // index of the listener that removes
    int removed;       // index it removes (-1: all)
    // The first list is for the Invoke in which the removal happens, the second for the one after
    // it.
    std::vector<int> firstCalls, secondCalls;
};

class EventRemovalTest : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(EventRemovalTest, RemovalInsideInvokeIsSafe) {
    const RemovalCase& c = GetParam();
    Event<> e;
    std::vector<int> calls;
    // Sized before the loop and filled before the first Invoke, so a listener can look up the id
    // of one added after it.
    std::vector<ListenerId> ids(3);
    for (int i = 0; i < 3; ++i)
        ids[static_cast<std::size_t>(i)] = e.AddListener([&, i] {
            calls.push_back(i);
            // The remover acts again in the second Invoke if it is still registered, so removing
            // an id that is already gone is covered too.
            if (i != c.remover) return;
            if (c.removed < 0) e.RemoveAllListeners();
            else e.RemoveListener(ids[static_cast<std::size_t>(c.removed)]);
        });
    e.Invoke();
    EXPECT_EQ(calls, c.firstCalls);
    calls.clear();
    e.Invoke();
    EXPECT_EQ(calls, c.secondCalls);
}

// In "later", listener 0 removes 2 before its turn, so 2 is skipped already in the first Invoke.
// In "earlier", 0 has run by the time 2 removes it and is missing from the second Invoke alone.
INSTANTIATE_TEST_SUITE_P(
    Event, EventRemovalTest,
    ::testing::Values(RemovalCase{"self", 1, 1, {0, 1, 2}, {0, 2}},
                      RemovalCase{"later", 0, 2, {0, 1}, {0, 1}},
                      RemovalCase{"earlier", 2, 0, {0, 1, 2}, {1, 2}},
                      RemovalCase{"all", 0, -1, {0}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Event, ListenerAddedDuringInvokeRunsNextTime) {
    Event<> e;
    int added = 0;
    e.AddListener([&] {
        // The first Invoke registers the inner listener and sets -1. Had the inner one run in that
        // same Invoke, the value would be 0 already; it becomes 0 in the second, where the outer
        // one does nothing.
        if (added == 0) e.AddListener([&] { ++added; });
        if (added == 0) added = -1;
    });
    e.Invoke();
    EXPECT_EQ(added, -1);
    e.Invoke();
    EXPECT_EQ(added, 0);
}

TEST(Event, ThrowingListenerIsLoggedAndOthersRun) {
    gh::test::LogCapture log;
    Event<bool> e;
    int after = 0;
    // Added first, so the count in the second listener shows that the loop went on after the
    // exception.
    e.AddListener([](bool) { throw std::runtime_error("listener failed"); });
    e.AddListener([&](bool v) { after += v ? 1 : 0; });
    e.Invoke(true);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(log.Contains("listener failed", engine::LogType::Exception)) << log.Dump();
}
