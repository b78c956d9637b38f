/*
 * Turns the variant answers of Invoke into plain booleans and optional strings, and chooses the
 * activity that receives the calls. An installed activity takes precedence over the shared
 * simulator, and its owner must install another or null before destroying it.
 */
#include "engine/device/NativeActivity.h"

#include "engine/device/ChannelSimulator.h"

namespace engine {

namespace {
NativeActivity* gInstalled = nullptr;
}

std::string NativeArgText(const NativeArg& arg) {
    if (auto* s = std::get_if<std::string>(&arg)) return *s;
    if (auto* b = std::get_if<bool>(&arg)) return *b ? "true" : "false";
    return std::to_string(std::get<int>(arg));
}

bool NativeActivity::CallBool(std::string_view method, std::initializer_list<NativeArg> args) {
    NativeAnswer a = Invoke(method, std::span<const NativeArg>(args.begin(), args.size()));
    auto* b = std::get_if<bool>(&a);
    return b && *b;
}

std::optional<std::string> NativeActivity::CallString(std::string_view method, std::initializer_list<NativeArg> args) {
    NativeAnswer a = Invoke(method, std::span<const NativeArg>(args.begin(), args.size()));
    // An empty string is still an answer and stays distinct from nullopt, which stands for no
    // string at all.
    if (auto* s = std::get_if<std::string>(&a)) return std::move(*s);
    return std::nullopt;
}

NativeActivity* NativePlayer::currentActivity() {
    return gInstalled ? gInstalled : &ChannelSimulator::Shared();
}

void NativePlayer::SetCurrentActivity(NativeActivity* activity) { gInstalled = activity; }

}  // namespace engine
