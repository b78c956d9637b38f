/*
 * Keeps the process-wide table of component types and answers for it by name, by C++ type and by
 * live object. Registration stores an entry once and indexes it twice; Of resolves an object to
 * its entry, and field access by name goes through Of and then the entry's base chain. Lookups
 * that find nothing give null or nullopt, but SetField throws.
 */
#include "engine/template/TypeRegistry.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Component.h"

namespace engine {
namespace {

struct Registry {
    std::vector<std::unique_ptr<TypeInfo>> storage;  // never shrinks: entries outlive replacement
    std::unordered_map<std::string, TypeInfo*> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
    // Of(c) answers for unregistered derived classes too; cached per concrete class.
    std::unordered_map<std::type_index, const TypeInfo*> nearest;
};

Registry& R() {
    static Registry r;
    return r;
}

}  // namespace

TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
    Registry& r = R();
    TypeInfo* p = info.get();
    r.storage.push_back(std::move(info));
    r.byName[p->Name()] = p;
    r.byType.insert_or_assign(p->Type(), p);
    // A cached answer, null included, may be wrong once a nearer type is registered, so the whole
    // cache goes.
    r.nearest.clear();
    return *p;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    Registry& r = R();
    auto it = r.byName.find(std::string(name));
    return it == r.byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::FindByType(std::type_index type) {
    Registry& r = R();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Of(const Component& c) {
    Registry& r = R();
    std::type_index type = typeid(c);
    if (auto it = r.byType.find(type); it != r.byType.end()) return it->second;
    if (auto it = r.nearest.find(type); it != r.nearest.end()) return it->second;
    // The most derived registered class c is an instance of: one that no other match derives from.
    const TypeInfo* best = nullptr;
    for (const auto& [t, info] : r.byType) {
        if (!info->IsInstance(c)) continue;
        if (!best) {
            best = info;
            continue;
        }
        // Replaces best only when info's Base chain reaches it, which makes the result independent
        // of map order along one chain. If Low is based on Mid and Mid on Top, meeting Top, Low,
        // Mid gives Top, then Low; Mid's chain holds only Top, so Low stays.
        for (const TypeInfo* b = info->Base(); b; b = b->Base())
            if (b == best) {
                best = info;
                break;
            }
    }
    r.nearest[type] = best;
    return best;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (const auto& [name, info] : R().byName) out.push_back(info);
    std::sort(out.begin(), out.end(), [](const TypeInfo* a, const TypeInfo* b) { return a->Name() < b->Name(); });
    return out;
}

std::optional<FieldValue> TypeRegistry::GetField(const Component& c, std::string_view field) {
    const TypeInfo* info = Of(c);
    const FieldInfo* f = info ? info->FindField(field) : nullptr;
    if (!f) return std::nullopt;
    // The accessors take an untyped owner pointer that must be a Component*, as in
    // TypeInfo::CopyFields.
    return f->Get(static_cast<const Component*>(&c));
}

void TypeRegistry::SetField(Component& c, std::string_view field, const FieldValue& value) {
    const TypeInfo* info = Of(c);
    const FieldInfo* f = info ? info->FindField(field) : nullptr;
    if (!f)
        throw FieldError(fmt::format("{} has no serialized field '{}'", info ? info->Name() : c.TypeName(), field));
    f->Set(static_cast<Component*>(&c), value);
}

}  // namespace engine
