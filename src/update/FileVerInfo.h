#pragma once
// FileVerInfo: one entry of a file list ("filelist.bytes"): a bundle file's path relative to
// the bundle directory, the lower-case hex MD5 of its bytes, and its size. The static members
// read and write whole file lists.
//
// Format, little-endian, no header: entry count (int32), then per entry the filename and the
// hash as length-prefixed strings and the size as int32. Reading stops after the announced
// entries; anything after them is ignored.
//
// Reading is all or nothing: damaged data (ends early, a name twice, a bad length prefix or
// UTF-8) is logged as an exception and gives an empty list; a count of zero or below gives an
// empty list without an error. No declared count or length makes the reader allocate more
// than the data could hold. Writes are atomic (temp file + rename).
//
// Threading: the functions touch no shared state and may run on any thread.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace host {

struct FileVerInfo {
    std::string filename;
    std::string hash;
    std::int32_t size = 0;

    // A file list: entries by filename (exact, case-sensitive), iterated in insertion order.
    class Map {
    public:
        // Adds an entry; false (and no change) when its filename is already present.
        bool Add(FileVerInfo info);
        // Adds or replaces; a replaced entry keeps its place.
        void Set(FileVerInfo info);
        const FileVerInfo* Find(std::string_view filename) const;
        bool Contains(std::string_view filename) const { return Find(filename) != nullptr; }
        std::size_t size() const { return _entries.size(); }
        bool empty() const { return _entries.empty(); }
        void clear();
        auto begin() const { return _entries.begin(); }
        auto end() const { return _entries.end(); }
        const std::vector<FileVerInfo>& Entries() const { return _entries; }
        bool operator==(const Map& o) const { return _entries == o._entries; }

    private:
        std::vector<FileVerInfo> _entries;
        std::unordered_map<std::string, std::size_t> _index;
    };

    bool operator==(const FileVerInfo&) const = default;

    // Reads a file list file. A missing or unreadable file throws std::runtime_error (it is
    // the caller's error, not an empty list); damaged contents read as empty (logged).
    static Map Read(const std::string& path);
    // Reads a file list from bytes (fetched from a server, or a file already in memory).
    static Map Read(std::span<const std::uint8_t> bytes);
    // Like Read(bytes) but reports damage to the caller instead of logging: empty string when
    // the bytes were a whole list. For tools that describe a file rather than use it.
    static Map Parse(std::span<const std::uint8_t> bytes, std::string& error);

    // The bytes of a file list holding every entry of map in map order.
    static std::vector<std::uint8_t> Serialize(const Map& map);
    // Atomically replaces the file with the serialized map / with bytes exactly as given.
    // Throws std::runtime_error when the file cannot be written (the old one stays whole).
    static void Write(const std::string& path, const Map& map);
    static void Write(const std::string& path, std::span<const std::uint8_t> bytes);
};

}  // namespace host
