/*
 * Keeps the current platform name behind a mutex; SetCurrent() checks a name before it takes the
 * lock, so a rejected one leaves the earlier value in place.
 */
#include "engine/platform/Platform.h"

#include <mutex>

#include "engine/platform/Log.h"

namespace engine {
namespace {
std::mutex gMutex;
std::string gCurrent{Platform::Pc};
}  // namespace

std::string Platform::current() {
    std::lock_guard<std::mutex> l(gMutex);
    return gCurrent;
}

bool Platform::SetCurrent(std::string_view name) {
    if (!IsValid(name)) {
        Log::Errorf("unknown platform \"{}\" (expected android, ios or pc)", name);
        return false;
    }
    std::lock_guard<std::mutex> l(gMutex);
    gCurrent = std::string(name);
    return true;
}

}  // namespace engine
