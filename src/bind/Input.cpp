/*
 * Exposes keyboard, mouse and touch input to Lua as a static class, with Touch as a value type and
 * enumerations for touch phases and key codes. The key table is built from a fixed list plus three
 * loops for digits, letters and function keys. Scripts ask for a key by name or by number, and
 * each query goes straight to the engine's input state.
 */
#include "engine/core/Input.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace script {
// Marks Touch as a value type for the binding layer, ahead of the code below that passes touches
// to scripts.
GH_SCRIPT_VALUE_TYPE(engine::Touch);
}

namespace host::bind {
namespace {

using engine::KeyCode;

// Converts without a range check, so a script can also use a code that has no name in the KeyCode
// table.
KeyCode Key(int code) { return static_cast<KeyCode>(code); }

}  // namespace

void Input(lua_State* L) {
    using I = engine::Input;
    using engine::Touch;
    auto& classes = script::LuaRuntime::From(L).Classes();
    // Touch.phase is handed out as a plain int, so scripts compare it with these numbers; a
    // finished touch has phase 3.
    classes.RegisterEnum("TouchPhase", {{"Began", 0}, {"Moved", 1}, {"Stationary", 2}, {"Ended", 3}, {"Canceled", 4}});
    std::vector<std::pair<std::string, long long>> keys = {
        {"None", 0}, {"Backspace", 8}, {"Tab", 9}, {"Return", 13}, {"Escape", 27}, {"Space", 32}, {"Delete", 127},
        {"UpArrow", 273}, {"DownArrow", 274}, {"RightArrow", 275}, {"LeftArrow", 276}, {"LeftShift", 304},
        {"RightShift", 303}, {"LeftControl", 306}, {"RightControl", 305}, {"Mouse0", 323}, {"Mouse1", 324},
        {"Mouse2", 325}};
    // Alpha0 is 48 and Alpha9 is 57, the ASCII codes of the digits.
    for (int i = 0; i <= 9; ++i) keys.emplace_back("Alpha" + std::to_string(i), 48 + i);
    // The name is the capital letter but the value is the code of the small one: i = 2 gives "C"
    // with 99.
    for (int i = 0; i < 26; ++i) keys.emplace_back(std::string(1, static_cast<char>('A' + i)), 97 + i);
    // Counting starts at 1, so the base is 281: F1 is 282 and F12 is 293.
    for (int i = 1; i <= 12; ++i) keys.emplace_back("F" + std::to_string(i), 281 + i);
    classes.RegisterEnum("KeyCode", keys);

    script::ClassBuilder<Touch>(L, "Touch")
        .ReadOnly("fingerId", &Touch::fingerId)
        .ReadOnly("position", &Touch::position)
        .ReadOnly("deltaPosition", &Touch::deltaPosition)
        .ReadOnly("phase", [](const Touch& t) { return static_cast<int>(t.phase); })
        .ReadOnly("tapCount", &Touch::tapCount);

    // touchSupported is a constant true and does not ask the device.
    script::ClassBuilder<StaticClass<I>>(L, "Input")
        .Static("GetKey", [](const std::string& n) { return I::GetKey(n); }, [](int k) { return I::GetKey(Key(k)); })
        .Static("GetKeyDown", [](const std::string& n) { return I::GetKeyDown(n); },
                [](int k) { return I::GetKeyDown(Key(k)); })
        .Static("GetKeyUp", [](const std::string& n) { return I::GetKeyUp(n); }, [](int k) { return I::GetKeyUp(Key(k)); })
        .Static("GetMouseButton", [](int b) { return I::GetMouseButton(b); })
        .Static("GetMouseButtonDown", [](int b) { return I::GetMouseButtonDown(b); })
        .Static("GetMouseButtonUp", [](int b) { return I::GetMouseButtonUp(b); })
        .Static("GetTouch", [](int i) { return I::GetTouch(i); })
        .StaticReadOnly("touchCount", [] { return I::TouchCount(); })
        .StaticReadOnly("touches", [] {
            std::vector<Touch> out;
            // The count is read once, before the loop. An empty list results when nothing touches
            // the screen.
            for (int i = 0, n = I::TouchCount(); i < n; ++i) out.push_back(I::GetTouch(i));
            return out;
        })
        .StaticReadOnly("touchSupported", [] { return true; })
        .StaticReadOnly("mouseScrollDelta", [] { return I::MouseScrollDelta(); })
        .StaticReadOnly("anyKey", [] { return I::AnyKey(); })
        .StaticReadOnly("anyKeyDown", [] { return I::AnyKeyDown(); })
        .StaticReadOnly("mousePosition", [] {
            engine::Vector2 p = I::MousePosition();
            // The engine's position has two components; scripts get a Vector3 with z set to 0.
            return engine::Vector3(p.x, p.y, 0);
        });
}

}  // namespace host::bind
