#pragma once
// FieldTraits for records: plain structs nested in components (a list of control bindings, a
// list of entries). A record type declares its serialized members once:
//
//     struct Entry {
//         std::string name; ObjectRef<GameObject> target;
//         static void DescribeFields(FieldBuilder<Entry, Entry>& f) {
//             f.Field("name", &Entry::name).Field("target", &Entry::target);
//         }
//     };
//
// In JSON a record is an object of its members; members left out keep their defaults, unknown
// members are errors. Copies remap the references the record holds.
#include <string>

#include "engine/template/FieldTable.h"

namespace engine {

template <class R>
concept SerializedRecord = std::is_class_v<R> && requires(FieldBuilder<R, R>& b) { R::DescribeFields(b); };

template <class R> const FieldTable& RecordFields() {
    static const FieldTable table = [] {
        FieldTable t;
        FieldBuilder<R, R> b(t);
        R::DescribeFields(b);
        return t;
    }();
    return table;
}

namespace field_detail {
// Loads every member of `j` into the record through its table; throws FieldError.
void LoadRecord(void* record, const FieldTable& table, const nlohmann::json& j, FieldLoadContext& ctx);
FieldValue RecordToValue(const void* record, const FieldTable& table);
void RecordFromValue(const FieldValue& v, void* record, const FieldTable& table);
}  // namespace field_detail

template <SerializedRecord R> struct FieldTraits<R> {
    static constexpr FieldKind kind = FieldKind::Record;
    static void FromJson(const nlohmann::json& j, R& out, FieldLoadContext& ctx, const FieldOptions&) {
        R r{};
        field_detail::LoadRecord(&r, RecordFields<R>(), j, ctx);
        out = std::move(r);
    }
    static void Copy(const R& src, R& dst, const CloneMap& map) {
        dst = src;
        for (const auto& f : RecordFields<R>().Fields()) f->Copy(&src, &dst, map);
    }
    static FieldValue ToValue(const R& v, const FieldOptions&) { return field_detail::RecordToValue(&v, RecordFields<R>()); }
    static void FromValue(const FieldValue& v, R& out, const FieldOptions&) {
        R r = out;
        field_detail::RecordFromValue(v, &r, RecordFields<R>());
        out = std::move(r);
    }
};

}  // namespace engine
