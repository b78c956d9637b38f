/*
 * Pins down the byte formats that signed updates rest on, with no server or engine involved: the
 * text form of a signature, the messages that get signed, and the match between a file list and
 * its SHA-256 table. The three tests share no state. Two of them walk a table of cases: a case
 * without an error text must be accepted, and for the others the returned error has to contain the
 * given words, so the full wording may change.
 */
#include "update/UpdateSigning.h"

#include <gtest/gtest.h>

#include <set>

#include "update/Digest.h"

namespace {

using host::Digest;
using host::FileVerInfo;
using host::UpdateSigning;
using Bytes = std::vector<std::uint8_t>;

Bytes SignedBytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

TEST(UpdateSigningTest, ASignatureFileHoldsBase64OfExactly64Bytes) {
    Bytes sig(64);
    // 37 is odd, so the 64 values are all different modulo 256 and a lost or swapped byte shows; i
    // = 7 gives 264, stored as 8.
    for (std::size_t i = 0; i < sig.size(); ++i) sig[i] = static_cast<std::uint8_t>(i * 37 + 5);
    const std::string text = UpdateSigning::SignatureText(sig);
    ASSERT_EQ(text.back(), '\n');
    const std::string bare = text.substr(0, text.size() - 1);
    struct Case {
        std::string text;
        const char* error;  // "" when it reads back as sig
    };
    // 64 bytes encode to 88 characters, the last two being padding. Half of that is 44 characters,
    // which decode to 33 bytes, while 87 characters are no whole number of groups of four.
    // Whitespace is accepted around the text but not inside it, even at index 40, where a group
    // ends.
    const Case cases[] = {
        {text, ""},
        {bare, ""},
        {"  " + bare + "\r\n\r\n", ""},
        {bare.substr(0, bare.size() / 2), "has 33 bytes, not 64"},
        {bare.substr(0, bare.size() - 1), "not base64"},
        {UpdateSigning::SignatureText(Bytes(63, 1)), "has 63 bytes, not 64"},
        {UpdateSigning::SignatureText(Bytes(65, 1)), "has 65 bytes, not 64"},
        {bare.substr(0, 40) + "*" + bare.substr(41), "not base64"},
        {bare.substr(0, 40) + "=" + bare.substr(41), "not base64"},
        {bare.substr(0, 40) + "\n" + bare.substr(40), "not base64"},
        {"", "not base64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        auto got = UpdateSigning::ReadSignature(SignedBytes(c.text), error);
        if (*c.error == '\0') {
            EXPECT_EQ(got, sig) << error;
        } else {
            EXPECT_FALSE(got);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

// Each field is delimited: no two places (version, platform, table, list) give the same bytes,
// even when text moves across a field boundary, and a manifest never reads as a file list.
TEST(UpdateSigningTest, SignedMessagesBindEveryFieldAndNeverMeet) {
    const Bytes list = SignedBytes("list"), table = SignedBytes("table");
    // The fourth entry moves the "p" from the platform to the version: without a delimiter both
    // would read "1.0.2pc". The last is a manifest whose own content looks like a file list's tag.
    const std::vector<Bytes> messages = {
        UpdateSigning::FileListMessage("1.0.2", "pc", list, table),
        UpdateSigning::FileListMessage("1.0.3", "pc", list, table),
        UpdateSigning::FileListMessage("1.0.2", "android", list, table),
        UpdateSigning::FileListMessage("1.0.2p", "c", list, table),
        UpdateSigning::FileListMessage("1.0.2", "pc", SignedBytes("lis"), table),
        UpdateSigning::FileListMessage("1.0.2", "pc", list, SignedBytes("tablf")),
        UpdateSigning::ManifestMessage(list),
        UpdateSigning::ManifestMessage(SignedBytes("gamehost-filelist-v1")),
    };
    // A set drops duplicates, so the sizes agree only when all the messages differ from one
    // another.
    EXPECT_EQ(std::set<Bytes>(messages.begin(), messages.end()).size(), messages.size());
    const Bytes m = UpdateSigning::ManifestMessage(SignedBytes("{}"));
    // The zero byte is appended as a char because a string literal would end there; the message is
    // 20 + 1 + 2 = 23 bytes.
    EXPECT_EQ(m, SignedBytes(std::string("gamehost-manifest-v1") + '\0' + "{}"));
}

TEST(UpdateSigningTest, TheDigestTableMustCoverTheListExactly) {
    const std::string sha = Digest::Hex(Digest::Kind::Sha256, SignedBytes("a")), sha2 = Digest::Hex(Digest::Kind::Sha256, SignedBytes("b"));
    FileVerInfo::Map list;
    // The list carries 32-digit digests and the table 64-digit ones, so the two are matched by
    // name and size, not by digest.
    list.Add({"a.ab", std::string(32, '1'), 10});
    list.Add({"sub/b.ab", std::string(32, '2'), 20});
    auto table = [](std::vector<FileVerInfo> entries) {
        FileVerInfo::Map m;
        for (auto& e : entries) m.Add(e);
        return m;
    };
    struct Case {
        const char* name;
        FileVerInfo::Map table;
        const char* error;
    };
    std::string upper = sha;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Each refused table departs from the accepted one in a single point, so an error can be
    // traced to that point.
    const Case cases[] = {
        {"whole, in another order", table({{"sub/b.ab", sha2, 20}, {"a.ab", sha, 10}}), ""},
        {"a bundle left out", table({{"a.ab", sha, 10}}), "does not name sub/b.ab"},
        {"another size", table({{"a.ab", sha, 11}, {"sub/b.ab", sha2, 20}}), "gives a.ab 11 bytes, the file list 10"},
        {"an MD5 in place of the SHA-256", table({{"a.ab", std::string(32, '1'), 10}, {"sub/b.ab", sha2, 20}}),
         "gives a.ab no SHA-256 digest"},
        {"upper-case digits", table({{"a.ab", upper, 10}, {"sub/b.ab", sha2, 20}}), "gives a.ab no SHA-256 digest"},
        {"a bundle the list does not have", table({{"a.ab", sha, 10}, {"sub/b.ab", sha2, 20}, {"c.ab", sha, 1}}),
         "names bundles the file list does not"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string error = UpdateSigning::CheckDigestTable(list, c.table);
        if (*c.error == '\0')
            EXPECT_EQ(error, "");
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

}  // namespace
