#include "engine/template/FieldInfo.h"

#include <gtest/gtest.h>

#include "TestComponents.h"

using engine::CloneMap;
using gh::test::TestClip;

namespace {

// Originals and copies are plain objects here; the map only looks at identity and slots.
TEST(CloneMap, FindsEveryEntryInEachLayout) {
    std::vector<std::unique_ptr<TestClip>> originals, copies, spacers;
    for (int i = 0; i < 300; ++i) {
        originals.push_back(std::make_unique<TestClip>("o"));
        copies.push_back(std::make_unique<TestClip>("c"));
        // Spread later originals' slots apart so some layouts cannot use the slot array.
        if (i >= 200) {
            for (int k = 0; k < 8; ++k) spacers.push_back(std::make_unique<TestClip>("s"));
        }
    }
    TestClip outsider("x");
    struct Case {
        const char* what;
        std::size_t from, to;  // originals[from, to)
        bool prepare;
        bool addOneOutsideTheRange;
    };
    const Case cases[] = {
        {"slot array", 0, 100, true, false},
        {"slots spread too thin: hash table", 200, 300, true, false},
        {"no preparation: hash table grown as it goes", 0, 300, false, false},
        {"an entry outside the prepared range moves everything to the hash table", 0, 100, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CloneMap map;
        if (c.prepare) {
            std::uint32_t lo = UINT32_MAX, hi = 0;
            for (std::size_t i = c.from; i < c.to; ++i) {
                lo = std::min(lo, originals[i]->Slot());
                hi = std::max(hi, originals[i]->Slot());
            }
            map.Prepare(lo, hi, c.to - c.from);
        }
        for (std::size_t i = c.from; i < c.to; ++i) map.Add(originals[i].get(), copies[i].get());
        if (c.addOneOutsideTheRange) map.Add(originals[250].get(), copies[250].get());
        for (std::size_t i = c.from; i < c.to; ++i) ASSERT_EQ(map.Find(originals[i].get()), copies[i].get()) << i;
        if (c.addOneOutsideTheRange) {
            EXPECT_EQ(map.Find(originals[250].get()), copies[250].get());
        }
        // Objects that are not originals map to nothing and remap to themselves.
        EXPECT_EQ(map.Find(&outsider), nullptr);
        EXPECT_EQ(map.Find(copies[c.from].get()), nullptr);
        EXPECT_EQ(map.Remap(&outsider), &outsider);
        EXPECT_EQ(map.Find(nullptr), nullptr);
    }

    // A map prepared again (copies reuse theirs) forgets what the last copy added, in either
    // layout, and finds the new entries.
    CloneMap reused;
    const std::pair<std::size_t, std::size_t> rounds[] = {{0, 100}, {200, 300}, {100, 200}, {0, 100}};
    std::size_t lastFrom = 0, lastTo = 0;
    for (auto [from, to] : rounds) {
        SCOPED_TRACE(from);
        std::uint32_t lo = UINT32_MAX, hi = 0;
        for (std::size_t i = from; i < to; ++i) {
            lo = std::min(lo, originals[i]->Slot());
            hi = std::max(hi, originals[i]->Slot());
        }
        reused.Prepare(lo, hi, to - from);
        for (std::size_t i = lastFrom; i < lastTo; ++i) ASSERT_EQ(reused.Find(originals[i].get()), nullptr) << i;
        for (std::size_t i = from; i < to; ++i) reused.Add(originals[i].get(), copies[i].get());
        for (std::size_t i = from; i < to; ++i) ASSERT_EQ(reused.Find(originals[i].get()), copies[i].get()) << i;
        lastFrom = from;
        lastTo = to;
    }
}

}  // namespace
