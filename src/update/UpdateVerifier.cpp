/*
 * Checks the bytes of an update against the publisher's key and answers in text: an empty string
 * accepts, other text is the reason for refusal. FromPem or Unusable makes the verifier, which
 * then holds a key or the text saying why there is none. Both checks have UpdateSigning build the
 * signed message and leave the comparison to _Check. The file list check then parses the list and
 * digest table, and hands the table out once it is known to cover the list.
 */
#include "update/UpdateVerifier.h"

#include <fmt/format.h>

#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"
#include "update/UpdateSigning.h"

namespace host {

using engine::Settings;

namespace {

const char* kManifestSig = "update.json.sig";
const char* kListSig = "filelist.bytes.sig";

}  // namespace

bool UpdateVerifier::Required() { return !Settings::GetString(PublicKeySetting).empty(); }

// The PEM marker may stand anywhere in the value, so text before it does not turn a key into a
// file name. An empty setting gives nullopt too; Required() tells the two cases apart.
std::optional<std::string> UpdateVerifier::KeyFile() {
    const std::string value = Settings::GetString(PublicKeySetting);
    if (value.empty() || value.find("-----BEGIN") != std::string::npos) return std::nullopt;
    return value;
}

bool UpdateVerifier::PrecompiledScriptsAllowed() {
    // The match is exact: "True" or "1" count as off and log nothing.
    if (Settings::GetString(PrecompiledScriptsSetting) != "true") return false;
    if (!Required()) {
        engine::Log::Warning(fmt::format("The setting {} is ignored: updates are not signed ({} is not set), so "
                                         "precompiled scripts are refused",
                                         PrecompiledScriptsSetting, PublicKeySetting));
        return false;
    }
    return true;
}

UpdateVerifier UpdateVerifier::FromPem(std::string_view pem, const std::string& source) {
    UpdateVerifier v;
    std::string error;
    v._key = Ed25519Key::FromPem(pem, false, error);
    if (!v._key) v._keyError = fmt::format("the update public key ({}) cannot be used: {}", source, error);
    return v;
}

// `why` has to hold text: _Check hands it back as its answer, and an empty answer means accepted.
UpdateVerifier UpdateVerifier::Unusable(const std::string& why) {
    UpdateVerifier v;
    v._keyError = why;
    return v;
}

std::string UpdateVerifier::_Check(std::string_view file, std::span<const std::uint8_t> message,
                                   const std::optional<Bytes>& signatureFile) const {
    if (!_key) return _keyError;
    if (!signatureFile) return fmt::format("{} is missing", file);
    std::string error;
    auto sig = UpdateSigning::ReadSignature(*signatureFile, error);
    if (!sig) return fmt::format("{} is malformed: {}", file, error);
    if (!_key->Verify(message, *sig))
        return fmt::format("{} does not match: the bytes it covers were changed, belong to another version or "
                           "platform, or another key signed them",
                           file);
    return {};
}

std::string UpdateVerifier::CheckManifest(std::span<const std::uint8_t> manifest,
                                          const std::optional<Bytes>& signatureFile) const {
    return _Check(kManifestSig, UpdateSigning::ManifestMessage(manifest), signatureFile);
}

std::string UpdateVerifier::CheckFileList(std::string_view resVer, std::string_view platform,
                                          std::span<const std::uint8_t> list, const std::optional<Bytes>& digestTable,
                                          const std::optional<Bytes>& signatureFile, FileVerInfo::Map& digests) const {
    // Cleared before the first return, so a refusal cannot leave the caller with the digests of an
    // earlier list.
    digests.clear();
    if (!_key) return _keyError;
    if (!digestTable) return fmt::format("{} is missing", UpdateSigning::DigestTableName);
    if (resVer.find('\0') != std::string_view::npos) return "the resource version holds a NUL character";
    // One signature covers version, platform, list and table together, so a genuine list of
    // another platform fails just as a changed one does.
    std::string reason = _Check(kListSig, UpdateSigning::FileListMessage(resVer, platform, list, *digestTable), signatureFile);
    if (!reason.empty()) return reason;
    // Signed, so what follows is the publisher's own mistake, not an attack; still nothing
    // is installed from a list the table does not cover.
    std::string damage;
    FileVerInfo::Map listMap = FileVerInfo::Parse(list, damage);
    // With a damaged list the answer is empty and so is `digests`; the caller must parse the list
    // itself before relying on the result.
    if (damage.empty()) {
        FileVerInfo::Map table = FileVerInfo::Parse(*digestTable, damage);
        if (!damage.empty()) return fmt::format("{} is damaged: {}", UpdateSigning::DigestTableName, damage);
        reason = UpdateSigning::CheckDigestTable(listMap, table);
        if (!reason.empty()) return reason;
        digests = std::move(table);
    }
    // A damaged list is the caller's to report, as without verification.
    return {};
}

}  // namespace host
