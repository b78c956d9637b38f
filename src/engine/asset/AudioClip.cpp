/*
 * Builds clips from silence, from float samples or from encoded bytes. Decode presents the bytes
 * to libsndfile as a virtual file, checks the header against the clip limits, has Create allocate
 * the buffer and decodes straight into it. Load wraps Decode for bundles, turning its error text
 * into an exception and naming the clip. Lengths and offsets are counted in frames, while _data
 * holds frames times channels floats.
 */
#include "engine/asset/AudioClip.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include <sndfile.h>

#include "engine/asset/AssetLoadContext.h"

namespace engine {
namespace {

constexpr int kMaxFrequency = 768000;

// A read-only in-memory file for libsndfile's virtual I/O.
struct MemoryFile {
    const std::uint8_t* data;
    sf_count_t size;
    sf_count_t pos = 0;
};

sf_count_t VioLength(void* user) { return static_cast<MemoryFile*>(user)->size; }

sf_count_t VioSeek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    sf_count_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? f->size : 0;
    sf_count_t target = base + offset;
    // A refused seek leaves pos unchanged, which keeps it within 0 to size. Seeking to exactly
    // size is allowed, and the next read then returns 0.
    if (target < 0 || target > f->size) return -1;
    f->pos = target;
    return f->pos;
}

sf_count_t VioRead(void* ptr, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    // With size 100, pos 90 and count 20 this gives 10; a negative count gives 0.
    sf_count_t n = std::clamp<sf_count_t>(f->size - f->pos, 0, std::max<sf_count_t>(count, 0));
    std::memcpy(ptr, f->data + f->pos, static_cast<std::size_t>(n));
    f->pos += n;
    return n;
}

sf_count_t VioWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t VioTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Create(const std::string& name, int lengthSamples, int channels, int frequency) {
    // Widening to 64 bits before multiplying avoids int overflow. The limit of 67108864 covers all
    // channels together, so a stereo clip can have at most 33554432 frames. Zero frames is
    // accepted.
    if (lengthSamples < 0 || channels < 1 || channels > kMaxChannels || frequency < 1 || frequency > kMaxFrequency ||
        static_cast<std::uint64_t>(lengthSamples) * channels > kMaxSamples) {
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->_frames = lengthSamples;
    clip->_channels = channels;
    clip->_frequency = frequency;
    clip->_data.assign(static_cast<std::size_t>(lengthSamples) * channels, 0.0f);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Create(const std::string& name, std::span<const float> interleaved,
                                             int channels, int frequency) {
    // channels is tested first because a remainder by zero is undefined. Ten floats make 5 frames
    // in two channels but are refused for three. The size limit also keeps the cast to int below
    // in range.
    if (channels < 1 || interleaved.size() % static_cast<std::size_t>(channels) != 0 ||
        interleaved.size() > kMaxSamples) {
        return nullptr;
    }
    auto clip = Create(name, static_cast<int>(interleaved.size() / channels), channels, frequency);
    if (clip) clip->SetData(interleaved, 0);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::span<const std::uint8_t> bytes, std::string& error) {
    if (bytes.empty()) {
        error = "empty audio data";
        return nullptr;
    }
    MemoryFile file{bytes.data(), static_cast<sf_count_t>(bytes.size())};
    SF_VIRTUAL_IO vio{VioLength, VioSeek, VioRead, VioWrite, VioTell};
    SF_INFO info;
    // libsndfile expects the format field to be zero when a file is opened for reading.
    std::memset(&info, 0, sizeof info);
    SNDFILE* snd = sf_open_virtual(&vio, SFM_READ, &info, &file);
    if (!snd) {
        error = std::string("bad audio data: ") + sf_strerror(nullptr);
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip;
    // Declared frame counts come from the header; check them before allocating anything.
    if (info.frames < 0 || info.frames > static_cast<sf_count_t>(kMaxSamples) || info.channels < 1 ||
        info.channels > kMaxChannels || info.samplerate < 1 || info.samplerate > kMaxFrequency ||
        static_cast<std::uint64_t>(info.frames) * static_cast<std::uint64_t>(info.channels) > kMaxSamples) {
        error = "audio header declares " + std::to_string(info.frames) + " frames, " + std::to_string(info.channels) +
                " channels at " + std::to_string(info.samplerate) + " Hz (out of range)";
    } else {
        // Create cannot refuse these values, since the test above applies the same limits, so clip
        // is used without a null check.
        clip = Create(std::string(), static_cast<int>(info.frames), info.channels, info.samplerate);
        sf_count_t got = sf_readf_float(snd, clip->_data.data(), info.frames);
        if (got != info.frames) {
            error = "damaged audio data: decoded " + std::to_string(got) + " of " + std::to_string(info.frames) +
                    " frames (" + sf_strerror(snd) + ")";
            clip.reset();
        }
    }
    // Both outcomes pass through here, after sf_strerror has used the handle. The local file must
    // live until this call because libsndfile reads through it.
    sf_close(snd);
    return clip;
}

bool AudioClip::SetData(std::span<const float> data, int offsetSamples) {
    if (offsetSamples < 0 || _channels == 0) return false;
    std::size_t start = static_cast<std::size_t>(offsetSamples) * _channels;
    // Testing start first keeps the subtraction from wrapping. In a stereo clip of 5 frames,
    // offset 3 gives start 6 and leaves room for 4 floats; a longer span is refused whole, with
    // nothing copied.
    if (start > _data.size() || data.size() > _data.size() - start) return false;
    std::copy(data.begin(), data.end(), _data.begin() + static_cast<std::ptrdiff_t>(start));
    return true;
}

// The length of the span decides how much is read; on failure it is left untouched.
bool AudioClip::GetData(std::span<float> data, int offsetSamples) const {
    if (offsetSamples < 0 || _channels == 0) return false;
    std::size_t start = static_cast<std::size_t>(offsetSamples) * _channels;
    if (start > _data.size() || data.size() > _data.size() - start) return false;
    std::copy_n(_data.begin() + static_cast<std::ptrdiff_t>(start), data.size(), data.begin());
    return true;
}

AssetPtr AudioClip::Load(std::span<const std::uint8_t> payload, const nlohmann::json&, AssetLoadContext& context) {
    std::string error;
    auto clip = Decode(payload, error);
    if (!clip) throw std::runtime_error(error);
    clip->name = context.AssetName();
    return clip;
}

}  // namespace engine
