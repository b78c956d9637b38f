/*
 * Creates a uniquely named directory and ties its removal to the object's lifetime. An empty _path
 * means the object owns nothing, which is how a moved-from object avoids deleting the directory it
 * gave away. The file helpers all build their paths through Path().
 */
#include "TempDir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace gh::test {

TempDir::TempDir(std::string_view prefix) {
    std::string pattern = "/tmp/" + std::string(prefix) + "-XXXXXX";
    // mkdtemp() replaces the X's in place, so it needs a writable, null-terminated buffer.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    _path = buf.data();
}

TempDir::~TempDir() {
    if (_path.empty()) return;
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

// A moved-from string has an unspecified value, so it is cleared explicitly.
TempDir::TempDir(TempDir&& o) noexcept : _path(std::move(o._path)) { o._path.clear(); }

TempDir& TempDir::operator=(TempDir&& o) noexcept {
    // Without this check, a self-move would delete the object's own directory.
    if (this != &o) {
        if (!_path.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(_path, ec);
        }
        _path = std::move(o._path);
        o._path.clear();
    }
    return *this;
}

std::string TempDir::Path(std::string_view relative) const { return _path + "/" + std::string(relative); }

std::string TempDir::Write(std::string_view relative, std::string_view content) const {
    std::string full = Path(relative);
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // A failed open also sets the fail state, so this covers opening as well as writing.
    if (!out) throw std::runtime_error("cannot write " + full);
    return full;
}

std::string TempDir::Read(std::string_view relative) const {
    std::string full = Path(relative);
    std::ifstream in(full, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + full);
    std::ostringstream ss;
    // An empty file sets the fail bit on ss, yet str() still returns an empty string.
    ss << in.rdbuf();
    return ss.str();
}

bool TempDir::Exists(std::string_view relative) const { return std::filesystem::exists(Path(relative)); }

std::string TempDir::MakeDir(std::string_view relative) const {
    std::string full = Path(relative);
    std::filesystem::create_directories(full);
    return full;
}

}  // namespace gh::test
