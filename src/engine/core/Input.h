#pragma once
// Input: touch, key and mouse state as the game sees it during a frame.
//
// Events are injected (tests, `gamehost --input`, the platform layer) at any time and take
// effect at the next frame's input phase (Advance). A key pressed this frame reads
// GetKeyDown; held keys GetKey; released this frame GetKeyUp. Touches carry a finger id, a
// position and a phase; Ended/Canceled touches are reported for one frame, then dropped; a
// touch not moved since the last frame reads Stationary. A second change of the same key or
// finger within one frame is carried over to the next frame, so no press or tap is lost.
// Scroll-wheel steps injected before one frame add up to that frame's MouseScrollDelta.
// Injection is thread-safe; the getters are for the main thread.
#include <string_view>

#include "engine/math/Vector2.h"

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

enum class KeyCode : int {
    None = 0, Backspace = 8, Tab = 9, Return = 13, Escape = 27, Space = 32,
    Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Delete = 127,
    UpArrow = 273, DownArrow = 274, RightArrow = 275, LeftArrow = 276,
    F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    LeftShift = 304, RightShift = 303, LeftControl = 306, RightControl = 305,
    Mouse0 = 323, Mouse1, Mouse2,
};

class Input {
public:
    static void InjectTouch(int fingerId, Vector2 position, TouchPhase phase);
    static void InjectKey(KeyCode key, bool down);
    static void InjectMousePosition(Vector2 position);
    static void InjectMouseButton(int button, bool down) { InjectKey(MouseKey(button), down); }
    // A scroll-wheel movement: y > 0 up, x > 0 right, in wheel steps.
    static void InjectMouseScroll(Vector2 delta);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // By name ("escape", "space", "a", "f1", "up"); unknown names read false.
    static bool GetKey(std::string_view name) { return GetKey(KeyFromName(name)); }
    static bool GetKeyDown(std::string_view name) { return GetKeyDown(KeyFromName(name)); }
    static bool GetKeyUp(std::string_view name) { return GetKeyUp(KeyFromName(name)); }
    static bool AnyKey();
    static bool AnyKeyDown();
    static bool GetMouseButton(int b) { return GetKey(MouseKey(b)); }
    static bool GetMouseButtonDown(int b) { return GetKeyDown(MouseKey(b)); }
    static bool GetMouseButtonUp(int b) { return GetKeyUp(MouseKey(b)); }
    static Vector2 MousePosition();
    // The wheel's movement this frame; zero when it did not move.
    static Vector2 MouseScrollDelta();

    static int TouchCount();
    // Throws std::out_of_range.
    static Touch GetTouch(int index);

    // Applies the injected events: the frame loop's input phase.
    static void Advance();
    // Clears all state and pending events.
    static void Reset();
    static KeyCode KeyFromName(std::string_view name);  // KeyCode::None when unknown
    // Mouse buttons 0..kMaxMouseButton; any other number is KeyCode::None (never pressed).
    static constexpr int kMaxMouseButton = 6;
    static KeyCode MouseKey(int button) {
        if (button < 0 || button > kMaxMouseButton) return KeyCode::None;
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
    }
};

}  // namespace engine
