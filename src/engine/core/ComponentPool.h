#pragma once
// ComponentPool: the allocator behind Component's operator new. Components of the same size
// share slabs, so the frame loop walks memory that lies close together instead of components
// scattered between their objects and transforms. Freed slots are reused by the next
// component of that size; slabs stay with the pool for the life of the process.
// Thread-safe. Under AddressSanitizer every component gets its own heap block, so the
// sanitizer still sees use-after-free.
#include <cstddef>

namespace engine {

class ComponentPool {
public:
    static void* Allocate(std::size_t size);
    static void Free(void* p, std::size_t size) noexcept;
    // Bytes of slots handed out and not yet freed (sizes rounded to the slot size).
    static std::size_t BytesInUse();
};

}  // namespace engine
