#pragma once
// QrCode: the QR generator. Encodes text (8-bit bytes, so any UTF-8) at error-correction
// level L with the smallest version that fits, surrounds it with the standard quiet zone of
// four light modules, and renders it to exactly width x height pixels: dark modules opaque
// black, light ones opaque white, rows from the bottom up (pixel (0, 0) is the lower-left
// corner, like Texture2D). Modules are scaled to the whole image, so at sizes that are no
// multiple of the module count some modules are one pixel wider than others. A margin keeps a
// band of that many light pixels on every side: the code and its quiet zone are scaled into
// what is left, so a caller that crops the band loses no module, whatever the code's version.
// Threading: any thread.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/math/Color32.h"

namespace engine {

class QrCode {
public:
    static constexpr int kQuietZone = 4;
    static constexpr Color32 kDark{0, 0, 0, 255};
    static constexpr Color32 kLight{255, 255, 255, 255};

    // The modules, row by row from the top, true = dark, quiet zone excluded; nullopt when
    // the text does not fit in a QR code.
    struct Matrix {
        int size = 0;
        std::vector<bool> dark;
    };
    static std::optional<Matrix> Modules(std::string_view text);

    // width * height pixels (empty for a non-positive size), with `margin` light pixels on each
    // side. A text that cannot be encoded, or a margin that leaves no room, renders all light,
    // with an error in the log.
    static std::vector<Color32> Render(std::string_view text, int width, int height, int margin = 0);
};

}  // namespace engine
