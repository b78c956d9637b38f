/*
 * Answers questions about the device from uname, from overrides and from an identifier kept in a
 * file. All of it shares one State, and each public method holds its mutex for the whole call. The
 * identifier is made on first use and cached together with the directory it came from.
 */
#include "engine/platform/Device.h"

#include <sys/utsname.h>

#include <array>
#include <cstdint>
#include <mutex>

#include <openssl/rand.h>

#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Md5.h"
#include "engine/platform/Paths.h"

namespace engine {
namespace {

constexpr const char* kIdFile = "device_id";

struct State {
    std::mutex mutex;
    std::string idDir;  // the writable directory the cached id belongs to
    std::string id;
    std::string model;
    std::string os;
    int vibrations = 0;
};

// Built on first use, so calls made during static initialisation find it ready.
State& S() {
    static State s;
    return s;
}

// Accepts just the form NewId produces: 16 bytes as 32 lowercase hex digits.
bool IsIdText(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string NewId() {
    std::array<std::uint8_t, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        throw std::runtime_error("no random source for the device identifier");
    return Md5::ToHex(bytes);
}

// On failure all fields are empty strings, which lets the callers fall back to their defaults.
utsname Uname() {
    utsname u{};
    if (::uname(&u) != 0) u = utsname{};
    return u;
}

}  // namespace

std::string Device::deviceUniqueIdentifier() {
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    std::string dir = Paths::persistentDataPath();
    // A changed data directory makes the cached id stale, so the file there is consulted.
    if (!s.id.empty() && s.idDir == dir) return s.id;
    s.idDir = dir;
    // With no directory the id lives in memory only; later calls return it because idDir is empty
    // too.
    if (dir.empty()) {
        s.id = NewId();
        return s.id;
    }
    std::string file = Files::Combine(dir, kIdFile);
    if (auto text = Files::ReadAllText(file)) {
        while (!text->empty() && (text->back() == '\n' || text->back() == '\r')) text->pop_back();
        if (IsIdText(*text)) {
            s.id = *text;
            return s.id;
        }
        Log::Warningf("device identifier in {} is malformed; making a new one", file);
    }
    s.id = NewId();
    // A failed write is only logged. The new id still serves this run, but the next start will not
    // find it.
    if (!Files::WriteAllTextAtomic(file, s.id + "\n"))
        Log::Errorf("cannot store the device identifier: {}", Files::LastError());
    return s.id;
}

std::string Device::deviceModel() {
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    if (!s.model.empty()) return s.model;
    // Not stored in s.model, which holds nothing but the override; an empty override therefore
    // brings back the uname text.
    utsname u = Uname();
    return std::string("PC (") + (u.machine[0] ? u.machine : "unknown") + ")";
}

std::string Device::operatingSystem() {
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    if (!s.os.empty()) return s.os;
    utsname u = Uname();
    return std::string(u.sysname[0] ? u.sysname : "Linux") + " " + u.release;
}

void Device::SetDeviceModel(std::string model) {
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    s.model = std::move(model);
}

void Device::SetOperatingSystem(std::string os) {
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    s.os = std::move(os);
}

void Device::Vibrate() {
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    ++s.vibrations;
}

int Device::vibrateCount() {
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    return s.vibrations;
}

// The stored file stays, so the next request for the identifier reads the same one back.
void Device::Reset() {
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    s.idDir.clear();
    s.id.clear();
    s.model.clear();
    s.os.clear();
    s.vibrations = 0;
}

}  // namespace engine
