/*
 * Holds the process-wide voice engine in one owning slot. GetEngine fills an empty slot, so after
 * a reset or a null SetEngine the next call creates a new LocalVoiceEngine, and pointers handed
 * out earlier are dead.
 */
#include "engine/device/VoiceEngine.h"

#include "engine/device/LocalVoiceEngine.h"

namespace engine {

namespace {
std::unique_ptr<VoiceEngine>& Slot() {
    static std::unique_ptr<VoiceEngine> engine;
    return engine;
}
}  // namespace

VoiceEngine* VoiceEngine::GetEngine() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<LocalVoiceEngine>();
    return slot.get();
}

void VoiceEngine::SetEngine(std::unique_ptr<VoiceEngine> engine) { Slot() = std::move(engine); }

void VoiceEngine::ResetEngine() { Slot().reset(); }

}  // namespace engine
