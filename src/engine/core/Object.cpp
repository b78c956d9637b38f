#include "engine/core/Object.h"

#include <vector>

namespace engine {
namespace {

// Generations live in their own array so a freed slot keeps its counter; pointers and
// generations are parallel arrays to keep a slot at 12 bytes.
struct ObjectTable {
    std::vector<Object*> ptrs;
    std::vector<std::uint32_t> gens;
    std::vector<std::uint32_t> freeSlots;
    std::size_t live = 0;
    int nextId = 1;
};

ObjectTable& Table() {
    static ObjectTable* t = new ObjectTable();  // never destroyed: objects may outlive statics
    return *t;
}

}  // namespace

Object::Object() {
    ObjectTable& t = Table();
    _instanceId = t.nextId++;
    if (!t.freeSlots.empty()) {
        _slot = t.freeSlots.back();
        t.freeSlots.pop_back();
        t.ptrs[_slot] = this;
    } else {
        _slot = static_cast<std::uint32_t>(t.ptrs.size());
        t.ptrs.push_back(this);
        t.gens.push_back(1);
    }
    ++t.live;
}

Object::~Object() {
    ObjectTable& t = Table();
    t.ptrs[_slot] = nullptr;
    ++t.gens[_slot];
    t.freeSlots.push_back(_slot);
    --t.live;
}

std::uint32_t Object::GenerationOf(std::uint32_t slot) {
    return Table().gens[slot];
}

Object* Object::AtSlot(std::uint32_t slot, std::uint32_t generation) {
    ObjectTable& t = Table();
    if (slot >= t.ptrs.size() || t.gens[slot] != generation) return nullptr;
    return t.ptrs[slot];
}

std::size_t Object::LiveCount() {
    return Table().live;
}

}  // namespace engine
