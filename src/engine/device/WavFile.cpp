/*
 * Builds and measures RIFF/WAVE bytes in memory, leaving disk access to Files. Silence appends a
 * 44-byte header and then zero samples through the Put helpers; DurationMs goes the other way,
 * walking the chunks until it has a byte rate from "fmt " and a length from "data".
 */
#include "engine/device/WavFile.h"

#include <algorithm>
#include <cstring>

#include "engine/platform/Files.h"

namespace engine {

namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    // Byte by byte: GCC 12 misreads a ranged insert into a reserved vector as an overflow.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}
// Assembles the value low byte first, as RIFF stores it, whatever the host's byte order. There is
// no bounds check: the caller makes sure that at + 4 stays within b.
std::uint32_t Get32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 | std::uint32_t(b[at + 3]) << 24;
}
std::uint16_t Get16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
bool TagAt(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
    return std::memcmp(b.data() + at, tag, 4) == 0;
}

}  // namespace

std::vector<std::uint8_t> WavFile::Silence(int milliseconds) {
    if (milliseconds < 0) milliseconds = 0;
    // Multiplied in 64 bits, since 32 would overflow beyond 268435 ms. 250 ms gives 4000 samples,
    // so 8000 data bytes.
    const std::uint32_t samples = static_cast<std::uint32_t>(std::uint64_t(milliseconds) * kSampleRate / 1000);
    const std::uint32_t dataBytes = samples * 2;
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36, plus the samples.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);                // PCM
    Put16(out, 1);                // mono
    Put32(out, kSampleRate);
    Put32(out, kSampleRate * 2);  // bytes per second
    Put16(out, 2);                // block align
    Put16(out, 16);               // bits per sample
    PutTag(out, "data");
    Put32(out, dataBytes);
    out.resize(out.size() + dataBytes, 0);
    return out;
}

bool WavFile::WriteSilence(const std::string& path, int milliseconds) {
    return Files::WriteAllBytesAtomic(path, Silence(milliseconds));
}

std::optional<int> WavFile::DurationMs(std::span<const std::uint8_t> b) {
    if (b.size() < 12 || !TagAt(b, 0, "RIFF") || !TagAt(b, 8, "WAVE")) return std::nullopt;
    std::uint32_t byteRate = 0;
    std::size_t at = 12;
    // Room for a whole chunk header also means body <= b.size(), so the subtraction in the data
    // branch cannot wrap.
    while (at + 8 <= b.size()) {
        const std::uint32_t size = Get32(b, at + 4);
        const std::size_t body = at + 8;
        if (TagAt(b, at, "fmt ")) {
            if (size < 16 || body + 16 > b.size()) return std::nullopt;
            if (Get16(b, body) != 1) return std::nullopt;  // PCM only
            byteRate = Get32(b, body + 8);
        } else if (TagAt(b, at, "data")) {
            // The rate must be known before the samples are measured, so data ahead of fmt is
            // rejected; this also prevents a division by zero.
            if (byteRate == 0) return std::nullopt;
            // A recorder that died may leave a short data chunk: count what is there.
            const std::uint64_t present = std::min<std::uint64_t>(size, b.size() - body);
            return static_cast<int>(present * 1000 / byteRate);
        }
        // Chunks are padded to an even length that the size field does not count: size 5 advances
        // by 6.
        at = body + size + (size & 1);
        if (at < body) return std::nullopt;  // overflow
    }
    return std::nullopt;
}

std::optional<int> WavFile::FileDurationMs(const std::string& path) {
    auto bytes = Files::ReadAllBytes(path);
    if (!bytes) return std::nullopt;
    return DurationMs(*bytes);
}

}  // namespace engine
