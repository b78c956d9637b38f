/*
 * Keeps one process-wide table of layer names and answers lookups in both directions by reading
 * it. The table starts as the built-in names and is changed in place, one slot at a time or as a
 * whole. Declarations from JSON are built and checked in a separate copy by Parse, and Install
 * swaps that copy in only when it is valid. An empty string marks a slot without a name, which the
 * lookups and the duplicate check have to allow for.
 */
#include "engine/core/Layers.h"

#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

Layers::Table& Names() {
    static Layers::Table names = Layers::Defaults();
    return names;
}

// "0".."31" written the plain way (no sign, no leading zero, no spaces); -1 otherwise.
int SlotOf(const std::string& key) {
    // The limit of two digits also keeps stoi within range.
    if (key.empty() || key.size() > 2 || key.find_first_not_of("0123456789") != std::string::npos) return -1;
    // Refusing "08" means that a slot has a single spelling, so "8" and "08" cannot both name
    // layer 8.
    if (key.size() == 2 && key[0] == '0') return -1;
    int n = std::stoi(key);
    return n < Layers::kCount ? n : -1;
}

}  // namespace

Layers::Table Layers::Defaults() {
    Table n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
}

int Layers::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this an empty name would match the first of
    // them, slot 3 in the built-in table.
    if (name.empty()) return -1;
    const auto& t = Names();
    for (int i = 0; i < kCount; ++i)
        if (t[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return Names()[static_cast<std::size_t>(layer)];
}

void Layers::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= kCount)
        throw std::invalid_argument("Layer " + std::to_string(layer) + " is out of range [0...31]");
    Names()[static_cast<std::size_t>(layer)] = std::move(name);
}

int Layers::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (std::string_view n : names) {
        int l = NameToLayer(n);
        // Shifts an unsigned 1 because layer 31 uses the top bit, which makes the returned int
        // negative. Example: "Default" and "UI" give 1 | 32 = 33.
        if (l >= 0) mask |= 1u << l;
    }
    return static_cast<int>(mask);
}

void Layers::ResetDefaults() { Names() = Defaults(); }

Layers::Table Layers::Current() { return Names(); }

void Layers::SetTable(const Table& table) { Names() = table; }

std::optional<Layers::Table> Layers::Parse(const nlohmann::json& declared, std::string& error) {
    if (!declared.is_object()) {
        error = "expected an object of layer numbers to names, such as {\"8\": \"Hide\"}";
        return std::nullopt;
    }
    Table t = Defaults();
    for (const auto& [key, value] : declared.items()) {
        const int slot = SlotOf(key);
        if (slot < 0) {
            error = fmt::format("layer '{}': a layer is a number from 0 to 31", key);
            return std::nullopt;
        }
        if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
            error = fmt::format("layer {}: the name must be a non-empty string", slot);
            return std::nullopt;
        }
        const std::string& name = value.get_ref<const std::string&>();
        // Declaring layer 0 as "Default" is accepted, since it changes nothing.
        if (slot == 0 && name != t[0]) {
            error = fmt::format("layer 0: it is always \"{}\" and cannot be renamed to '{}'", t[0], name);
            return std::nullopt;
        }
        t[static_cast<std::size_t>(slot)] = name;
    }
    // Runs after the whole declaration is laid over the defaults, so it judges the final names.
    // {"4": "UI", "5": "Water"} swaps two names and passes; {"8": "Water"} fails because slot 4
    // still has that name.
    for (int i = 0; i < kCount; ++i)
        for (int k = i + 1; k < kCount; ++k)
            if (!t[static_cast<std::size_t>(i)].empty() && t[static_cast<std::size_t>(i)] == t[static_cast<std::size_t>(k)]) {
                error = fmt::format("layers {} and {} are both named '{}'", i, k, t[static_cast<std::size_t>(i)]);
                return std::nullopt;
            }
    return t;
}

// Replaces the whole table, so names given earlier through SetLayerName are lost, even in slots
// the declaration leaves out.
bool Layers::Install(const nlohmann::json& declared, std::string& error) {
    auto t = Parse(declared, error);
    if (!t) return false;
    SetTable(*t);
    return true;
}

}  // namespace engine
