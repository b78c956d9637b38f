/*
 * Keeps up to three texts per key in one mutex-guarded map: default, file value and override.
 * Define, Load and Override each write their own layer, and readers pick the strongest one present
 * at the time of the call, so the order in which the layers are filled does not change the result.
 * Values stay text throughout; GetInt parses on every call. Reset drops all layers and rebuilds
 * the built-in keys.
 */
#include "engine/platform/Settings.h"

#include <charconv>
#include <map>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/platform/Files.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// An absent optional means the layer gives no value, while an empty string is a real value that
// hides the weaker layers.
struct Entry {
    std::optional<std::string> defaultValue;
    std::optional<std::string> fileValue;
    std::optional<std::string> overrideValue;
    bool secret = false;

    // Returns a reference into the entry, so use it only while the mutex is held.
    const std::optional<std::string>& Effective() const {
        return overrideValue ? overrideValue : (fileValue ? fileValue : defaultValue);
    }
};

struct State {
    std::mutex mutex;
    std::map<std::string, Entry, std::less<>> entries;
};

// Takes no lock: Reset calls it with the mutex held, and S() while the state is still being built.
void DefineBuiltIns(State& s) {
    s.entries.clear();
    // The development update server `make run` starts; released packages carry their own.
    s.entries[std::string(Settings::UpdateBaseUrl)].defaultValue = "http://127.0.0.1:8888/app";
    s.entries[std::string(Settings::CrashReportAppId)].defaultValue = "0a1b2c3d4e";
    // The voice service has no usable default credentials: a package must provide them.
    s.entries[std::string(Settings::VoiceAppId)].defaultValue = "";
    auto& key = s.entries[std::string(Settings::VoiceAppKey)];
    key.defaultValue = "";
    key.secret = true;
    s.entries[std::string(Settings::ToonShader)].defaultValue = "Custom/ToonSpecularOutline";
    s.entries[std::string(Settings::CaFile)].defaultValue = "";
    s.entries[std::string(Settings::AppVersion)].defaultValue = "1.1.3";
}

// Allocated once and never deleted, so settings stay readable from destructors of static objects
// at exit.
State& S() {
    static State* s = [] {
        auto* st = new State;
        DefineBuiltIns(*st);
        return st;
    }();
    return *s;
}

std::optional<std::string> ToText(const nlohmann::json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    // Floats end up here: 2.0 becomes "2.0", which GetInt does not accept as a whole number.
    if (v.is_number()) return v.dump();
    return std::nullopt;
}

}  // namespace

void Settings::Define(std::string_view key, std::string_view defaultValue, bool secret) {
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    auto& e = s.entries[std::string(key)];
    e.defaultValue = std::string(defaultValue);
    // A later Define without the flag can't clear the mark; only Reset does.
    e.secret = e.secret || secret;
}

bool Settings::Load(const std::string& path) {
    State& s = S();
    if (!Files::Exists(path)) {
        std::lock_guard<std::mutex> l(s.mutex);
        for (auto& [k, e] : s.entries) e.fileValue.reset();
        return true;
    }
    auto text = Files::ReadAllText(path);
    nlohmann::json doc;
    if (text) doc = nlohmann::json::parse(*text, nullptr, false);
    if (!text || doc.is_discarded() || !doc.is_object()) {
        Log::Errorf("settings file {} is unreadable or not a JSON object; using built-in settings", path);
        return false;
    }
    std::lock_guard<std::mutex> l(s.mutex);
    // Cleared only once the document has parsed, so a damaged file changes no entry. Keys absent
    // from the new file lose their old file value.
    for (auto& [k, e] : s.entries) e.fileValue.reset();
    for (auto& [k, v] : doc.items()) {
        auto t = ToText(v);
        if (!t) {
            Log::Warningf("settings file {}: ignoring {} (not a string, number or boolean)", path, k);
            continue;
        }
        // A key nobody defined gets an entry here. If a later Load drops its value, the entry
        // stays without one, which is why readers test Effective() as well.
        s.entries[k].fileValue = std::move(*t);
    }
    return true;
}

bool Settings::Override(std::string_view kv) {
    auto eq = kv.find('=');
    if (eq == std::string_view::npos || eq == 0) {
        // The text may hold a secret: report its shape only.
        Log::Errorf("--setting expects KEY=VALUE (got {} characters without a key)", kv.size());
        return false;
    }
    // Splits at the first '=', so "a=b=c" sets a to "b=c", and "a=" sets an empty override.
    Override(kv.substr(0, eq), kv.substr(eq + 1));
    return true;
}

void Settings::Override(std::string_view key, std::string_view value) {
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    s.entries[std::string(key)].overrideValue = std::string(value);
}

bool Settings::Has(std::string_view key) {
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    auto it = s.entries.find(key);
    return it != s.entries.end() && it->second.Effective().has_value();
}

std::string Settings::GetString(std::string_view key, std::string_view fallback) {
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    auto it = s.entries.find(key);
    if (it == s.entries.end() || !it->second.Effective()) return std::string(fallback);
    return *it->second.Effective();
}

int Settings::GetInt(std::string_view key, int fallback) {
    // GetString takes the lock itself; the mutex is not recursive, so it must not be held here.
    std::string v = GetString(key);
    int out = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    // from_chars stops at the first foreign character, so "12px" leaves p short of the end;
    // overflow sets ec.
    if (v.empty() || ec != std::errc() || p != v.data() + v.size()) return fallback;
    return out;
}

bool Settings::IsSecret(std::string_view key) {
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    auto it = s.entries.find(key);
    return it != s.entries.end() && it->second.secret;
}

std::string Settings::Describe() {
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    std::string out;
    for (const auto& [k, e] : s.entries) {
        const auto& v = e.Effective();
        if (!v) continue;
        out += k;
        out += '=';
        out += e.secret ? (v->empty() ? "" : "***") : *v;
        out += '\n';
    }
    return out;
}

void Settings::Reset() {
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    DefineBuiltIns(s);
}

}  // namespace engine
