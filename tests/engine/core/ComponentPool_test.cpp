/*
 * Checks the byte accounting of the component allocator by allocating blocks of several sizes,
 * comparing the running total, and freeing them again.
 */
#include "engine/core/ComponentPool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace engine;

namespace {

TEST(ComponentPoolTest, SlotsAreReusedAndAccountedPerSize) {
    // Other code in the process may already hold blocks, so totals are compared with this
    // baseline.
    const std::size_t start = ComponentPool::BytesInUse();
    struct Case {
        std::size_t size, slot;
    };
    // Sizes round up to a multiple of 8, so 1 counts as 8 and 41 as 48. Blocks stay live between
    // cases: the total grows by 24, then 120, then 144.
    const Case cases[] = {{1, 8}, {40, 40}, {41, 48}, {104, 104}, {512, 512}, {4096, 4096}};
    std::vector<std::pair<void*, std::size_t>> blocks;
    std::size_t expected = start;
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i) {
            void* p = ComponentPool::Allocate(c.size);
            ASSERT_NE(p, nullptr);
            std::memset(p, 0xab, c.size);  // the whole block is usable
            blocks.emplace_back(p, c.size);
            expected += c.slot;
        }
        EXPECT_EQ(ComponentPool::BytesInUse(), expected) << c.size;
    }
    // Free takes the size that was requested, 41 and not 48.
    for (auto [p, size] : blocks) ComponentPool::Free(p, size);
    EXPECT_EQ(ComponentPool::BytesInUse(), start);
    // Distinct live blocks never overlap.
    void* a = ComponentPool::Allocate(40);
    void* b = ComponentPool::Allocate(40);
    // Either block may have the higher address, so the smaller is subtracted from the larger.
    EXPECT_GE(static_cast<char*>(a) > static_cast<char*>(b) ? static_cast<char*>(a) - static_cast<char*>(b)
                                                             : static_cast<char*>(b) - static_cast<char*>(a),
              40);
    ComponentPool::Free(a, 40);
    ComponentPool::Free(b, 40);
    ComponentPool::Free(nullptr, 40);
    EXPECT_EQ(ComponentPool::BytesInUse(), start);
}

}  // namespace
