#include "Publisher.h"

#include <fmt/format.h>

#include "BuildError.h"
#include "engine/platform/Files.h"
#include "engine/platform/Md5.h"
#include "engine/platform/Platform.h"
#include "update/FileVerInfo.h"
#include "update/UpdateInfo.h"

namespace gamepack {

using engine::Files;

PublishSummary Publisher::Publish(const std::string& package, const std::string& dir, const std::string& platform,
                                  const ProgressFn& progress) {
    if (!engine::Platform::IsValid(platform))
        throw BuildError(fmt::format("unknown platform '{}': use android, ios or pc", platform));
    if (!Files::DirectoryExists(package)) throw BuildError(fmt::format("{}: not a package directory", package));

    const std::string manifestPath = Files::Combine(package, "update.json");
    auto manifest = Files::ReadAllText(manifestPath);
    if (!manifest) throw BuildError(fmt::format("{}: cannot read: {}", manifestPath, Files::LastError()));
    std::string error;
    auto info = host::UpdateInfo::Parse(*manifest, error);
    if (!info) throw BuildError(fmt::format("{}: {}", manifestPath, error));
    if (!Files::SafeRelativePath(info->resVer) || info->resVer.find('/') != std::string::npos)
        throw BuildError(fmt::format("{}: resVer '{}' cannot name a directory", manifestPath, info->resVer));

    const std::string listPath = Files::Combine(package, "filelist.bytes");
    auto listBytes = Files::ReadAllBytes(listPath);
    if (!listBytes) throw BuildError(fmt::format("{}: cannot read: {}", listPath, Files::LastError()));
    host::FileVerInfo::Map list = host::FileVerInfo::Parse(std::span<const std::uint8_t>(*listBytes), error);
    if (!error.empty()) throw BuildError(fmt::format("{}: damaged: {}", listPath, error));

    const std::string bundleDir = Files::Combine(package, "AssetBundle");
    for (const host::FileVerInfo& e : list) {
        if (!Files::SafeRelativePath(e.filename))
            throw BuildError(fmt::format("{}: the name '{}' is not a safe relative path", listPath, e.filename));
        const std::string path = Files::Combine(bundleDir, e.filename);
        long long length = Files::FileLength(path);
        if (length < 0) throw BuildError(fmt::format("{}: listed in filelist.bytes but missing", path));
        if (length != e.size)
            throw BuildError(fmt::format("{}: {} bytes, but filelist.bytes says {}", path, length, e.size));
        auto digest = engine::Md5::HexOfFile(path);
        if (!digest) throw BuildError(fmt::format("{}: cannot read: {}", path, Files::LastError()));
        if (*digest != e.hash)
            throw BuildError(fmt::format("{}: MD5 {} differs from filelist.bytes ({})", path, *digest, e.hash));
    }

    PublishSummary summary;
    summary.resVer = info->resVer;
    summary.versionDir = Files::Combine(Files::Combine(dir, info->resVer), platform);
    const std::string targetBundles = Files::Combine(summary.versionDir, "AssetBundle");
    if (!Files::CreateDirectories(targetBundles))
        throw BuildError(fmt::format("{}: cannot create: {}", targetBundles, Files::LastError()));
    for (const host::FileVerInfo& e : list) {
        const std::string to = Files::Combine(targetBundles, e.filename);
        if (!Files::Copy(Files::Combine(bundleDir, e.filename), to))
            throw BuildError(fmt::format("{}: cannot write: {}", to, Files::LastError()));
        ++summary.fileCount;
        summary.byteCount += e.size;
        if (progress) progress({summary.fileCount, list.size(), summary.byteCount});
    }
    const std::string targetList = Files::Combine(summary.versionDir, "filelist.bytes");
    if (!Files::WriteAllBytesAtomic(targetList, *listBytes))
        throw BuildError(fmt::format("{}: cannot write: {}", targetList, Files::LastError()));
    const std::string targetManifest = Files::Combine(dir, "update.json");
    if (!Files::WriteAllTextAtomic(targetManifest, *manifest))
        throw BuildError(fmt::format("{}: cannot write: {}", targetManifest, Files::LastError()));
    return summary;
}

}  // namespace gamepack
