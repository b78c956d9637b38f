#pragma once
// Platform: which device family the host behaves as ("android", "ios" or "pc"). Headless
// code paths are the same for all three; the setting picks per-platform folders and the
// branches the game takes (for example the package directory being a URL on "android").
// Set at start-up; reads are safe from any thread.
#include <string>
#include <string_view>

namespace engine {

class Platform {
public:
    static constexpr std::string_view Android = "android";
    static constexpr std::string_view Ios = "ios";
    static constexpr std::string_view Pc = "pc";

    // "android", "ios" or "pc"; "pc" until set.
    static std::string current();
    // False (with an error in the log, and no change) for any other name.
    static bool SetCurrent(std::string_view name);
    static bool IsAndroid() { return current() == Android; }
    static bool IsIos() { return current() == Ios; }
    static bool IsValid(std::string_view name) { return name == Android || name == Ios || name == Pc; }
};

}  // namespace engine
