#pragma once
// TypeInfo: what the engine knows of one registered component type: its name (the "type" of
// template JSON), a factory, its base type's entry, and its serialized fields.
//
// Entries are created by TypeRegistry::Register and live for the process. Main thread only.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/template/FieldTable.h"

namespace engine {

class Component;

class TypeInfo {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    using IsInstanceFn = bool (*)(const Component&);

    TypeInfo(std::string name, std::type_index type, Factory factory, IsInstanceFn isInstance)
        : _name(std::move(name)), _type(type), _factory(std::move(factory)), _isInstance(isInstance) {}

    const std::string& Name() const { return _name; }
    std::type_index Type() const { return _type; }
    const TypeInfo* Base() const { return _base; }
    // False for types that the engine makes itself (Transform) or that are abstract.
    bool CanCreate() const { return static_cast<bool>(_factory); }
    // A new, unattached component; null when the type cannot be created.
    std::unique_ptr<Component> Create() const { return _factory ? _factory() : nullptr; }
    // True when c is of this type or derived from it.
    bool IsInstance(const Component& c) const { return _isInstance(c); }

    // A field of this type or of a base, by name; null when there is none.
    const FieldInfo* FindField(std::string_view name) const;
    // Base fields first, then this type's, each in registration order.
    std::vector<const FieldInfo*> AllFields() const;
    // Copies every serialized field from src to dst (both of this type).
    void CopyFields(const Component& src, Component& dst, const CloneMap& map) const;

    FieldTable& Table() { return _table; }
    const FieldTable& Table() const { return _table; }
    void SetBase(const TypeInfo* base) { _base = base; }

private:
    std::string _name;
    std::type_index _type;
    Factory _factory;
    IsInstanceFn _isInstance;
    const TypeInfo* _base = nullptr;
    FieldTable _table;
};

// The builder Register returns: Field/Property as FieldBuilder, plus Base<B>() to inherit the
// fields of a registered base type.
template <class T>
class TypeBuilder : public FieldBuilder<T, Component> {
public:
    TypeBuilder(TypeInfo& info, const TypeInfo* (*findBase)(std::type_index))
        : FieldBuilder<T, Component>(info.Table()), _info(info), _findBase(findBase) {}

    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "Base<B> needs a base class of the type");
        const TypeInfo* base = _findBase(typeid(B));
        if (!base) throw std::logic_error("register the base type before " + _info.Name());
        _info.SetBase(base);
        return *this;
    }
    template <class... A> TypeBuilder& Field(A&&... a) {
        FieldBuilder<T, Component>::Field(std::forward<A>(a)...);
        return *this;
    }
    template <class... A> TypeBuilder& Property(A&&... a) {
        FieldBuilder<T, Component>::Property(std::forward<A>(a)...);
        return *this;
    }

private:
    TypeInfo& _info;
    const TypeInfo* (*_findBase)(std::type_index);
};

}  // namespace engine
