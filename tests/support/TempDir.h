#pragma once
// TempDir: a fresh, empty directory under /tmp for one test, removed with everything in it
// when the object goes out of scope. Not copyable; movable.
#include <filesystem>
#include <string>
#include <string_view>

namespace gh::test {

class TempDir {
public:
    // prefix becomes part of the directory name, to tell leftovers apart.
    explicit TempDir(std::string_view prefix = "gamehost");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    TempDir(TempDir&& o) noexcept;
    TempDir& operator=(TempDir&& o) noexcept;

    // The directory, without a trailing slash.
    const std::string& path() const { return _path; }
    // path() + "/" + relative.
    std::string Path(std::string_view relative) const;

    // Writes a file (creating parent directories) and returns its full path.
    std::string Write(std::string_view relative, std::string_view content) const;
    // The whole content of a file; throws std::runtime_error when it cannot be read.
    std::string Read(std::string_view relative) const;
    bool Exists(std::string_view relative) const;
    // Creates a sub-directory (with parents) and returns its full path.
    std::string MakeDir(std::string_view relative) const;

private:
    std::string _path;
};

}  // namespace gh::test
