/*
 * Answers field queries along a type's chain of base entries. Lookup by name climbs from the
 * derived type, while listing and copying recurse to the topmost base first.
 */
#include "engine/template/TypeInfo.h"

#include "engine/core/Component.h"

namespace engine {

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    // The nearest type wins, so a derived field hides a base field of the same name.
    for (const TypeInfo* t = this; t; t = t->_base)
        if (const FieldInfo* f = t->_table.Find(name)) return f;
    return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const FieldInfo*> out;
    if (_base) out = _base->AllFields();
    for (const auto& f : _table.Fields()) out.push_back(f.get());
    return out;
}

void TypeInfo::CopyFields(const Component& src, Component& dst, const CloneMap& map) const {
    if (_base) _base->CopyFields(src, dst, map);
    // The entries take the owner as Component*, whatever the concrete class.
    const void* s = static_cast<const Component*>(&src);
    void* d = static_cast<Component*>(&dst);
    for (const auto& f : _table.Fields()) f->Copy(s, d, map);
}

}  // namespace engine
