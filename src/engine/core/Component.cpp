/*
 * Implements what components share: the enabled state, tasks and named message handlers. Changes
 * of the enabled state go to Lifecycle, tasks run in the engine's TaskScheduler under this
 * component as owner, and handlers sit in a side table keyed by the component's address. Flag bits
 * record whether a component has ever used tasks or messages, so the others skip those lookups.
 * The destructor uses the same bits to remove what is still registered under its address.
 */
#include "engine/core/Component.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/ComponentPool.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/TaskScheduler.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

// Message handlers live beside the components, so a component without any pays nothing.
using HandlerList = std::vector<std::pair<std::string, MessageHandler>>;

// Not freed at exit, so a component destroyed during static destruction can still erase its entry.
std::unordered_map<const Component*, HandlerList>& Messages() {
    static auto* table = new std::unordered_map<const Component*, HandlerList>();
    return *table;
}

}  // namespace

Component::Component() = default;

// Derived types inherit this pair, so creating and deleting them with plain new and delete goes
// through the pool too.
void* Component::operator new(std::size_t size) { return ComponentPool::Allocate(size); }
void Component::operator delete(void* p, std::size_t size) noexcept { ComponentPool::Free(p, size); }

Component::~Component() {
    // The key is an address that the allocator may hand out again; a leftover entry would give the
    // next component there this one's handlers.
    if (Has(kHasMessages)) Messages().erase(this);
    if (Has(kHasTasks))
        if (Engine* e = Engine::Current()) e->Tasks().StopOwner(this);
}

// The defaults record that the type does not use the hook; the frame loop then drops it.
void Component::Update() { _flags |= kNoUpdate; }
void Component::LateUpdate() { _flags |= kNoLateUpdate; }
void Component::FixedUpdate() { _flags |= kNoFixedUpdate; }

Transform* Component::GetTransform() const { return _gameObject ? _gameObject->GetTransform() : nullptr; }

std::string Component::GetName() const { return _gameObject ? _gameObject->name : std::string(); }

bool Component::IsEnabled() const { return Has(kEnabled); }

void Component::SetEnabled(bool enabled) {
    // Transforms cannot be switched on or off. Returning when nothing changes means Activate and
    // Deactivate are called only for a real switch.
    if (Has(kIsTransform) || Has(kEnabled) == enabled) return;
    Set(kEnabled, enabled);
    // The flag is already stored at this point, so a component without a game object keeps the
    // setting though Lifecycle is not told.
    if (!IsAlive() || !_gameObject) return;
    Lifecycle& l = Engine::Current()->GetLifecycle();
    if (enabled)
        l.Activate(this);
    else
        l.Deactivate(this);
}

bool Component::IsActiveAndEnabled() const {
    if (!IsAlive()) return false;
    // A transform's answer follows its game object instead of the running flag.
    if (Has(kIsTransform)) return Lifecycle::IsLive(_gameObject);
    return Has(kRunning);
}

// Returns 0 when nothing was started, a value StopTask ignores, so callers may store the result
// unchecked.
TaskId Component::StartTask(FrameTask task) {
    if (!task.IsValid()) {
        Log::Error("StartTask: the task is empty (already started or moved from).");
        return 0;
    }
    if (!_CanStartTasks()) return 0;
    // Without this bit StopTask, StopAllTasks and the destructor would skip the scheduler, and the
    // task could outlast its owner.
    Set(kHasTasks, true);
    return Engine::Current()->Tasks().Start(this, std::move(task));
}

TaskId Component::StartRepeating(RepeatingStep step, double state) {
    if (!step) {
        Log::Error("StartRepeating: no step function.");
        return 0;
    }
    if (!_CanStartTasks()) return 0;
    Set(kHasTasks, true);
    return Engine::Current()->Tasks().StartRepeating(this, step, state);
}

// Shared gate of StartTask and StartRepeating. A component already being destroyed is refused as
// well, so its teardown cannot gain new tasks.
bool Component::_CanStartTasks() const {
    if (IsAlive() && !Has(kDestroying) && Lifecycle::IsLive(_gameObject)) return true;
    Log::Errorf("Task couldn't be started because the game object '{}' is inactive or destroyed.", GetName());
    return false;
}

void Component::StopTask(TaskId id) {
    if (!Has(kHasTasks) || id == 0) return;
    TaskScheduler& s = Engine::Current()->Tasks();
    TaskScheduler::Record* r = s.Find(id);
    // The lookup is not limited to this component, so the owner is compared before stopping; an id
    // belonging to another component does nothing.
    if (r && r->owner == this) s.Stop(id);
}

void Component::StopAllTasks() {
    if (Has(kHasTasks))
        if (Engine* e = Engine::Current()) e->Tasks().StopOwner(this);
}

int Component::RunningTaskCount() const {
    if (!Has(kHasTasks)) return 0;
    Engine* e = Engine::Current();
    return e ? e->Tasks().CountOwner(this) : 0;
}

// Keeps at most one handler per name: registering a name again replaces its handler in place.
void Component::RegisterMessage(std::string name, MessageHandler handler) {
    HandlerList& list = Messages()[this];
    Set(kHasMessages, true);
    for (auto& [n, h] : list)
        if (n == name) {
            h = std::move(handler);
            return;
        }
    list.emplace_back(std::move(name), std::move(handler));
}

void Component::UnregisterMessage(std::string_view name) {
    // The flag stays set after the last handler goes, and the empty list remains until the
    // destructor erases it.
    if (!Has(kHasMessages)) return;
    auto it = Messages().find(this);
    if (it == Messages().end()) return;
    auto& list = it->second;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.first == name; }), list.end());
}

bool Component::HasMessage(std::string_view name) const {
    if (!Has(kHasMessages)) return false;
    auto it = Messages().find(this);
    if (it == Messages().end()) return false;
    for (const auto& p : it->second)
        if (p.first == name) return true;
    return false;
}

bool Component::_InvokeMessage(std::string_view name, const MessageArg& arg) {
    if (!Has(kHasMessages)) return false;
    auto it = Messages().find(this);
    if (it == Messages().end()) return false;
    for (const auto& p : it->second)
        if (p.first == name) {
            // A copy: the handler may replace or remove itself.
            MessageHandler h = p.second;
            // An empty handler is skipped, yet the message still counts as received because its
            // name is registered.
            if (h) h(arg);
            return true;
        }
    return false;
}

}  // namespace engine
