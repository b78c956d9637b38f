/*
 * Holds the preferences as one JSON object in memory and mirrors it to a file. The getters look a
 * key up under the lock and check the type of the stored value before converting it. The setters
 * go through Change(), which edits the object and rewrites the whole file under that same lock, so
 * the file follows the order of the changes. With an empty path the write is skipped and counts as
 * success.
 */
#include "engine/platform/Prefs.h"

#include <cmath>
#include <limits>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/platform/BinaryReader.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// The path and the values must change together under the mutex, or one store's values could be
// written to another store's file.
struct State {
    std::mutex mutex;
    std::string path;
    Json values = Json::object();
};

State& S() {
    static State s;
    return s;
}

// Caller holds the lock.
bool WriteLocked(State& s) {
    if (s.path.empty()) return true;
    std::string text;
    try {
        // dump() throws on text that is not valid UTF-8; encoding fully before the write leaves
        // the file on disk untouched in that case.
        text = s.values.dump(2);
    } catch (const std::exception& e) {
        Log::Errorf("cannot encode preferences: {}", e.what());
        return false;
    }
    text += '\n';
    // After a failure the values in memory keep the change, so the next change or Save() tries
    // again with everything.
    if (!Files::WriteAllTextAtomic(s.path, text)) {
        Log::Errorf("cannot save preferences: {}", Files::LastError());
        return false;
    }
    return true;
}

// Caller holds the lock.
void LoadLocked(State& s) {
    // Cleared first, so each early return below leaves an empty store and not the values of the
    // file opened before.
    s.values = Json::object();
    if (!Files::Exists(s.path)) return;
    auto text = Files::ReadAllText(s.path);
    if (!text) {
        Log::Errorf("cannot read preferences: {}", Files::LastError());
        return;
    }
    // With exceptions off, bad text gives a discarded value. Valid JSON with another top level,
    // such as [1], is treated as damaged too.
    Json parsed = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        std::string aside = s.path + ".damaged";
        Files::Copy(s.path, aside);
        Log::Errorf("preferences file {} is damaged; starting with empty preferences (kept as {})", s.path, aside);
        return;
    }
    for (auto& [key, value] : parsed.items()) {
        // Booleans, nulls, arrays and objects have no getter here; being left out of the values,
        // they also vanish from the file at the next write.
        if (value.is_number() || value.is_string())
            s.values[key] = value;
        else
            Log::Warningf("preferences: ignoring key {} of unsupported type", key);
    }
}

// Runs f on the values and saves, all under the lock. The mutex is not recursive, so f must not
// call back into Prefs. The key is checked first because a bad one in the values would make dump()
// fail for every later save.
template <class F>
void Change(std::string_view key, F&& f) {
    if (!BinaryReader::IsValidUtf8(key)) {
        Log::Error("preferences: key is not valid UTF-8");
        return;
    }
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    f(s.values);
    WriteLocked(s);
}

}  // namespace

void Prefs::Open(const std::string& path) {
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    s.path = path;
    LoadLocked(s);
}

void Prefs::Close() {
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    s.path.clear();
    s.values = Json::object();
}

std::string Prefs::path() {
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    return s.path;
}

bool Prefs::HasKey(std::string_view key) {
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    return s.values.contains(std::string(key));
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    auto it = s.values.find(std::string(key));
    if (it == s.values.end() || !it->is_number_integer()) return defaultValue;
    auto v = it->get<long long>();
    // A number outside the range of int, such as 3000000000, gives the default and is not
    // truncated.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return defaultValue;
    return static_cast<int>(v);
}

void Prefs::SetInt(std::string_view key, int value) {
    Change(key, [&](Json& v) { v[std::string(key)] = value; });
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    auto it = s.values.find(std::string(key));
    // Integers do not count as floats: after SetInt(key, 3), GetFloat(key) returns the default.
    if (it == s.values.end() || !it->is_number_float()) return defaultValue;
    return static_cast<float>(it->get<double>());
}

void Prefs::SetFloat(std::string_view key, float value) {
    // JSON has no NaN or infinity; the library would write null, which LoadLocked() drops at the
    // next load.
    if (!std::isfinite(value)) {
        Log::Errorf("preferences: {} cannot store a non-finite float", key);
        return;
    }
    // Widening to double is exact, so the cast back in GetFloat() returns the same float.
    Change(key, [&](Json& v) { v[std::string(key)] = static_cast<double>(value); });
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    auto it = s.values.find(std::string(key));
    if (it == s.values.end() || !it->is_string()) return std::string(defaultValue);
    return it->get<std::string>();
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    // JSON text must be UTF-8; refuse rather than write a file that will not load.
    if (!BinaryReader::IsValidUtf8(value)) {
        Log::Error("preferences: string value is not valid UTF-8");
        return;
    }
    Change(key, [&](Json& v) { v[std::string(key)] = std::string(value); });
}

void Prefs::DeleteKey(std::string_view key) {
    Change(key, [&](Json& v) { v.erase(std::string(key)); });
}

void Prefs::DeleteAll() {
    // The lambda ignores the key, which is there only because Change() takes one, and replaces the
    // whole object.
    Change("", [](Json& v) { v = Json::object(); });
}

bool Prefs::Save() {
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    return WriteLocked(s);
}

}  // namespace engine
