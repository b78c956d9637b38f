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

template <class I>
I* As(const Component* c) {
    struct Entry {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;  // from the Component part to the I part; kNone: not an I
    };
    static constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
    static constexpr std::size_t kSlots = 64;
    static Entry table[kSlots];
    static std::vector<Entry> all;
    if (!c) return nullptr;
    auto* base = reinterpret_cast<char*>(const_cast<Component*>(c));
    const std::type_info* type = &typeid(*c);
    Entry& slot = table[(reinterpret_cast<std::uintptr_t>(type) >> 4) % kSlots];
    if (slot.type != type) {
        const Entry* known = nullptr;
        for (const Entry& e : all)
            if (e.type == type) known = &e;
        if (known) {
            slot = *known;
        } else {
            I* cast = dynamic_cast<I*>(const_cast<Component*>(c));
            slot = {type, cast ? reinterpret_cast<char*>(cast) - base : kNone};
            all.push_back(slot);
        }
    }
    return slot.offset == kNone ? nullptr : reinterpret_cast<I*>(base + slot.offset);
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
