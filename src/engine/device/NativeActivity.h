#pragma once
// NativeActivity: the platform's current activity, reached through the player class, with
// named synchronous methods. Arguments are strings, booleans and integers; an answer is
// nothing, a boolean or a string. Calls are made on the main thread and block until the
// native side answers. Which methods exist is the native side's business: the caller never
// checks, and a method the activity does not have answers nothing.
//
// NativePlayer::currentActivity() is the activity of this process: on Linux the shared
// ChannelSimulator unless another one was installed (other platforms, tests).
// Threading: main thread only.
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

using NativeArg = std::variant<std::string, bool, int>;
using NativeAnswer = std::variant<std::monostate, bool, std::string>;

// "text", true/false or the decimal number.
std::string NativeArgText(const NativeArg& arg);

class NativeActivity {
public:
    virtual ~NativeActivity() = default;

    virtual NativeAnswer Invoke(std::string_view method, std::span<const NativeArg> args) = 0;

    void Call(std::string_view method, std::initializer_list<NativeArg> args = {}) {
        Invoke(method, std::span<const NativeArg>(args.begin(), args.size()));
    }
    // False when the answer is not a boolean.
    bool CallBool(std::string_view method, std::initializer_list<NativeArg> args = {});
    // Nothing (a null string) when the answer is not a string.
    std::optional<std::string> CallString(std::string_view method, std::initializer_list<NativeArg> args = {});
};

class NativePlayer {
public:
    // The activity calls go to; never null.
    static NativeActivity* currentActivity();
    // Installs an activity (not owned; null goes back to the simulator).
    static void SetCurrentActivity(NativeActivity* activity);
};

}  // namespace engine
