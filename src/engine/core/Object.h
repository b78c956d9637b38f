#pragma once
// Object: the root of scene objects, components and assets.
//
// Every live Object owns a slot in the process-wide object table; ObjectRef<T> holds a
// (slot, generation) pair and so can tell, without touching freed memory, whether its
// target still exists. An Object counts as existing until it is marked destroyed: for
// scene objects that happens right after their destruction callbacks ran (they still
// exist inside them); the memory itself is freed later, at the end of the frame.
//
// Threading: objects are created, destroyed and dereferenced on the main thread only.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique for the life of the process, never reused.
    int GetInstanceID() const { return _instanceId; }
    // False once the object has been destroyed (its callbacks have run).
    bool IsAlive() const { return !_destroyed; }
    // The display name; scene objects and assets have one, components report their object's.
    virtual std::string GetName() const { return {}; }
    // Type name used by logs, templates and scripts ("GameObject", "Button", "TextAsset").
    virtual const char* TypeName() const { return "Object"; }

    // Marks the object as gone for every ObjectRef. Engine code calls it at the moment the
    // object stops existing; the memory stays valid until its owner frees it.
    void MarkDestroyed() { _destroyed = true; }

    // Slot bookkeeping for ObjectRef.
    std::uint32_t Slot() const { return _slot; }
    static std::uint32_t GenerationOf(std::uint32_t slot);
    static Object* AtSlot(std::uint32_t slot, std::uint32_t generation);
    // Number of live (not yet freed) objects; pools and tests check it for leaks.
    static std::size_t LiveCount();

private:
    int _instanceId;
    std::uint32_t _slot;
    bool _destroyed = false;
};

// Raised when code dereferences a reference whose target no longer exists.
class MissingReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
