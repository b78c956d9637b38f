#pragma once
// UpdateVerifier: the device's check of a signed release (the form is UpdateSigning's). The
// build setting "updatePublicKey" switches it on: PEM text, or the name of a file in the
// package that holds it. With it, every answer of the update server that the update installs
// must carry the publisher's signature: the manifest, and the file list with its SHA-256
// digest table, through which the downloaded bundles are then checked. Bundles installed from
// the app package are trusted as the package is.
//
// A setting that cannot be used (the file is missing, the text is no Ed25519 public key, or it
// is a private key) does not turn verification off: the verifier then refuses every answer,
// naming why. So a broken key never lets an unsigned update in.
//
// Precompiled script chunks may load only with verification on and the setting
// "allowPrecompiledScripts" true (the Lua VM does not verify bytecode, so only a signed
// release may bring it); off by default.
//
// Threading: a const verifier may be used from any thread; the statics read Settings.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "update/Ed25519Key.h"
#include "update/FileVerInfo.h"

namespace host {

class UpdateVerifier {
public:
    using Bytes = std::vector<std::uint8_t>;

    static constexpr std::string_view PublicKeySetting = "updatePublicKey";
    static constexpr std::string_view PrecompiledScriptsSetting = "allowPrecompiledScripts";

    // True when the build asks for signed updates (the key setting is not empty).
    static bool Required();
    // The setting's value when it names a file of the package; nullopt when it is PEM text.
    static std::optional<std::string> KeyFile();
    // True when precompiled script chunks may load (logs why not when they were asked for).
    static bool PrecompiledScriptsAllowed();

    // A verifier with the public key in `pem`; `source` says where it came from (messages).
    static UpdateVerifier FromPem(std::string_view pem, const std::string& source);
    // A verifier that refuses everything because the key setting cannot be used.
    static UpdateVerifier Unusable(const std::string& why);

    bool HasKey() const { return _key.has_value(); }
    // Why the key cannot be used ("" when it can).
    const std::string& KeyError() const { return _keyError; }

    // "" when `signatureFile` (the bytes of "update.json.sig", nullopt when it could not be
    // fetched) is the publisher's signature of `manifest`; otherwise the reason, naming the file.
    std::string CheckManifest(std::span<const std::uint8_t> manifest, const std::optional<Bytes>& signatureFile) const;
    // "" when the file list, its digest table and the list's signature (nullopt: not fetched)
    // are the publisher's for resVer and platform, and the table covers the list; `digests`
    // then holds the table. Otherwise the reason, naming the file.
    std::string CheckFileList(std::string_view resVer, std::string_view platform, std::span<const std::uint8_t> list,
                              const std::optional<Bytes>& digestTable, const std::optional<Bytes>& signatureFile,
                              FileVerInfo::Map& digests) const;

private:
    UpdateVerifier() = default;
    // "" when `signatureFile` signs `message`.
    std::string _Check(std::string_view file, std::span<const std::uint8_t> message,
                       const std::optional<Bytes>& signatureFile) const;

    std::optional<Ed25519Key> _key;
    std::string _keyError;
};

}  // namespace host
