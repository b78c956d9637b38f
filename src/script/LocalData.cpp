/*
 * Keeps string pairs in an ordered list, with a hash index from each key to its list position, and
 * moves them to and from the current player's file. The player id selects the file, so SetPlayerId
 * belongs before Load. The accessors work on the copy in memory, and changes reach the disk only
 * through Save. Integers are stored as decimal text.
 */
#include "script/LocalData.h"

#include <charconv>
#include <exception>
#include <stdexcept>

#include "engine/platform/BinaryReader.h"
#include "engine/platform/BinaryWriter.h"
#include "engine/platform/CrashReporter.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"

namespace host {

using engine::Log;

namespace {

std::string Directory() { return engine::Files::Combine(engine::Paths::persistentDataPath(), "LocalData"); }

}  // namespace

// A known key keeps its position and only its value changes. Single entries are never removed, so
// the positions held in the index stay valid.
void LocalData::Store::Put(const std::string& key, std::string value) {
    auto it = index.find(key);
    if (it != index.end()) {
        entries[it->second].second = std::move(value);
        return;
    }
    // The size before the append is the new entry's position: with 2 entries stored, the new key
    // gets 2. The index must therefore be filled before the list grows.
    index.emplace(key, entries.size());
    entries.emplace_back(key, std::move(value));
}

void LocalData::SetPlayerId(int id) {
    _playerId = id;
    engine::CrashReporter::SetUserId(std::to_string(id));
}

LocalData::Store& LocalData::_Loaded() {
    if (!saveFile) throw std::logic_error("LocalData: no store loaded; call LocalData.Load() first");
    return *saveFile;
}

std::string LocalData::FilePath() {
    // Built from the id at the time of the call: changing the id between Load and Save sends the
    // loaded entries to the new player's file.
    return engine::Files::Combine(Directory(), std::to_string(_playerId) + ".bytes");
}

std::vector<std::uint8_t> LocalData::Serialize(const std::vector<std::pair<std::string, std::string>>& entries) {
    engine::BinaryWriter w;
    w.WriteInt32(static_cast<std::int32_t>(entries.size()));
    for (const auto& [key, value] : entries) {
        w.WriteString(key);
        w.WriteString(value);
    }
    return w.TakeBytes();
}

std::string LocalData::Parse(std::string_view bytes, std::vector<std::pair<std::string, std::string>>& out) {
    engine::BinaryReader r(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    std::unordered_map<std::string, bool> seen;
    try {
        // A read past the end of the data throws; the catch below turns that into the returned
        // error text, and the pairs already in out remain.
        std::int32_t count = r.ReadInt32();
        if (count < 0) return "LocalData: negative entry count " + std::to_string(count);
        // No reserve(count): the count is outside input and may claim more than the file holds.
        for (std::int32_t i = 0; i < count; ++i) {
            std::string key = r.ReadString();
            std::string value = r.ReadString();
            // Checked before the append, so out keeps the first value of a repeated key.
            if (!seen.emplace(key, true).second) return "LocalData: the key \"" + key + "\" occurs twice";
            out.emplace_back(std::move(key), std::move(value));
        }
    } catch (const std::exception& e) {
        return std::string("LocalData: ") + e.what();
    }
    return {};
}

void LocalData::Load() {
    // Created before anything can fail, so after each early return below the accessors find an
    // empty store instead of throwing.
    saveFile.emplace();
    const std::string dir = Directory();
    if (!engine::Files::DirectoryExists(dir) && !engine::Files::CreateDirectories(dir)) {
        Log::Exception("LocalData: cannot create " + dir + ": " + engine::Files::LastError());
        return;
    }
    const std::string path = FilePath();
    // A player without a file is a normal case and is not logged.
    if (!engine::Files::Exists(path)) return;
    auto data = engine::Files::ReadAllBytes(path);
    if (!data) {
        Log::Exception("LocalData: cannot read " + path + ": " + engine::Files::LastError());
        return;
    }
    std::vector<std::pair<std::string, std::string>> entries;
    std::string error = Parse(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()), entries);
    for (auto& [key, value] : entries) saveFile->Put(key, std::move(value));
    if (!error.empty()) Log::Exception(error + " (" + path + ")");
}

void LocalData::Save() {
    if (!saveFile) return;
    const std::string path = FilePath();
    // Covers Serialize as well, so a failure while building the file image is logged and does not
    // reach the caller.
    try {
        std::vector<std::uint8_t> bytes = Serialize(saveFile->entries);
        if (!engine::Files::WriteAllBytesAtomic(path, bytes))
            Log::Exception("LocalData: cannot write " + path + ": " + engine::Files::LastError());
    } catch (const std::exception& e) {
        Log::Exception("LocalData: cannot save " + path + ": " + e.what());
    }
}

bool LocalData::HasKey(const std::string& key) { return _Loaded().index.contains(key); }

void LocalData::SetInt(const std::string& key, int value) { _Loaded().Put(key, std::to_string(value)); }

int LocalData::GetInt(const std::string& key) {
    Store& s = _Loaded();
    auto it = s.index.find(key);
    if (it == s.index.end()) return 0;
    const std::string& text = s.entries[it->second].second;
    // Decimal text as written by SetInt: an optional sign, then digits, nothing else.
    std::string_view digits = text;
    // std::from_chars accepts a leading minus but no plus, so the plus is removed first: "+12" is
    // read as 12.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Parsing can stop early without an error: "12a" yields 12 with end at the "a", so end is
    // compared too. A number too large for a 32-bit int, such as "3000000000", sets ec and throws
    // as well.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
        throw std::invalid_argument("LocalData.GetInt: the value of \"" + key + "\" is not an integer: \"" + text + "\"");
    return value;
}

void LocalData::SetString(const std::string& key, const std::string& value) { _Loaded().Put(key, value); }

std::string LocalData::GetString(const std::string& key) {
    Store& s = _Loaded();
    auto it = s.index.find(key);
    return it == s.index.end() ? std::string() : s.entries[it->second].second;
}

std::optional<std::vector<std::pair<std::string, std::string>>> LocalData::Entries() {
    if (!saveFile) return std::nullopt;
    // The caller gets a copy, so changing it does not alter the store.
    return saveFile->entries;
}

void LocalData::Reset() {
    saveFile.reset();
    _playerId = 0;
}

}  // namespace host
