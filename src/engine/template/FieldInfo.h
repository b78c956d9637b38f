#pragma once
// FieldInfo: one serialized field of a registered component or record type, the entry of the
// reflection table in TypeInfo. The same entry loads the field from template JSON, copies it
// when a hierarchy is instantiated (remapping references into the copy), and reads or writes it
// by name for scripts.
//
// `owner` is the Component* for fields of component types and the record itself for fields of
// record types; the entry knows which and casts. Main thread only.
#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/template/FieldValue.h"

namespace engine {

class Component;
class GameObject;

// What kind of value a field holds; lists say so and name their element in elementKind.
enum class FieldKind {
    Bool, Int, Float, String, Vector2, Vector3, Vector4, Quaternion, Color, Enum,
    GameObjectRef, ComponentRef, AssetRef, List, Record
};
const char* FieldKindName(FieldKind kind);

// A bad field value: the message says what is wrong with the value; callers add where it was.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An asset reference that names nothing loadable. Loaders that tolerate missing assets (the
// runtime template loader) log it and leave the field empty; the build tool fails on it.
class MissingAssetError : public FieldError {
public:
    using FieldError::FieldError;
};

// Originals to copies during an instantiation (GameObjects and Components alike).
// References whose target is not in the map keep pointing at the original target.
//
// A copy adds every entry first and then looks many up, and a node-based map's allocation per
// entry would cost more than the copy itself. When the caller knows the originals' object-table
// slots (Prepare), entries sit in an array indexed by slot; a live object's slot is unique, so
// a hit is exact. Otherwise, or when the slots are spread too thin, an open-addressing table.
class CloneMap {
public:
    // Empties the map and sizes it for `count` originals whose slots lie in [minSlot, maxSlot].
    // A map used again keeps its storage, so a copy after the first allocates nothing here.
    void Prepare(std::uint32_t minSlot, std::uint32_t maxSlot, std::size_t count) {
        Clear();
        std::size_t range = static_cast<std::size_t>(maxSlot) - minSlot + 1;
        if (count > 0 && range <= count * 4 + 64) {
            _dense.assign(range, nullptr);
            _minSlot = minSlot;
        } else {
            Reserve(count);
        }
    }
    // Room for n entries without growing (the table stays at most 3/4 full).
    void Reserve(std::size_t n) {
        if (n * 4 > _slots.size() * 3) Rehash(n * 4 / 3 + 1);
    }
    // The slot array answers with one comparison (a slot below the range wraps around to a
    // large index); everything else takes the out-of-line path.
    void Add(const Object* original, Object* copy) {
        const std::size_t i = static_cast<std::uint32_t>(original->Slot() - _minSlot);
        if (i < _dense.size()) {
            _dense[i] = copy;
            return;
        }
        AddSlow(original, copy);
    }
    Object* Find(const Object* original) const {
        if (!original) return nullptr;
        const std::size_t i = static_cast<std::uint32_t>(original->Slot() - _minSlot);
        if (i < _dense.size()) return _dense[i];
        if (!_dense.empty() || _slots.empty()) return nullptr;
        return const_cast<CloneMap*>(this)->Probe(original).copy;
    }
    // True while entries sit in the slot array (nothing fell outside the prepared range).
    bool IsDense() const { return !_dense.empty(); }
    Object* Remap(Object* target) const {
        Object* c = Find(target);
        return c ? c : target;
    }
    // Forgets every entry, keeping the storage.
    void Clear() {
        _dense.clear();
        if (_count > 0) std::fill(_slots.begin(), _slots.end(), Entry{});
        _count = 0;
    }

private:
    struct Entry {
        const Object* original = nullptr;
        Object* copy = nullptr;
    };
    [[gnu::noinline]] void AddSlow(const Object* original, Object* copy) {
        if (!_dense.empty()) SpillDense();
        if ((_count + 1) * 4 > _slots.size() * 3) Rehash(_slots.empty() ? 64 : _slots.size() * 2);
        Entry& e = Probe(original);
        if (!e.original) ++_count;
        e = {original, copy};
    }
    // The slot holding `o`, or the empty slot where it would go. The table is never full.
    Entry& Probe(const Object* o) {
        const std::size_t mask = _slots.size() - 1;
        // Fibonacci hashing: the product's top bits mix every bit of the address.
        std::size_t i = static_cast<std::size_t>((reinterpret_cast<std::uint64_t>(o) * 0x9E3779B97F4A7C15ull) >> _shift);
        while (_slots[i].original && _slots[i].original != o) i = (i + 1) & mask;
        return _slots[i];
    }
    void Rehash(std::size_t atLeast) {
        std::size_t size = 64;
        _shift = 58;
        while (size < atLeast) {
            size *= 2;
            --_shift;
        }
        std::vector<Entry> old = std::move(_slots);
        _slots.assign(size, Entry{});
        _count = 0;
        for (const Entry& e : old)
            if (e.original) {
                Probe(e.original) = e;
                ++_count;
            }
    }
    // An original outside the prepared range: move to the hash table. The dense entries are
    // keyed by slot only, so they move with the object the slot holds now (the original).
    void SpillDense() {
        std::vector<Object*> dense = std::move(_dense);
        _dense.clear();
        Reserve(dense.size() + 1);
        for (std::size_t i = 0; i < dense.size(); ++i)
            if (dense[i]) {
                const Object* original = Object::AtSlot(static_cast<std::uint32_t>(_minSlot + i),
                                                        Object::GenerationOf(static_cast<std::uint32_t>(_minSlot + i)));
                Add(original, dense[i]);
            }
    }
    std::vector<Object*> _dense;
    std::uint32_t _minSlot = 0;
    std::vector<Entry> _slots;
    std::size_t _count = 0;
    unsigned _shift = 58;  // 64 - log2(_slots.size())
};

// How a field being loaded from JSON reaches the rest of the hierarchy and the assets.
class FieldLoadContext {
public:
    virtual ~FieldLoadContext() = default;
    // The object at `path` relative to the root being loaded ("" = the root); throws FieldError.
    virtual GameObject* ResolveObject(std::string_view path) = 0;
    // An asset by name, in `bundle` or (empty bundle) the bundle being loaded; throws
    // FieldError when it cannot be found. May return null where assets are only being checked
    // (the build tool validates references without loading them).
    virtual AssetPtr ResolveAsset(std::string_view bundle, std::string_view name) = 0;
};

class FieldInfo {
public:
    FieldInfo(std::string name, FieldKind kind) : _name(std::move(name)), _kind(kind) {}
    virtual ~FieldInfo() = default;

    const std::string& Name() const { return _name; }
    FieldKind Kind() const { return _kind; }
    // For lists, the kind of their elements; otherwise the field's kind.
    FieldKind ElementKind() const { return _elementKind; }
    // Component, record or asset type the field refers to or holds ("" when none applies).
    virtual std::string RefTypeName() const { return {}; }

    // Sets the field from its JSON value; throws FieldError.
    virtual void Load(void* owner, const nlohmann::json& value, FieldLoadContext& ctx) const = 0;
    // Copies the field from src to dst, remapping object references through `map`.
    virtual void Copy(const void* src, void* dst, const CloneMap& map) const = 0;
    virtual FieldValue Get(const void* owner) const = 0;
    // Throws FieldError when the value has the wrong kind or names a wrong object type.
    virtual void Set(void* owner, const FieldValue& value) const = 0;

    void SetElementKind(FieldKind k) { _elementKind = k; }

private:
    std::string _name;
    FieldKind _kind;
    FieldKind _elementKind = FieldKind::Bool;
};

// Enum values by name, for enum fields that JSON may give as text.
using EnumNames = std::vector<std::pair<std::string, int>>;

}  // namespace engine
