#pragma once
// UpdateSigning: the signed form of a release on the update server, shared by the publisher
// (gamepack publish --sign-key) and the device (UpdateVerifier). The manifest and file list
// stay byte for byte as they are; beside them lie
//   update.json.sig                            the manifest's signature
//   <resVer>/<platform>/filelist.sha256        the digest table: every bundle of the list with
//                                              its SHA-256 (64 lower-case hex digits) and size,
//                                              in the file-list format
//   <resVer>/<platform>/filelist.bytes.sig     the file list's signature, which covers the
//                                              digest table too
// A signature file holds the 64-byte Ed25519 signature in base64, then a newline.
//
// What is signed binds the bytes to their place, each message opening with its own tag:
//   manifest:  "gamehost-manifest-v1" NUL  manifest bytes
//   file list: "gamehost-filelist-v1" NUL  resVer NUL  platform NUL  SHA-256 of the digest
//              table (32 bytes)  list bytes
// so a list replayed for another version or platform, or a manifest signed by another key,
// fails; neither message can be taken for the other. Pure functions; safe from any thread.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "update/FileVerInfo.h"

namespace host {

class UpdateSigning {
public:
    using Bytes = std::vector<std::uint8_t>;

    static constexpr std::string_view SignatureSuffix = ".sig";
    static constexpr std::string_view DigestTableName = "filelist.sha256";
    static constexpr std::string_view ManifestTag = "gamehost-manifest-v1";
    static constexpr std::string_view FileListTag = "gamehost-filelist-v1";

    static Bytes ManifestMessage(std::span<const std::uint8_t> manifest);
    // resVer and platform must hold no NUL (the caller checks resVer is a version).
    static Bytes FileListMessage(std::string_view resVer, std::string_view platform, std::span<const std::uint8_t> list,
                                 std::span<const std::uint8_t> digestTable);

    // The text of a signature file.
    static std::string SignatureText(std::span<const std::uint8_t> signature);
    // The signature in a signature file's text (white space around it is allowed); nullopt
    // with the reason when it is not base64 of exactly 64 bytes.
    static std::optional<Bytes> ReadSignature(std::span<const std::uint8_t> text, std::string& error);

    // "" when `table` holds exactly the bundles of `list`, each with its list size and a
    // SHA-256 digest; otherwise what is wrong.
    static std::string CheckDigestTable(const FileVerInfo::Map& list, const FileVerInfo::Map& table);
};

}  // namespace host
