/*
 * Moves a record between its struct, a JSON object and a FieldValue by walking its FieldTable.
 * Both writing paths touch only the members named in their input, so the others keep the values
 * the record came in with.
 */
#include "engine/template/RecordTraits.h"

namespace engine::field_detail {

void LoadRecord(void* record, const FieldTable& table, const nlohmann::json& j, FieldLoadContext& ctx) {
    if (!j.is_object()) throw FieldError("expected a record (a JSON object), got " + Describe(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* f = table.Find(it.key());
        if (!f) throw FieldError(fmt::format("unknown field '{}'", it.key()));
        try {
            f->Load(record, it.value(), ctx);
        } catch (const FieldError& e) {
            // Each nesting level puts its own field name in front, so a bad "target" inside
            // "entry" reads "entry: target: ...".
            throw FieldError(fmt::format("{}: {}", it.key(), e.what()));
        }
    }
}

FieldValue RecordToValue(const void* record, const FieldTable& table) {
    FieldRecord r;
    r.reserve(table.Fields().size());
    for (const auto& f : table.Fields()) r.emplace_back(f->Name(), f->Get(record));
    return r;
}

void RecordFromValue(const FieldValue& v, void* record, const FieldTable& table) {
    const FieldRecord* r = v.As<FieldRecord>();
    if (!r) WrongValue(v, "record");
    for (const auto& [name, value] : *r) {
        const FieldInfo* f = table.Find(name);
        if (!f) throw FieldError(fmt::format("unknown field '{}'", name));
        try {
            // Members set before a throw stay set; FromValue therefore passes a copy and assigns
            // it only on success.
            f->Set(record, value);
        } catch (const FieldError& e) {
            throw FieldError(fmt::format("{}: {}", name, e.what()));
        }
    }
}

}  // namespace engine::field_detail
