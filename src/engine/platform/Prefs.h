#pragma once
// Prefs: the preference store, a small typed key/value map kept in one JSON file in the
// writable directory ("prefs.json" by convention; the caller passes the path).
//
// Every change is written through at once, atomically (temp file, fsync, rename), so a crash
// never leaves half a file and values survive restarts without an explicit Save. A file that
// cannot be parsed is logged as an error, kept aside as "<path>.damaged", and the store
// starts empty; the next change writes a whole new file. Before Open (or after Close) the
// store works in memory only. Values are typed: asking for an int where a string is stored
// gives the default. Safe to call from any thread.
#include <string>
#include <string_view>

namespace engine {

class Prefs {
public:
    // Loads the file (a missing file is an empty store) and makes it the current store.
    static void Open(const std::string& path);
    // Forgets the current store (already on disk) and returns to an empty in-memory one.
    static void Close();
    // The file backing the store; "" when in memory only.
    static std::string path();

    static bool HasKey(std::string_view key);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes the file now; true on success (or when in memory only).
    static bool Save();
};

}  // namespace engine
