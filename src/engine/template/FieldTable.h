#pragma once
// FieldTable: the ordered list of serialized fields of one component or record type, and the
// builder that fills it (TypeRegistry::Register<T>(...).Field(...) for components,
// `static void DescribeFields(FieldBuilder<R, R>&)` for records).
//
// Owner is the pointer type the table's FieldInfo entries receive as `void*`: Component for
// component types (so a base class's entries work on derived objects), the record type itself
// for records.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/template/FieldTraits.h"
#include "engine/template/RefTraits.h"

namespace engine {

class FieldTable {
public:
    void Add(std::unique_ptr<FieldInfo> f) { _fields.push_back(std::move(f)); }
    const FieldInfo* Find(std::string_view name) const {
        for (const auto& f : _fields)
            if (f->Name() == name) return f.get();
        return nullptr;
    }
    const std::vector<std::unique_ptr<FieldInfo>>& Fields() const { return _fields; }

private:
    std::vector<std::unique_ptr<FieldInfo>> _fields;
};

namespace field_detail {
template <class Tr, class M>
void CopyValue(const M& src, M& dst, const CloneMap& map) {
    if constexpr (requires { Tr::Copy(src, dst, map); }) Tr::Copy(src, dst, map);
    else dst = src;
}
template <class Tr> FieldKind ElementKindOf() {
    if constexpr (requires { Tr::elementKind; }) return Tr::elementKind;
    else return Tr::kind;
}
}  // namespace field_detail

// A data member `M C::*` of an object reached as Owner*.
template <class Owner, class C, class M>
class MemberField final : public FieldInfo {
public:
    using Traits = FieldTraits<M>;
    MemberField(std::string name, M C::*member, FieldOptions opts)
        : FieldInfo(std::move(name), Traits::kind), _member(member), _opts(opts) {
        SetElementKind(field_detail::ElementKindOf<Traits>());
    }
    void Load(void* owner, const nlohmann::json& value, FieldLoadContext& ctx) const override {
        Traits::FromJson(value, Self(owner)->*_member, ctx, _opts);
    }
    void Copy(const void* src, void* dst, const CloneMap& map) const override {
        field_detail::CopyValue<Traits>(Self(src)->*_member, Self(dst)->*_member, map);
    }
    FieldValue Get(const void* owner) const override { return Traits::ToValue(Self(owner)->*_member, _opts); }
    void Set(void* owner, const FieldValue& value) const override {
        Traits::FromValue(value, Self(owner)->*_member, _opts);
    }
    std::string RefTypeName() const override {
        if constexpr (requires { Traits::RefTypeName(); }) return Traits::RefTypeName();
        else return {};
    }

private:
    static C* Self(void* o) { return static_cast<C*>(static_cast<Owner*>(o)); }
    static const C* Self(const void* o) { return static_cast<const C*>(static_cast<const Owner*>(o)); }
    M C::*_member;
    FieldOptions _opts;
};

// A value reached through a getter and a setter (for classes that keep it private, such as
// Transform). Values only: references need a member field.
template <class Owner, class C, class M>
class PropertyField final : public FieldInfo {
public:
    using Traits = FieldTraits<M>;
    using Getter = std::function<M(const C&)>;
    using Setter = std::function<void(C&, M)>;
    PropertyField(std::string name, Getter get, Setter set)
        : FieldInfo(std::move(name), Traits::kind), _get(std::move(get)), _set(std::move(set)) {}
    void Load(void* owner, const nlohmann::json& value, FieldLoadContext& ctx) const override {
        M v = _get(*Self(owner));
        Traits::FromJson(value, v, ctx, {});
        _set(*Self(owner), std::move(v));
    }
    void Copy(const void* src, void* dst, const CloneMap&) const override { _set(*Self(dst), _get(*Self(src))); }
    FieldValue Get(const void* owner) const override { return Traits::ToValue(_get(*Self(owner)), {}); }
    void Set(void* owner, const FieldValue& value) const override {
        M v{};
        Traits::FromValue(value, v, {});
        _set(*Self(owner), std::move(v));
    }

private:
    static C* Self(void* o) { return static_cast<C*>(static_cast<Owner*>(o)); }
    static const C* Self(const void* o) { return static_cast<const C*>(static_cast<const Owner*>(o)); }
    Getter _get;
    Setter _set;
};

// Fills a FieldTable for type T whose entries are reached as Owner*.
template <class T, class Owner>
class FieldBuilder {
public:
    explicit FieldBuilder(FieldTable& table) : _table(table) {}

    template <class C, class M>
    FieldBuilder& Field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to the registered type or a base");
        _table.Add(std::make_unique<MemberField<Owner, C, M>>(std::move(name), member, FieldOptions{}));
        return *this;
    }
    // An enum member that JSON may also give by value name. `names` must outlive the table
    // (a static table in the registering code).
    template <class C, class M>
    FieldBuilder& Field(std::string name, M C::*member, const EnumNames& names) {
        static_assert(std::is_enum_v<M>, "value names are for enum fields");
        _table.Add(std::make_unique<MemberField<Owner, C, M>>(std::move(name), member, FieldOptions{&names}));
        return *this;
    }
    // The getter may return the value or a const reference, the setter take either.
    template <class C, class G, class A>
    FieldBuilder& Property(std::string name, G (C::*get)() const, void (C::*set)(A)) {
        using M = std::decay_t<G>;
        static_assert(std::is_base_of_v<C, T>, "the property must belong to the registered type or a base");
        static_assert(std::is_same_v<std::decay_t<A>, M>, "getter and setter must agree on the type");
        auto getter = [get](const C& c) -> M { return (c.*get)(); };
        auto setter = [set](C& c, M v) { (c.*set)(std::move(v)); };
        _table.Add(std::make_unique<PropertyField<Owner, C, M>>(std::move(name), getter, setter));
        return *this;
    }

private:
    FieldTable& _table;
};

}  // namespace engine
