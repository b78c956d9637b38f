#pragma once
// Component: behaviour or data attached to a GameObject, which owns it.
//
// Lifecycle hooks (all empty by default; override the ones you need):
//   Awake       once, when the component first becomes part of an active object in a scene
//               (deferred to the first activation for inactive objects);
//   OnEnable    each time it becomes active and enabled; Awake comes first the first time;
//   Start       once, before the component's first Update (the next frame step at earliest);
//   Update / LateUpdate / FixedUpdate   per frame / after frame tasks / per fixed step;
//   OnDisable   each time it stops being active and enabled (also before destruction);
//   OnDestroy   once, on destruction, for components that had their Awake;
//   OnApplicationFocus / OnApplicationPause   for active, enabled components.
// Do not call the base Update/LateUpdate/FixedUpdate from an override: the defaults record
// that a type does not use the hook, and the frame loop stops calling it.
//
// Frame tasks started here are owned by this component (see FrameTask.h). Deactivating the
// object or destroying the component ends them; disabling the component alone does not.
//
// Memory: a component is freed by its GameObject, at the end of the frame it was destroyed in.
// Threading: main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/FrameTask.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;

// The argument of a message sent by name.
using MessageArg = std::variant<std::monostate, std::string, int, float, Object*>;
using MessageHandler = std::function<void(const MessageArg&)>;

class Component : public Object {
public:
    ~Component() override;
    // Components come from ComponentPool (same-size components lie together).
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    static void* operator new(std::size_t, void* where) noexcept { return where; }  // placement
    static void operator delete(void*, void*) noexcept {}

    GameObject* GetGameObject() const { return _gameObject; }
    Transform* GetTransform() const;
    // The object's name.
    std::string GetName() const override;
    const char* TypeName() const override { return "Component"; }

    // The own enable flag. Toggling runs OnEnable/OnDisable while the object is active.
    // Transforms are always enabled.
    bool IsEnabled() const;
    void SetEnabled(bool enabled);
    // Enabled, on an object active in a scene, and not destroyed.
    bool IsActiveAndEnabled() const;

    // Starts a task; its first step runs inside the call. Refused (log error, returns 0) when
    // the object is inactive, detached or destroyed.
    TaskId StartTask(FrameTask task);
    // The same for a task that only calls `step` (see RepeatingStep), started with `state`.
    TaskId StartRepeating(RepeatingStep step, double state = 0);
    // Ends one task (no-op for an unknown or finished id) / every task of this component.
    void StopTask(TaskId id);
    void StopAllTasks();
    int RunningTaskCount() const;

    // Messages by name (GameObject::SendMessage). A second registration replaces the first.
    void RegisterMessage(std::string name, MessageHandler handler);
    void UnregisterMessage(std::string_view name);
    bool HasMessage(std::string_view name) const;

protected:
    Component();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update();
    virtual void LateUpdate();
    virtual void FixedUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}

private:
    // Whether a task may start now; logs why not.
    bool _CanStartTasks() const;

    friend class GameObject;
    friend class Transform;
    friend class RectTransform;
    friend class Lifecycle;
    friend class TaskScheduler;
    friend class Engine;

    enum Flag : std::uint32_t {
        kEnabled = 1 << 0,
        kAwoken = 1 << 1,
        kRunning = 1 << 2,     // OnEnable ran, OnDisable not yet
        kStarted = 1 << 3,
        kDestroying = 1 << 4,
        kDeferInit = 1 << 5,   // attached uninitialised; waits for InitializeHierarchy
        kIsTransform = 1 << 6,
        kIsRect = 1 << 7,
        kHasMessages = 1 << 8,
        kHasTasks = 1 << 9,
        kNoUpdate = 1 << 10,
        kNoLateUpdate = 1 << 11,
        kNoFixedUpdate = 1 << 12,
        // Membership of the frame lists (an entry stays while disabled until compaction).
        kInStarts = 1 << 13,
        kInUpdates = 1 << 14,
        kInLateUpdates = 1 << 15,
        kInFixedUpdates = 1 << 16,
    };
    bool Has(std::uint32_t f) const { return (_flags & f) != 0; }
    void Set(std::uint32_t f, bool on) { _flags = on ? (_flags | f) : (_flags & ~f); }
    // Calls a message handler; false when this component has none of that name.
    bool _InvokeMessage(std::string_view name, const MessageArg& arg);

    // Small fields first: they share the tail padding of Object.
    std::uint32_t _flags = kEnabled;
    GameObject* _gameObject = nullptr;
};

}  // namespace engine
