#pragma once
// Guarded: runs engine-called user code (hooks, handlers, task steps) and logs anything that
// escapes it at exception level, so the frame loop always goes on. Internal to the engine.
#include <exception>
#include <string_view>

#include "engine/platform/Log.h"

namespace engine {

// Logs the exception being handled; call only inside a catch block.
inline void LogCurrentException() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Exception(e);
    } catch (...) {
        Log::Exception(std::string_view("unknown exception"));
    }
}

inline void LogException(const std::exception_ptr& p) {
    try {
        std::rethrow_exception(p);
    } catch (...) {
        LogCurrentException();
    }
}

// True when f returned normally.
template <class F>
bool Guarded(F&& f) noexcept {
    try {
        f();
        return true;
    } catch (...) {
        LogCurrentException();
        return false;
    }
}

}  // namespace engine
