#pragma once
// Device: identity and description of the machine the host runs on.
//
// The unique identifier is 32 lower-case hex digits, generated once per writable data
// directory from a strong random source and kept there in "device_id", so it is stable across
// restarts and differs between directories (each test gets its own). Without a writable
// directory it lives for the process only. Model and operating system come from uname and can
// be overridden (tests, device emulation). Vibration is recorded, not felt.
// Safe to call from any thread.
#include <string>

namespace engine {

class Device {
public:
    static std::string deviceUniqueIdentifier();
    static std::string deviceModel();
    static std::string operatingSystem();
    static void SetDeviceModel(std::string model);
    static void SetOperatingSystem(std::string os);

    static void Vibrate();
    static int vibrateCount();

    // Forgets overrides, the cached identifier and the vibration count (tests).
    static void Reset();
};

}  // namespace engine
