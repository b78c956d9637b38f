#pragma once
// ObjectRef<T>: a weak handle to an Object that tests as missing once the target is
// destroyed. Eight bytes, trivially copyable; safe to hold past the target's lifetime.
// Dereferencing a missing target with -> or * throws MissingReferenceError.
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

template <class T>
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    ObjectRef(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    ObjectRef(const ObjectRef<U>& other) : _slot(other.RawSlot()), _gen(other.RawGeneration()) {}

    void Reset(T* target = nullptr) {
        if (target) {
            _slot = target->Slot();
            _gen = Object::GenerationOf(_slot);
        } else {
            _slot = kNone;
            _gen = 0;
        }
    }

    // The target, or nullptr when it was destroyed or never set.
    T* Get() const {
        if (_slot == kNone) return nullptr;
        Object* o = Object::AtSlot(_slot, _gen);
        if (!o || !o->IsAlive()) return nullptr;
        return static_cast<T*>(o);
    }
    // The target even while it is being destroyed or already marked destroyed but not freed.
    T* GetEvenIfDestroyed() const {
        if (_slot == kNone) return nullptr;
        return static_cast<T*>(Object::AtSlot(_slot, _gen));
    }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    // True when the handle was never set (as opposed to set and now missing).
    bool IsNull() const { return _slot == kNone; }

    bool operator==(const ObjectRef& o) const { return _slot == o._slot && _gen == o._gen; }
    bool operator==(const T* p) const { return Get() == p; }

    std::uint32_t RawSlot() const { return _slot; }
    std::uint32_t RawGeneration() const { return _gen; }

private:
    static constexpr std::uint32_t kNone = 0xffffffffu;
    T* Checked() const {
        T* t = Get();
        if (!t) throw MissingReferenceError("The object has been destroyed but you are still trying to access it.");
        return t;
    }
    std::uint32_t _slot = kNone;
    std::uint32_t _gen = 0;
};

}  // namespace engine
