/*
 * Hands out component memory from per-size free lists fed by 64 KiB slabs, with one mutex guarding
 * all state. A request is rounded up to a multiple of 8 bytes, and that picks its size class. The
 * class serves a freed slot first, then the next unused part of its newest slab, then a new slab.
 * Free needs the size given to Allocate, because the size alone finds the list and corrects the
 * byte count.
 */
#include "engine/core/ComponentPool.h"

#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define GH_COMPONENT_POOL 0
#else
#define GH_COMPONENT_POOL 1
#endif

namespace engine {

namespace {

constexpr std::size_t kGranule = 8;
constexpr std::size_t kMaxPooled = 512;
constexpr std::size_t kSlabBytes = 64 * 1024;

struct FreeSlot {
    FreeSlot* next;
};

struct SizeClass {
    FreeSlot* free = nullptr;
    char* bump = nullptr;  // next never-used slot of the newest slab
    char* end = nullptr;
};

struct Pool {
    std::mutex mutex;
    // Indexed by slot / 8, so 512 bytes uses entry 64, the last one; entry 0 stays empty because a
    // size of 0 is treated as 1.
    SizeClass classes[kMaxPooled / kGranule + 1];
    std::vector<void*> slabs;  // kept for the life of the process
    std::size_t inUse = 0;
};

Pool& P() {
    static auto* p = new Pool();  // never destroyed: components may outlive statics
    return *p;
}

// Example: 20 gives (20 + 7) / 8 * 8 = 24, and 24 stays 24.
std::size_t RoundUp(std::size_t size) { return (size + kGranule - 1) / kGranule * kGranule; }

}  // namespace

void* ComponentPool::Allocate(std::size_t size) {
    const std::size_t slot = RoundUp(size ? size : 1);
    Pool& p = P();
    if (!GH_COMPONENT_POOL || slot > kMaxPooled) {
        void* mem = ::operator new(slot);
        std::lock_guard<std::mutex> lock(p.mutex);
        p.inUse += slot;
        return mem;
    }
    std::lock_guard<std::mutex> lock(p.mutex);
    SizeClass& c = p.classes[slot / kGranule];
    p.inUse += slot;
    if (c.free) {
        FreeSlot* s = c.free;
        c.free = s->next;
        return s;
    }
    // A tail too short for another slot is left unused: 24-byte slots fit 2730 times into 65536
    // bytes, leaving 16.
    if (c.bump == nullptr || c.bump + slot > c.end) {
        char* slab = static_cast<char*>(::operator new(kSlabBytes));
        p.slabs.push_back(slab);
        c.bump = slab;
        c.end = slab + kSlabBytes;
    }
    void* mem = c.bump;
    c.bump += slot;
    return mem;
}

void ComponentPool::Free(void* mem, std::size_t size) noexcept {
    if (!mem) return;
    const std::size_t slot = RoundUp(size ? size : 1);
    Pool& p = P();
    if (!GH_COMPONENT_POOL || slot > kMaxPooled) {
        ::operator delete(mem);
        std::lock_guard<std::mutex> lock(p.mutex);
        p.inUse -= slot;
        return;
    }
    std::lock_guard<std::mutex> lock(p.mutex);
    SizeClass& c = p.classes[slot / kGranule];
    // The list link overwrites the start of the freed slot, so the list needs no memory of its
    // own; the slot freed last is reused first.
    auto* s = static_cast<FreeSlot*>(mem);
    s->next = c.free;
    c.free = s;
    p.inUse -= slot;
}

std::size_t ComponentPool::BytesInUse() {
    Pool& p = P();
    std::lock_guard<std::mutex> lock(p.mutex);
    return p.inUse;
}

}  // namespace engine
