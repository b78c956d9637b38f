#pragma once
// Inspector: `gamepack inspect FILE`: what a package file holds, readable by a person.
//   a bundle      its name, dependencies and assets (name, type, payload size); for the
//                 manifest bundle also every bundle with its direct dependencies
//   a file list   ("filelist.bytes") every entry: file name, MD5, size
//   LocalData     (any other ".bytes" file) every key and value of a save file
// The kind is found from the content and the name (zip archives are bundles, "filelist.bytes"
// is a file list, other ".bytes" are LocalData files) unless the caller names it.
#include <iosfwd>
#include <string>

namespace gamepack {

enum class FileKind { Auto, Bundle, FileList, LocalData };

class Inspector {
public:
    // Describes the file on `out`. Returns false (after describing what could be read) when
    // the file is damaged; throws BuildError when it cannot be read or its kind is unknown.
    static bool Inspect(const std::string& path, FileKind kind, std::ostream& out);
    // "bundle", "filelist", "localdata" -> kind; false for anything else.
    static bool ParseKind(const std::string& text, FileKind& kind);
};

}  // namespace gamepack
