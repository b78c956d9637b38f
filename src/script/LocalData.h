#pragma once
// LocalData: the per-player key-value store of strings that scripts keep across runs, one file
// per player: <writable dir>/LocalData/<playerId>.bytes.
//
// File layout (little-endian, no header): a signed 32-bit entry count, then per entry the key
// and the value as length-prefixed UTF-8 strings (BinaryWriter), in the order their keys first
// entered the store. Save writes a temporary file and renames it into place, so a crash while
// saving leaves the previous file whole. Load never throws: a damaged file (short, a count or
// length claiming more than the file holds, a repeated key) is logged as an exception and the
// pairs read before the damage stay; nothing is allocated for a size the file cannot back.
//
// The store exists only after Load; the accessors throw std::logic_error before that (a script
// error for scripts). Threading: main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace host {

class LocalData {
public:
    static int playerId() { return _playerId; }
    // Also names the player (decimal id) in later crash reports.
    static void SetPlayerId(int id);

    // Empties the store, makes the "LocalData" directory, reads the player's file if any.
    static void Load();
    // Writes the whole store to the player's file; does nothing before the first Load.
    static void Save();
    static bool HasKey(const std::string& key);
    static void SetInt(const std::string& key, int value);
    // The value as a decimal integer; 0 when missing; throws std::invalid_argument when the
    // value is not one.
    static int GetInt(const std::string& key);
    static void SetString(const std::string& key, const std::string& value);
    // "" when missing.
    static std::string GetString(const std::string& key);

    // The current player's file.
    static std::string FilePath();
    // The file image of the store, and the store a file image holds (for tools and tests).
    // Parse fills `out` up to the first damage and returns the error text ("" when whole).
    static std::vector<std::uint8_t> Serialize(const std::vector<std::pair<std::string, std::string>>& entries);
    static std::string Parse(std::string_view bytes, std::vector<std::pair<std::string, std::string>>& out);
    // The loaded entries in store order; nullopt before Load.
    static std::optional<std::vector<std::pair<std::string, std::string>>> Entries();
    // Forgets the store and the player (tests).
    static void Reset();

private:
    struct Store {
        std::vector<std::pair<std::string, std::string>> entries;
        std::unordered_map<std::string, std::size_t> index;
        void Put(const std::string& key, std::string value);
    };
    static Store& _Loaded();

    static inline int _playerId = 0;
    static inline std::optional<Store> saveFile;
};

}  // namespace host
