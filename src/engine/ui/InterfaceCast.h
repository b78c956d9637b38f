#pragma once
// As<I>(component): dynamic_cast<I*>(component) for the toolkit's hot walks (layout passes,
// clipping, canvas lookups), remembered per dynamic type. Where a component's I part lies
// depends only on the type of the complete object (components always are complete objects), so
// the offset is found once per type and reused: a small table indexed by the type's identity
// answers, and a list of every type met backs it up. Failed casts are remembered too. FirstAs
// finds the first component that is an I.
// Threading: main thread only.
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

namespace cast_detail {

struct Entry {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;  // from the Component part to the I part; kNone: not an I
};
inline constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
inline constexpr std::size_t kSlots = 64;

template <class I>
struct Cache {
    static inline Entry table[kSlots]{};
    static Entry& Slot(const std::type_info* type) {
        return table[(reinterpret_cast<std::uintptr_t>(type) >> 4) % kSlots];
    }
};

// The slow path, out of line so that the lookup above inlines into the walks.
template <class I>
[[gnu::noinline]] std::ptrdiff_t Learn(const Component* c, const std::type_info* type) {
    static std::vector<Entry> all;
    Entry& slot = Cache<I>::Slot(type);
    for (const Entry& e : all)
        if (e.type == type) return (slot = e).offset;
    auto* base = reinterpret_cast<const char*>(c);
    const I* cast = dynamic_cast<const I*>(c);
    slot = {type, cast ? reinterpret_cast<const char*>(cast) - base : kNone};
    all.push_back(slot);
    return slot.offset;
}

}  // namespace cast_detail

template <class I>
inline I* As(const Component* c) {
    if (!c) return nullptr;
    const std::type_info* type = &typeid(*c);
    const cast_detail::Entry& slot = cast_detail::Cache<I>::Slot(type);
    const std::ptrdiff_t offset = slot.type == type ? slot.offset : cast_detail::Learn<I>(c, type);
    if (offset == cast_detail::kNone) return nullptr;
    return reinterpret_cast<I*>(reinterpret_cast<char*>(const_cast<Component*>(c)) + offset);
}

// The first of `components` that is an I: GameObject::GetComponent<I> for hot paths, as
// FirstAs<I>(go->Components()).
template <class I>
I* FirstAs(const std::vector<Component*>& components) {
    for (const Component* c : components)
        if (I* i = As<I>(c)) return i;
    return nullptr;
}

}  // namespace engine
