#pragma once
// Layers: the table of 32 named layers (process-wide). Built-in names: 0 "Default",
// 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI"; the others start unnamed and can
// be named by the game. Main thread only.
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    static constexpr int kCount = 32;

    // The layer with that name, or -1.
    static int NameToLayer(std::string_view name);
    // The name, or "" for unnamed or out-of-range layers.
    static std::string LayerToName(int layer);
    // Names a layer; out of range -> std::invalid_argument.
    static void SetLayerName(int layer, std::string name);
    // Bit mask of the named layers (unknown names add nothing).
    static int GetMask(std::initializer_list<std::string_view> names);
    static void ResetDefaults();
};

}  // namespace engine
