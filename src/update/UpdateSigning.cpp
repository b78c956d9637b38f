/*
 * Builds the byte messages that get signed for a release, turns a signature into file text and
 * back, and compares a digest table with its file list. Signer and checker must build identical
 * messages, so changing a tag, a separator or the order makes existing signatures fail. No key is
 * used here and no state is shared; problems come back as text, and an empty string from
 * CheckDigestTable means a match.
 */
#include "update/UpdateSigning.h"

#include <cstring>

#include <fmt/format.h>
#include <openssl/evp.h>

#include "update/Digest.h"
#include "update/Ed25519Key.h"

namespace host {

namespace {

// resize + memcpy: GCC 12 at -O3 takes a vector insert of a string's bytes for an overflow.
void Append(UpdateSigning::Bytes& out, const void* data, std::size_t n) {
    // An empty span or vector may have a null data pointer, which memcpy must not be given even
    // for zero bytes.
    if (n == 0) return;
    const std::size_t at = out.size();
    out.resize(at + n);
    std::memcpy(out.data() + at, data, n);
}
void Append(UpdateSigning::Bytes& out, std::string_view text) { Append(out, text.data(), text.size()); }
void Append(UpdateSigning::Bytes& out, std::span<const std::uint8_t> bytes) { Append(out, bytes.data(), bytes.size()); }

bool IsSpace(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsBase64(std::uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

UpdateSigning::Bytes UpdateSigning::ManifestMessage(std::span<const std::uint8_t> manifest) {
    Bytes m;
    m.reserve(ManifestTag.size() + 1 + manifest.size());
    Append(m, ManifestTag);
    m.push_back(0);
    Append(m, manifest);
    return m;
}

// The NULs keep neighbouring fields apart: without them "1.0" with "1x" and "1.01" with "x" would
// give the same bytes. The table enters as a fixed 32-byte hash, so the list can follow it without
// a separator.
UpdateSigning::Bytes UpdateSigning::FileListMessage(std::string_view resVer, std::string_view platform,
                                                    std::span<const std::uint8_t> list,
                                                    std::span<const std::uint8_t> digestTable) {
    Bytes m;
    m.reserve(FileListTag.size() + resVer.size() + platform.size() + 3 + 32 + list.size());
    Append(m, FileListTag);
    m.push_back(0);
    Append(m, resVer);
    m.push_back(0);
    Append(m, platform);
    m.push_back(0);
    Append(m, Digest::Of(Digest::Kind::Sha256, digestTable));
    Append(m, list);
    return m;
}

std::string UpdateSigning::SignatureText(std::span<const std::uint8_t> signature) {
    // EVP_EncodeBlock also writes a closing NUL, hence the extra byte. A 64-byte signature needs 4
    // * 22 = 88 characters, so 89 are reserved and the resize drops the NUL.
    std::string text(4 * ((signature.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), signature.data(),
                                  static_cast<int>(signature.size()));
    text.resize(static_cast<std::size_t>(n));
    return text + "\n";
}

std::optional<UpdateSigning::Bytes> UpdateSigning::ReadSignature(std::span<const std::uint8_t> text,
                                                                 std::string& error) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsSpace(text[begin])) ++begin;
    while (end > begin && IsSpace(text[end - 1])) --end;
    const auto body = text.subspan(begin, end - begin);
    // Strict base64: whole groups of four, padding only at the end.
    std::size_t padding = 0;
    bool ok = !body.empty() && body.size() % 4 == 0;
    for (std::size_t i = 0; ok && i < body.size(); ++i) {
        // "=" counts as padding in the last two places only, and once one is seen any other
        // character fails: "ab=c" is refused.
        if (body[i] == '=' && i + 2 >= body.size()) {
            ++padding;
        } else {
            ok = padding == 0 && IsBase64(body[i]);
        }
    }
    if (!ok) {
        error = "the signature is not base64";
        return std::nullopt;
    }
    Bytes sig(body.size() / 4 * 3);
    const int n = EVP_DecodeBlock(sig.data(), body.data(), static_cast<int>(body.size()));
    if (n < 0 || static_cast<std::size_t>(n) < padding) {
        error = "the signature is not base64";
        return std::nullopt;
    }
    // EVP_DecodeBlock counts padding as decoded bytes: 88 characters give 66, and taking off two
    // for "==" leaves 64.
    sig.resize(static_cast<std::size_t>(n) - padding);
    if (sig.size() != Ed25519Key::kSignatureSize) {
        error = fmt::format("the signature has {} bytes, not {}", sig.size(), Ed25519Key::kSignatureSize);
        return std::nullopt;
    }
    return sig;
}

std::string UpdateSigning::CheckDigestTable(const FileVerInfo::Map& list, const FileVerInfo::Map& table) {
    for (const FileVerInfo& e : list) {
        const FileVerInfo* t = table.Find(e.filename);
        if (!t) return fmt::format("{} does not name {}", DigestTableName, e.filename);
        if (t->size != e.size)
            return fmt::format("{} gives {} {} bytes, the file list {}", DigestTableName, e.filename, t->size, e.size);
        if (!Digest::IsHex(Digest::Kind::Sha256, t->hash))
            return fmt::format("{} gives {} no SHA-256 digest", DigestTableName, e.filename);
    }
    // Each listed bundle has been found by now, so a differing count, such as 3 listed and 4 in
    // the table, reveals extra names.
    if (table.size() != list.size()) return fmt::format("{} names bundles the file list does not", DigestTableName);
    return {};
}

}  // namespace host
