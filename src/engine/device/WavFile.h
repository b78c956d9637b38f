#pragma once
// WavFile: the voice service's message files, PCM WAV. Writes silence of a given length and
// reads the length back from any PCM WAV (RIFF chunks walked with bounds checks, so a damaged
// or foreign file gives nullopt rather than a wrong length).
// Threading: any thread.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

class WavFile {
public:
    static constexpr int kSampleRate = 16000;

    // A mono 16-bit WAV of `milliseconds` of silence (negative counts as 0).
    static std::vector<std::uint8_t> Silence(int milliseconds);
    // Writes Silence(milliseconds) atomically; false (reason in Files::LastError) on failure.
    static bool WriteSilence(const std::string& path, int milliseconds);
    // The play length in milliseconds of WAV bytes / of a WAV file.
    static std::optional<int> DurationMs(std::span<const std::uint8_t> bytes);
    static std::optional<int> FileDurationMs(const std::string& path);
};

}  // namespace engine
