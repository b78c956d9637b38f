/*
 * Queues input events from any thread and turns them into per-frame state on the main thread. The
 * Inject functions only append to a mutex-guarded list; Advance takes that list once a frame and
 * updates the held keys, key edges, touches, mouse position and scroll that the getters read
 * without locking. A key or finger changes at most once per Advance, and further events for it go
 * back to the queue for the next frame.
 */
#include "engine/core/Input.h"

#include <algorithm>
#include <bitset>
#include <cctype>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

namespace {

// Exclusive upper bound for key codes and the size of each key bitset.
constexpr int kMaxKey = 512;

// One record for all kinds: position holds the movement for Scroll, down matters only for Key and
// phase only for Touch.
struct Event {
    enum Kind { Key, Touch, Mouse, Scroll } kind;
    int id = 0;  // key code or finger id
    bool down = false;
    Vector2 position;
    TouchPhase phase = TouchPhase::Began;
};

struct State {
    std::mutex mutex;
    std::vector<Event> pending;  // guarded by mutex
    std::vector<engine::Touch> touches;
    std::bitset<kMaxKey> held, down, up;
    Vector2 mouse;
    Vector2 scroll;
};

// Created on first use and never deleted, so it stays usable while other static objects are being
// destroyed.
State& S() {
    static auto* s = new State();
    return *s;
}

// Rejects 0, which is KeyCode::None, so unknown names and bad mouse buttons read as not pressed.
bool ValidKey(KeyCode k) {
    int v = static_cast<int>(k);
    return v > 0 && v < kMaxKey;
}

void Push(Event e) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.pending.push_back(e);
}

}  // namespace

void Input::InjectTouch(int fingerId, Vector2 position, TouchPhase phase) {
    Push({Event::Touch, fingerId, false, position, phase});
}

// Invalid codes are dropped here, which lets Advance index the bitsets without a check of its own.
void Input::InjectKey(KeyCode key, bool down) {
    if (ValidKey(key)) Push({Event::Key, static_cast<int>(key), down, {}, TouchPhase::Began});
}

void Input::InjectMousePosition(Vector2 position) { Push({Event::Mouse, 0, false, position, TouchPhase::Began}); }

void Input::InjectMouseScroll(Vector2 delta) { Push({Event::Scroll, 0, false, delta, TouchPhase::Began}); }

bool Input::GetKey(KeyCode k) { return ValidKey(k) && S().held.test(static_cast<std::size_t>(k)); }
bool Input::GetKeyDown(KeyCode k) { return ValidKey(k) && S().down.test(static_cast<std::size_t>(k)); }
bool Input::GetKeyUp(KeyCode k) { return ValidKey(k) && S().up.test(static_cast<std::size_t>(k)); }
bool Input::AnyKey() { return S().held.any(); }
bool Input::AnyKeyDown() { return S().down.any(); }
Vector2 Input::MousePosition() { return S().mouse; }
Vector2 Input::MouseScrollDelta() { return S().scroll; }
int Input::TouchCount() { return static_cast<int>(S().touches.size()); }

// The index is a place in the current touch list, not a finger id, and may mean another finger
// after the next Advance.
Touch Input::GetTouch(int index) {
    const auto& t = S().touches;
    if (index < 0 || index >= static_cast<int>(t.size()))
        throw std::out_of_range("Input::GetTouch: index " + std::to_string(index) + " out of bounds (" +
                                std::to_string(t.size()) + " touches)");
    return t[static_cast<std::size_t>(index)];
}

void Input::Advance() {
    State& s = S();
    // Swapping keeps the lock short: injecting threads do not wait while the events are applied.
    std::vector<Event> events;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        events.swap(s.pending);
    }
    // Last frame's ended touches go; the rest hold still until an event says otherwise.
    auto& touches = s.touches;
    touches.erase(std::remove_if(touches.begin(), touches.end(),
                                 [](const engine::Touch& t) {
                                     return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                 }),
                  touches.end());
    for (auto& t : touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    // The edge sets and scroll last one frame, while held and mouse carry on until an event
    // changes them.
    s.down.reset();
    s.up.reset();
    s.scroll = {};

    std::bitset<kMaxKey> keyChanged;
    std::vector<int> fingerChanged;
    std::vector<Event> carry;
    for (const Event& e : events) {
        if (e.kind == Event::Mouse) {
            // The last position in the batch wins, whereas scroll steps add up.
            s.mouse = e.position;
        } else if (e.kind == Event::Scroll) {
            s.scroll += e.position;
        } else if (e.kind == Event::Key) {
            const auto k = static_cast<std::size_t>(e.id);
            // Press, release, press of one key in a batch takes three frames: the press applies
            // now, the release in the next frame and the second press in the one after.
            if (keyChanged.test(k)) {
                carry.push_back(e);
            } else if (e.down && !s.held.test(k)) {
                s.held.set(k);
                s.down.set(k);
                keyChanged.set(k);
            } else if (!e.down && s.held.test(k)) {
                s.held.reset(k);
                s.up.set(k);
                keyChanged.set(k);
            }
        } else {
            // Once one event of a finger is carried, its later ones in the batch are too, so their
            // order holds.
            if (std::find(fingerChanged.begin(), fingerChanged.end(), e.id) != fingerChanged.end()) {
                carry.push_back(e);
                continue;
            }
            auto it = std::find_if(touches.begin(), touches.end(), [&](const engine::Touch& t) { return t.fingerId == e.id; });
            const bool ending = e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled;
            if (it == touches.end()) {
                // Skipped without marking the finger, so a new touch by it in the same batch still
                // starts this frame.
                if (ending) continue;  // nothing to end
                // An unknown finger starts as Began whatever phase was sent, even Moved.
                touches.push_back({e.id, e.position, {}, TouchPhase::Began, 1});
            } else if (e.phase == TouchPhase::Began) {
                *it = {e.id, e.position, {}, TouchPhase::Began, 1};
            } else {
                // Must come before position is overwritten: from (10, 10) to (14, 10) the delta is
                // (4, 0).
                it->deltaPosition = e.position - it->position;
                it->position = e.position;
                it->phase = ending ? e.phase : TouchPhase::Moved;
            }
            fingerChanged.push_back(e.id);
        }
    }
    if (!carry.empty()) {
        std::lock_guard<std::mutex> lock(s.mutex);
        // Events injected during the loop are newer than the carried ones, so they go behind them;
        // the other order could apply a release before its press.
        carry.insert(carry.end(), s.pending.begin(), s.pending.end());
        s.pending.swap(carry);
    }
}

// Held keys are dropped without a GetKeyUp, and active touches without an Ended phase.
void Input::Reset() {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.pending.clear();
    s.touches.clear();
    s.held.reset();
    s.down.reset();
    s.up.reset();
    s.mouse = {};
    s.scroll = {};
}

KeyCode Input::KeyFromName(std::string_view name) {
    std::string n;
    // The unsigned char cast matters: passing a negative char to std::tolower is undefined.
    for (char c : name) n.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (n.size() == 1) {
        char c = n[0];
        // Letter and digit key codes equal their lower-case ASCII values, for example A is 97, so
        // the character converts directly.
        if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(c);
        if (c >= '0' && c <= '9') return static_cast<KeyCode>(c);
    }
    if (n.size() >= 2 && n.size() <= 3 && n[0] == 'f' && std::isdigit(static_cast<unsigned char>(n[1]))) {
        // The digit test above guarantees stoi has something to parse. "f10" gives 10, and 282 +
        // 10 - 1 = 291 is F10; "f13" fails the range and ends as None.
        int f = std::stoi(n.substr(1));
        if (f >= 1 && f <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + f - 1);
    }
    struct Named { const char* name; KeyCode key; };
    // Entries must be lower case, since they are compared with the lowered name. "enter" and
    // "return" share one key.
    static const Named kNames[] = {
        {"backspace", KeyCode::Backspace}, {"tab", KeyCode::Tab},         {"return", KeyCode::Return},
        {"enter", KeyCode::Return},        {"escape", KeyCode::Escape},   {"space", KeyCode::Space},
        {"delete", KeyCode::Delete},       {"up", KeyCode::UpArrow},      {"down", KeyCode::DownArrow},
        {"left", KeyCode::LeftArrow},      {"right", KeyCode::RightArrow}, {"left shift", KeyCode::LeftShift},
        {"right shift", KeyCode::RightShift}, {"left ctrl", KeyCode::LeftControl},
        {"right ctrl", KeyCode::RightControl}, {"mouse 0", KeyCode::Mouse0}, {"mouse 1", KeyCode::Mouse1},
        {"mouse 2", KeyCode::Mouse2},
    };
    for (const Named& k : kNames)
        if (n == k.name) return k.key;
    return KeyCode::None;
}

}  // namespace engine
