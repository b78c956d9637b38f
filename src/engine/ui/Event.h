#pragma once
// Event<Args...>: a list of listeners called in the order they were added, as UI controls
// expose them (Button::onClick is Event<>, Toggle::onValueChanged is Event<bool>, ...).
//
// Listeners are identified by the id AddListener returns, so a script adapter can remove the
// listener it added without comparing std::function objects. Removing a listener (or all of
// them) from inside Invoke is safe, also from inside the listener being called: a removed
// listener is not called again, even later in the same Invoke. Listeners added during an
// Invoke are first called by the next Invoke. A listener that throws is logged at exception
// level and the remaining listeners still run.
//
// Ownership: the event owns copies of its listeners. Threading: main thread only.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/platform/Log.h"

namespace engine {

using ListenerId = std::uint64_t;

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    // Adds a listener and returns its id (never 0). An empty function is refused (returns 0).
    ListenerId AddListener(Listener fn) {
        if (!fn) return 0;
        ListenerId id = ++_nextId;
        _entries.push_back({id, std::make_shared<Listener>(std::move(fn))});
        return id;
    }
    // Removes one listener; false when the id is unknown or already removed.
    bool RemoveListener(ListenerId id) {
        for (auto& e : _entries)
            if (e.id == id && e.fn) {
                e.fn.reset();
                _Compact();
                return true;
            }
        return false;
    }
    void RemoveAllListeners() {
        for (auto& e : _entries) e.fn.reset();
        _Compact();
    }
    bool HasListener(ListenerId id) const {
        for (const auto& e : _entries)
            if (e.id == id && e.fn) return true;
        return false;
    }
    int GetListenerCount() const {
        int n = 0;
        for (const auto& e : _entries) n += e.fn ? 1 : 0;
        return n;
    }

    // Calls every listener present when the call began and not removed since.
    void Invoke(Args... args) {
        ++_invoking;
        const std::size_t n = _entries.size();
        for (std::size_t i = 0; i < n; ++i) {
            std::shared_ptr<Listener> fn = _entries[i].fn;  // keeps it alive if it removes itself
            if (!fn) continue;
            try {
                (*fn)(args...);
            } catch (const std::exception& e) {
                Log::Exception(e);
            } catch (...) {
                Log::Exception("unknown exception in an event listener");
            }
        }
        --_invoking;
        _Compact();
    }

private:
    struct Entry {
        ListenerId id;
        std::shared_ptr<Listener> fn;  // null once removed
    };
    void _Compact() {
        if (_invoking > 0) return;  // indices of a running Invoke must stay valid
        std::erase_if(_entries, [](const Entry& e) { return !e.fn; });
    }

    std::vector<Entry> _entries;
    ListenerId _nextId = 0;
    int _invoking = 0;
};

}  // namespace engine
