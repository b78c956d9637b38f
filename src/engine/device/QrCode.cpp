/*
 * Encodes text with libqrencode and scales the module grid to a pixel buffer. Render starts from
 * an all-light image and paints only dark modules, so the margin, the quiet zone and the failure
 * cases need no drawing of their own.
 */
#include "engine/device/QrCode.h"

#include <algorithm>
#include <memory>
#include <string>

#include <qrencode.h>

#include "engine/platform/Log.h"

namespace engine {

std::optional<QrCode::Matrix> QrCode::Modules(std::string_view text) {
    const std::string data(text);
    // Version 0 lets the library pick the smallest version that fits. The deleter frees the result
    // on each return path.
    std::unique_ptr<QRcode, void (*)(QRcode*)> code(
        QRcode_encodeData(static_cast<int>(data.size()), reinterpret_cast<const unsigned char*>(data.data()), 0,
                          QR_ECLEVEL_L),
        QRcode_free);
    if (!code) return std::nullopt;
    Matrix m;
    m.size = code->width;
    m.dark.resize(static_cast<std::size_t>(m.size) * m.size);
    // Only the lowest bit of a library byte tells dark from light; the others describe the
    // module's role.
    for (int i = 0; i < m.size * m.size; ++i) m.dark[static_cast<std::size_t>(i)] = (code->data[i] & 1) != 0;
    return m;
}

std::vector<Color32> QrCode::Render(std::string_view text, int width, int height, int margin) {
    if (width <= 0 || height <= 0) return {};
    std::vector<Color32> pixels(static_cast<std::size_t>(width) * height, kLight);
    margin = std::max(margin, 0);
    const long long innerW = static_cast<long long>(width) - 2LL * margin;
    const long long innerH = static_cast<long long>(height) - 2LL * margin;
    if (innerW <= 0 || innerH <= 0) {
        Log::Errorf("QR code: a margin of {} pixels leaves no room in {}x{}", margin, width, height);
        return pixels;
    }
    auto m = Modules(text);
    if (!m) {
        Log::Errorf("QR code: a text of {} bytes does not fit in a QR code", text.size());
        return pixels;
    }
    const long long total = m->size + 2 * kQuietZone;
    // Maps each pixel back to a module, quiet zone included. For 21 modules total is 29; at 58
    // pixels without margin, x = 8 gives 8 * 29 / 58 - 4 = 0, the first column, and y = 49 gives
    // row 0, the top one.
    for (long long y = margin; y < margin + innerH; ++y) {
        // Texture rows run bottom-up, module rows top-down.
        const long long row = ((innerH - 1 - (y - margin)) * total) / innerH - kQuietZone;
        if (row < 0 || row >= m->size) continue;
        for (long long x = margin; x < margin + innerW; ++x) {
            const long long col = ((x - margin) * total) / innerW - kQuietZone;
            if (col < 0 || col >= m->size) continue;
            if (m->dark[static_cast<std::size_t>(row * m->size + col)])
                pixels[static_cast<std::size_t>(y * width + x)] = kDark;
        }
    }
    return pixels;
}

}  // namespace engine
