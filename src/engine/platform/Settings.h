#pragma once
// Settings: build settings of the package, by key.
//
// A value comes from, in order of precedence: an override (`--setting KEY=VALUE`), the
// package's "settings.json" (a JSON object of strings, numbers or booleans), or the key's
// built-in default. Secret keys (the voice service key, and any key defined secret) never
// appear in clear in Describe(), which is what the host logs. Safe from any thread.
#include <string>
#include <string_view>

namespace engine {

class Settings {
public:
    // Built-in keys.
    static constexpr std::string_view UpdateBaseUrl = "updateBaseUrl";
    static constexpr std::string_view CrashReportAppId = "crashReportAppId";
    static constexpr std::string_view VoiceAppId = "voiceAppId";
    static constexpr std::string_view VoiceAppKey = "voiceAppKey";  // secret
    static constexpr std::string_view ToonShader = "toonShader";
    static constexpr std::string_view CaFile = "caFile";
    static constexpr std::string_view AppVersion = "appVersion";  // the app's own version

    // Adds (or redefines) a key with its default.
    static void Define(std::string_view key, std::string_view defaultValue, bool secret = false);
    // Reads a settings file; a missing file leaves the defaults and is not an error. A damaged
    // one is logged and ignored as a whole. Replaces values of an earlier Load.
    static bool Load(const std::string& path);
    // "KEY=VALUE"; false (logged) when there is no '=' or the key is empty.
    static bool Override(std::string_view keyEqualsValue);
    static void Override(std::string_view key, std::string_view value);

    static bool Has(std::string_view key);
    static std::string GetString(std::string_view key, std::string_view fallback = "");
    // The value as a decimal integer; fallback when missing or not a whole number.
    static int GetInt(std::string_view key, int fallback = 0);
    static bool IsSecret(std::string_view key);

    // Every key with its effective value, "key=value" one per line in key order, secrets
    // shown as "***" (or "" when empty, so a missing secret is visible).
    static std::string Describe();

    // Back to the built-in keys and defaults only (tests).
    static void Reset();
};

}  // namespace engine
