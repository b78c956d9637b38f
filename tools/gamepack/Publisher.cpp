/*
 * Checks a built package against its own file list, then copies it into a server directory, signed
 * or unsigned. One pass over the list compares sizes and MD5s and collects SHA-256s into a second
 * table, which is serialized only when there is a key. Signatures are made in memory from the
 * bytes that are written later. The writing phase then goes from the bundles through the list to
 * the manifest, and every failure leaves by a BuildError.
 */
#include "Publisher.h"

#include <optional>

#include <fmt/format.h>

#include "BuildError.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "update/Digest.h"
#include "update/Ed25519Key.h"
#include "update/FileVerInfo.h"
#include "update/UpdateInfo.h"
#include "update/UpdateSigning.h"

namespace gamepack {

using engine::Files;
using host::Digest;
using host::UpdateSigning;

namespace {

struct FileDigests {
    std::string md5;
    std::string sha256;
};

// Both digests of a file in one read; nullopt when it cannot be read.
std::optional<FileDigests> DigestsOfFile(const std::string& path) {
    // Both digests are fed from the same read, so the MD5 that is compared and the SHA-256 that
    // gets signed describe the same bytes.
    Digest md5(Digest::Kind::Md5), sha256(Digest::Kind::Sha256);
    Digest* both[] = {&md5, &sha256};
    if (!Digest::UpdateFromFile(path, both)) return std::nullopt;
    return FileDigests{md5.FinalHex(), sha256.FinalHex()};
}

std::span<const std::uint8_t> AsBytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Returns a key that is sure to hold its private half. The error text is filled by parsing, so a
// PEM that parses but holds only a public key gets its own wording.
host::Ed25519Key ReadSigningKey(const std::string& path) {
    auto text = Files::ReadAllText(path);
    if (!text) throw BuildError(fmt::format("{}: cannot read: {}", path, Files::LastError()));
    std::string error;
    auto key = host::Ed25519Key::FromPem(*text, true, error);
    if (!key || !key->HasPrivate())
        throw BuildError(fmt::format("{}: not an Ed25519 private key ({}); make one with gamepack keygen", path,
                                     key ? "it is a public key" : error));
    return std::move(*key);
}

void WriteOrThrow(const std::string& path, std::span<const std::uint8_t> bytes) {
    if (!Files::WriteAllBytesAtomic(path, bytes))
        throw BuildError(fmt::format("{}: cannot write: {}", path, Files::LastError()));
}

void RemoveOrThrow(const std::string& path) {
    if (!Files::Delete(path)) throw BuildError(fmt::format("{}: cannot remove: {}", path, Files::LastError()));
}

}  // namespace

PublishSummary Publisher::Publish(const std::string& package, const std::string& dir, const std::string& platform,
                                  const ProgressFn& progress, const std::string& signKeyFile) {
    if (!engine::Platform::IsValid(platform))
        throw BuildError(fmt::format("unknown platform '{}': use android, ios or pc", platform));
    if (!Files::DirectoryExists(package)) throw BuildError(fmt::format("{}: not a package directory", package));
    // The key is read before the bundles are hashed, so a wrong key file ends the run early. An
    // empty optional means an unsigned release from here on.
    std::optional<host::Ed25519Key> key;
    if (!signKeyFile.empty()) key = ReadSigningKey(signKeyFile);

    const std::string manifestPath = Files::Combine(package, "update.json");
    auto manifest = Files::ReadAllText(manifestPath);
    if (!manifest) throw BuildError(fmt::format("{}: cannot read: {}", manifestPath, Files::LastError()));
    std::string error;
    auto info = host::UpdateInfo::Parse(*manifest, error);
    if (!info) throw BuildError(fmt::format("{}: {}", manifestPath, error));
    // resVer becomes one directory under dir. The slash test is separate because a value such as
    // 1.2/beta is a relative path but would add a directory level.
    if (!Files::SafeRelativePath(info->resVer) || info->resVer.find('/') != std::string::npos)
        throw BuildError(fmt::format("{}: resVer '{}' cannot name a directory", manifestPath, info->resVer));

    const std::string listPath = Files::Combine(package, "filelist.bytes");
    auto listBytes = Files::ReadAllBytes(listPath);
    if (!listBytes) throw BuildError(fmt::format("{}: cannot read: {}", listPath, Files::LastError()));
    host::FileVerInfo::Map list = host::FileVerInfo::Parse(std::span<const std::uint8_t>(*listBytes), error);
    // The list parser returns a map even for damaged input, so the error text decides, not the
    // map.
    if (!error.empty()) throw BuildError(fmt::format("{}: damaged: {}", listPath, error));

    const std::string bundleDir = Files::Combine(package, "AssetBundle");
    host::FileVerInfo::Map digestTable;
    for (const host::FileVerInfo& e : list) {
        // The name is checked before it is joined to a path, since the same name is used for
        // reading here and for writing in the copy loop.
        if (!Files::SafeRelativePath(e.filename))
            throw BuildError(fmt::format("{}: the name '{}' is not a safe relative path", listPath, e.filename));
        const std::string path = Files::Combine(bundleDir, e.filename);
        // The length is compared first because it needs no read of the contents: a truncated
        // bundle is reported with both sizes before any hashing. A negative length means there is
        // no file to measure.
        long long length = Files::FileLength(path);
        if (length < 0) throw BuildError(fmt::format("{}: listed in filelist.bytes but missing", path));
        if (length != e.size)
            throw BuildError(fmt::format("{}: {} bytes, but filelist.bytes says {}", path, length, e.size));
        auto digests = DigestsOfFile(path);
        if (!digests) throw BuildError(fmt::format("{}: cannot read: {}", path, Files::LastError()));
        if (digests->md5 != e.hash)
            throw BuildError(fmt::format("{}: MD5 {} differs from filelist.bytes ({})", path, digests->md5, e.hash));
        // Same names and sizes as the package's list, but with the SHA-256 in the hash field.
        digestTable.Add({e.filename, digests->sha256, e.size});
    }

    // The signed form, made and checked before anything is written.
    std::vector<std::uint8_t> tableBytes, listSig, manifestSig;
    if (key) {
        tableBytes = host::FileVerInfo::Serialize(digestTable);
        // The list message is built from the version, the platform, the raw list bytes and the
        // table. The same listBytes and tableBytes must be the ones written below; parsing and
        // serializing the list again could change bytes and break the signature.
        const auto listMessage = UpdateSigning::FileListMessage(info->resVer, platform, *listBytes, tableBytes);
        const auto manifestMessage = UpdateSigning::ManifestMessage(AsBytes(*manifest));
        listSig = key->Sign(listMessage);
        manifestSig = key->Sign(manifestMessage);
        std::string keyError;
        // The public half makes a round trip through PEM, so the check runs with a separately
        // loaded key that came from public text only.
        auto publicHalf = host::Ed25519Key::FromPem(key->PublicPem(), false, keyError);
        if (!publicHalf || !publicHalf->Verify(listMessage, listSig) || !publicHalf->Verify(manifestMessage, manifestSig))
            throw BuildError(fmt::format("{}: the signatures it makes do not verify", signKeyFile));
    }

    PublishSummary summary;
    summary.resVer = info->resVer;
    summary.isSigned = key.has_value();
    summary.versionDir = Files::Combine(Files::Combine(dir, info->resVer), platform);
    const std::string targetBundles = Files::Combine(summary.versionDir, "AssetBundle");
    if (!Files::CreateDirectories(targetBundles))
        throw BuildError(fmt::format("{}: cannot create: {}", targetBundles, Files::LastError()));
    // Progress is reported after each copy, so the count and the bytes cover finished bundles
    // only; the last call has done equal to total. An empty list copies nothing and reports
    // nothing.
    for (const host::FileVerInfo& e : list) {
        const std::string to = Files::Combine(targetBundles, e.filename);
        if (!Files::Copy(Files::Combine(bundleDir, e.filename), to))
            throw BuildError(fmt::format("{}: cannot write: {}", to, Files::LastError()));
        ++summary.fileCount;
        summary.byteCount += e.size;
        if (progress) progress({summary.fileCount, list.size(), summary.byteCount});
    }
    const std::string targetList = Files::Combine(summary.versionDir, "filelist.bytes");
    const std::string targetTable = Files::Combine(summary.versionDir, std::string(UpdateSigning::DigestTableName));
    const std::string targetListSig = targetList + std::string(UpdateSigning::SignatureSuffix);
    const std::string targetManifest = Files::Combine(dir, "update.json");
    const std::string targetManifestSig = targetManifest + std::string(UpdateSigning::SignatureSuffix);
    // The table and the list signature go out before the list they belong to. Without a key both
    // are removed at the same point, so the new list does not end up beside a signature for an
    // older one.
    if (key) {
        WriteOrThrow(targetTable, tableBytes);
        WriteOrThrow(targetListSig, AsBytes(UpdateSigning::SignatureText(listSig)));
    } else {
        RemoveOrThrow(targetTable);
        RemoveOrThrow(targetListSig);
    }
    WriteOrThrow(targetList, *listBytes);
    // The manifest's signature follows the same order. Until the last write below, any failure
    // leaves the update.json already in dir as it was, though bundles and lists written so far
    // stay.
    if (key)
        WriteOrThrow(targetManifestSig, AsBytes(UpdateSigning::SignatureText(manifestSig)));
    else
        RemoveOrThrow(targetManifestSig);
    WriteOrThrow(targetManifest, AsBytes(*manifest));
    return summary;
}

}  // namespace gamepack
