#pragma once
// VoiceEvent<A...>: a multicast event of the voice service. Handlers are added under a key
// (any stable address the subscriber owns); like a multicast delegate, adding the same key
// twice makes it run twice, and Remove takes away the most recent entry of that key, so
// "Remove then Add" leaves a handler registered exactly once however often it is repeated.
//
// Invoke calls the handlers in the order they were added, over a snapshot, so a handler may
// add or remove handlers. Threading: main thread (the service raises events inside Poll).
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... A>
class VoiceEvent {
public:
    using Handler = std::function<void(A...)>;

    void Add(const void* key, Handler handler) { _entries.push_back({key, std::move(handler)}); }
    // Removes the latest entry added with `key`; nothing when there is none.
    void Remove(const void* key) {
        auto it = std::find_if(_entries.rbegin(), _entries.rend(), [key](const Entry& e) { return e.key == key; });
        if (it != _entries.rend()) _entries.erase(std::next(it).base());
    }
    void Clear() { _entries.clear(); }
    int Count() const { return static_cast<int>(_entries.size()); }
    int Count(const void* key) const {
        return static_cast<int>(std::count_if(_entries.begin(), _entries.end(), [key](const Entry& e) { return e.key == key; }));
    }
    void Invoke(A... args) const {
        std::vector<Entry> snapshot = _entries;
        for (const Entry& e : snapshot) e.handler(args...);
    }

private:
    struct Entry {
        const void* key;
        Handler handler;
    };
    std::vector<Entry> _entries;
};

}  // namespace engine
