/*
 * Queues messages by object name and delivers them from a drain posted to the running engine. Push
 * stores a message and calls Arm, which posts at most one drain at a time; Drain delivers what is
 * due and arms again while messages remain. The queue and its armed flag share one mutex, which is
 * released before any message is delivered.
 */
#include "engine/device/NativeMessages.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

struct Message {
    double due;
    std::uint64_t seq;
    std::string object;
    std::string method;
    std::optional<std::string> arg;
};

struct Queue {
    std::mutex mutex;
    std::vector<Message> messages;
    std::uint64_t nextSeq = 0;
    bool armed = false;  // a drain is posted to the running engine
};

Queue& Q() {
    static Queue q;
    return q;
}

// Clears the armed flag when the posted drain runs or is dropped unrun (engine teardown), so
// the next engine gets a drain of its own.
struct ArmGuard {
    ~ArmGuard() {
        std::lock_guard<std::mutex> lock(Q().mutex);
        Q().armed = false;
    }
};

void Arm();

void Deliver(const Message& m) {
    GameObject* target = GameObject::Find(m.object);
    if (!target) {
        Log::Errorf("native message {}: no object named \"{}\"", m.method, m.object);
        return;
    }
    MessageArg arg;
    if (m.arg) arg = *m.arg;
    target->SendMessage(m.method, arg, SendMessageOptions::RequireReceiver);
}

void Drain() {
    std::vector<Message> due;
    {
        std::lock_guard<std::mutex> lock(Q().mutex);
        const double now = Time::realtimeSinceStartup;
        auto& all = Q().messages;
        auto split = std::stable_partition(all.begin(), all.end(), [now](const Message& m) { return m.due <= now; });
        // Due messages are moved out under the lock and delivered after it is released, because a
        // handler may call Send, which takes the same non-recursive mutex.
        due.assign(std::make_move_iterator(all.begin()), std::make_move_iterator(split));
        all.erase(all.begin(), split);
    }
    std::sort(due.begin(), due.end(), [](const Message& a, const Message& b) {
        // Equal due times fall back to the sending order: with both due at 5.0, number 7 goes
        // before number 8.
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (const Message& m : due) {
        // One handler's exception is logged here so that the remaining messages, already taken off
        // the queue, still get delivered.
        try {
            Deliver(m);
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }
    // Messages not yet due need another look later, so the drain keeps posting itself until the
    // queue is empty.
    Arm();
}

void Arm() {
    Engine* engine = Engine::Current();
    if (!engine) return;
    {
        std::lock_guard<std::mutex> lock(Q().mutex);
        if (Q().armed || Q().messages.empty()) return;
        Q().armed = true;
    }
    // Shared ownership keeps the lambda copyable. The guard is made outside the locked block
    // because its destructor takes the mutex too.
    auto guard = std::make_shared<ArmGuard>();
    engine->Post([guard]() mutable {
        // The flag has to be cleared before Drain, or the Arm at its end would see a drain still
        // posted and leave later messages waiting.
        guard.reset();
        Drain();
    });
}

void Push(double due, std::string object, std::string method, std::optional<std::string> arg) {
    {
        std::lock_guard<std::mutex> lock(Q().mutex);
        Q().messages.push_back({due, Q().nextSeq++, std::move(object), std::move(method), std::move(arg)});
    }
    Arm();
}

}  // namespace

void NativeMessages::Send(std::string objectName, std::string method, std::optional<std::string> arg) {
    // The due time of -1 sorts ahead of SendAfter's messages and is already past at the next
    // drain.
    Push(-1, std::move(objectName), std::move(method), std::move(arg));
}

void NativeMessages::SendAfter(double seconds, std::string objectName, std::string method,
                               std::optional<std::string> arg) {
    Push(Time::realtimeSinceStartup + std::max(0.0, seconds), std::move(objectName), std::move(method), std::move(arg));
}

int NativeMessages::PendingCount() {
    std::lock_guard<std::mutex> lock(Q().mutex);
    return static_cast<int>(Q().messages.size());
}

void NativeMessages::Clear() {
    std::lock_guard<std::mutex> lock(Q().mutex);
    Q().messages.clear();
}

}  // namespace engine
