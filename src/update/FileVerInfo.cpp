/*
 * Turns file lists into bytes and back, and keeps them in memory as an ordered map. Reading goes
 * from path to bytes to Parse, which builds the map entry by entry; writing goes through Serialize
 * to one atomic file replacement. Map pairs a vector, which holds the entries in order, with an
 * index from filename to position, and the two must change together.
 */
#include "update/FileVerInfo.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/platform/BinaryReader.h"
#include "engine/platform/BinaryWriter.h"
#include "engine/platform/Files.h"
#include "engine/platform/FormatError.h"
#include "engine/platform/Log.h"

namespace host {

using engine::BinaryReader;
using engine::BinaryWriter;
using engine::Files;
using engine::FormatError;
using engine::Log;

bool FileVerInfo::Map::Add(FileVerInfo info) {
    // The new entry's position is the vector's size before push_back, so the first gets 0. Entries
    // are not removed singly, which keeps stored positions valid until clear.
    auto [it, inserted] = _index.try_emplace(info.filename, _entries.size());
    if (!inserted) return false;
    _entries.push_back(std::move(info));
    return true;
}

void FileVerInfo::Map::Set(FileVerInfo info) {
    auto it = _index.find(info.filename);
    if (it != _index.end()) {
        // The new entry has the same filename as the old, so the index needs no change.
        _entries[it->second] = std::move(info);
        return;
    }
    Add(std::move(info));
}

// The pointer leads into the vector: clear, or an Add that makes it grow, invalidates it.
const FileVerInfo* FileVerInfo::Map::Find(std::string_view filename) const {
    auto it = _index.find(std::string(filename));
    return it == _index.end() ? nullptr : &_entries[it->second];
}

void FileVerInfo::Map::clear() {
    _entries.clear();
    _index.clear();
}

FileVerInfo::Map FileVerInfo::Parse(std::span<const std::uint8_t> bytes, std::string& error) {
    error.clear();
    Map map;
    try {
        BinaryReader r(bytes);
        // A count of 3 with 17 bytes left is refused below, as 17 / 6 gives 2; with 18 bytes it
        // passes that test.
        std::int32_t count = r.ReadInt32();
        // Each entry takes at least 6 bytes (two one-byte prefixes and the size); a count the
        // data cannot hold fails before anything is allocated for it.
        if (count > 0 && static_cast<std::uint64_t>(count) > r.Remaining() / 6)
            throw FormatError(fmt::format("the list announces {} entries but holds only {} bytes", count, r.Remaining()));
        for (std::int32_t i = 0; i < count; ++i) {
            FileVerInfo info;
            info.filename = r.ReadString();
            info.hash = r.ReadString();
            info.size = r.ReadInt32();
            // Add takes its argument by value, so info is moved from even when the name is
            // refused; the message needs this copy.
            std::string name = info.filename;
            if (!map.Add(std::move(info))) throw FormatError(fmt::format("the file '{}' is listed twice", name));
        }
    } catch (const FormatError& e) {
        error = e.what();
        map.clear();
    }
    return map;
}

FileVerInfo::Map FileVerInfo::Read(std::span<const std::uint8_t> bytes) {
    std::string error;
    Map map = Parse(bytes, error);
    // Damaged and truly empty lists both come back as an empty map; only the log tells them apart.
    if (!error.empty()) Log::Exception(fmt::format("FileVerInfo.Read: damaged file list: {}", error));
    return map;
}

FileVerInfo::Map FileVerInfo::Read(const std::string& path) {
    auto bytes = Files::ReadAllBytes(path);
    if (!bytes) throw std::runtime_error(fmt::format("FileVerInfo.Read: cannot read {}: {}", path, Files::LastError()));
    return Read(std::span<const std::uint8_t>(*bytes));
}

std::vector<std::uint8_t> FileVerInfo::Serialize(const Map& map) {
    BinaryWriter w;
    w.WriteInt32(static_cast<std::int32_t>(map.size()));
    for (const FileVerInfo& e : map) {
        w.WriteString(e.filename);
        w.WriteString(e.hash);
        w.WriteInt32(e.size);
    }
    return w.TakeBytes();
}

void FileVerInfo::Write(const std::string& path, const Map& map) {
    std::vector<std::uint8_t> bytes = Serialize(map);
    Write(path, std::span<const std::uint8_t>(bytes));
}

void FileVerInfo::Write(const std::string& path, std::span<const std::uint8_t> bytes) {
    if (!Files::WriteAllBytesAtomic(path, bytes))
        throw std::runtime_error(fmt::format("FileVerInfo.Write: cannot write {}: {}", path, Files::LastError()));
}

}  // namespace host
