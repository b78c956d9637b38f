#pragma once
// Layers: the table of 32 named layers (process-wide). Built-in names: 0 "Default",
// 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI"; the others start unnamed and can
// be named by the game.
//
// A package declares its own names as a JSON object of layer numbers to names
// ({"8": "Hide", "9": "SkillUI"}): Parse checks such a declaration and lays it over the
// built-in table, Install makes the result the current table. Slots the declaration leaves out
// keep their built-in names; layer 0 stays "Default" (objects are shown on it by that name),
// and no two layers may share a name, or a lookup by name would be ambiguous.
// Main thread only.
#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Layers {
public:
    static constexpr int kCount = 32;
    using Table = std::array<std::string, kCount>;

    // The layer with that name, or -1.
    static int NameToLayer(std::string_view name);
    // The name, or "" for unnamed or out-of-range layers.
    static std::string LayerToName(int layer);
    // Names a layer; out of range -> std::invalid_argument.
    static void SetLayerName(int layer, std::string name);
    // Bit mask of the named layers (unknown names add nothing).
    static int GetMask(std::initializer_list<std::string_view> names);
    static void ResetDefaults();

    static Table Defaults();
    static Table Current();
    static void SetTable(const Table& table);
    // The built-in table with the declared names laid over it; nullopt, with the reason in
    // `error` ("layer '32': ..."), when the declaration is no object of "0".."31" -> non-empty
    // names, renames layer 0 or gives two layers one name. Changes nothing.
    static std::optional<Table> Parse(const nlohmann::json& declared, std::string& error);
    // Parse, then SetTable; false (table unchanged) on an error.
    static bool Install(const nlohmann::json& declared, std::string& error);
};

}  // namespace engine
