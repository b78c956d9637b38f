// Damaged bundle files: each must open as null with exactly one log line that names the file
// and the problem, and nothing it declares may make the reader go out of bounds.
#include "engine/asset/BundleArchive.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "AssetTestData.h"
#include "support/LogCapture.h"
#include "engine/asset/AssetBundle.h"
#include "engine/asset/BundleWriter.h"
#include "engine/asset/TextAsset.h"

using namespace engine;
using gh::test::Bytes;
using gh::test::LogCapture;
using gh::test::MakeZip;
using gh::test::PatchZipHeader;
using gh::test::ToBytes;
using nlohmann::json;

namespace {

// An intact bundle of two assets, 11 and 2000 bytes long, which with the index makes three archive
// entries. The tests damage copies of it, and some look for its entry names or payload text in the
// raw bytes.
Bytes GoodBundle() {
    BundleWriter w("good.ab");
    w.AddAsset("a", "text", std::string_view("first asset"));
    w.AddAsset("b", "text", std::string(2000, 'b'));
    std::string error;
    return w.ToBytes(error);
}

// Puts the index in front of the extra entries and checks nothing, so a test can pair any index
// with any contents.
Bytes IndexZip(const json& index, std::vector<std::pair<std::string, Bytes>> more = {}) {
    more.insert(more.begin(), {"index.json", ToBytes(index.dump())});
    return MakeZip(more);
}

// A valid index around the given asset list, so that only the list can be at fault.
json Index(json assets) {
    return {{"format", 1}, {"name", "x.ab"}, {"assets", std::move(assets)}};
}

// One broken bundle. `what` labels the case and also becomes part of the path it is loaded under.
struct Damage {
    std::string what;
    Bytes bytes;
    std::string problem;  // part of the log line
};

// Each case starts from a fresh copy or a new archive, so damage does not add up between cases.
std::vector<Damage> DamagedBundles() {
    std::vector<Damage> out;
    const Bytes good = GoodBundle();
    // A zip without a comment ends in a 22-byte end record. Cutting 23 bytes removes it and one
    // byte more, while cutting 10 or 1 leaves a partial record.
    for (std::size_t cut : {std::size_t{0}, std::size_t{4}, std::size_t{30}, good.size() / 2, good.size() - 23,
                            good.size() - 10, good.size() - 1}) {
        out.push_back({"truncated to " + std::to_string(cut) + " bytes", Bytes(good.begin(), good.begin() + cut), ""});
    }
    Bytes garbage(4096);
    // A fixed formula gives the same bytes on every run: 7, 138, 13 and so on.
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 131 + 7);
    out.push_back({"garbage", garbage, "zip"});
    out.push_back({"text file", ToBytes("just some text, not a bundle"), "zip"});

    Bytes pastEnd = good;  // central directory sends the reader beyond the file
    // Offset 42 of a central header holds the position of the entry's local header.
    PatchZipHeader(pastEnd, true, "assets/a.text", 42, 0x7fff0000u);
    out.push_back({"local header offset past the end", pastEnd, ""});

    Bytes hugeStored = good;  // declared size disagrees with the stored bytes
    // The uncompressed size is at 24 in the central header and 22 in the local one. Both are
    // patched so the two headers agree with each other. 0xfffffff0 stays below 0xffffffff, the
    // ZIP64 marker, so it reads as a plain size.
    PatchZipHeader(hugeStored, true, "assets/b.text", 24, 0xfffffff0u);
    PatchZipHeader(hugeStored, false, "assets/b.text", 22, 0xfffffff0u);
    out.push_back({"absurd uncompressed size", hugeStored, ""});

    Bytes hugeCompressed = good;
    // The compressed size is the field just before: 20 in the central header, 18 in the local one.
    PatchZipHeader(hugeCompressed, true, "assets/b.text", 20, 0xfffffff0u);
    PatchZipHeader(hugeCompressed, false, "assets/b.text", 18, 0xfffffff0u);
    out.push_back({"absurd compressed size", hugeCompressed, ""});

    // A deflated entry whose headers claim far more than its stream can hold: a zip bomb shape.
    Bytes bomb = MakeZip({{"index.json", ToBytes(Index({{{"name", "z"}, {"type", "text"}, {"entry", "z"}}}).dump())},
                          {"z", Bytes(100000, 0)}},
                         true);
    // Deflate yields at most about 1032 bytes per input byte, so 400 MiB would take over 400,000
    // compressed bytes, while the real entry is only 100,000 zeros before compression.
    for (std::uint32_t claimed : {400u << 20, 600u << 20}) {
        Bytes b = bomb;
        PatchZipHeader(b, true, "z", 24, claimed);
        PatchZipHeader(b, false, "z", 22, claimed);
        out.push_back({"deflate entry claiming " + std::to_string(claimed >> 20) + " MiB", b, "entry 'z'"});
    }

    out.push_back({"no index", MakeZip({{"readme.txt", ToBytes("hi")}}), "no index.json"});
    out.push_back({"index not JSON", MakeZip({{"index.json", ToBytes("{ nope")}}), "not a JSON object"});
    out.push_back({"index format 2", IndexZip({{"format", 2}, {"assets", json::array()}}), "format version 2"});
    // Neither a number no int holds nor one that wraps to 1 is the format.
    out.push_back({"index format 1e30", IndexZip({{"format", 1e30}, {"assets", json::array()}}), "format version 1e+30"});
    out.push_back({"index format 2^32+1", IndexZip({{"format", 4294967297LL}, {"assets", json::array()}}),
                   "format version 4294967297"});
    // The right digit with the wrong JSON type is refused too.
    out.push_back({"index format \"1\"", IndexZip({{"format", "1"}, {"assets", json::array()}}), "format version"});
    out.push_back({"index without assets", IndexZip({{"format", 1}}), "malformed"});
    out.push_back({"asset without entry", IndexZip(Index({{{"name", "a"}, {"type", "text"}}})), "malformed"});
    out.push_back({"asset name a number", IndexZip(Index({{{"name", 5}, {"type", "text"}, {"entry", "e"}}}),
                                                   {{"e", ToBytes("x")}}),
                   "malformed"});
    // Opening must check that each listed entry exists, since this bundle has to fail at open and
    // not at the first load.
    out.push_back({"entry missing from the archive",
                   IndexZip(Index({{{"name", "a"}, {"type", "text"}, {"entry", "assets/gone"}}})), "assets/gone"});
    // Both items share name and type; the same entry behind them is present, so only the
    // repetition is wrong.
    out.push_back({"asset listed twice",
                   IndexZip(Index({{{"name", "a"}, {"type", "text"}, {"entry", "e"}},
                                   {{"name", "a"}, {"type", "text"}, {"entry", "e"}}}),
                            {{"e", ToBytes("x")}}),
                   "twice"});
    out.push_back({"meta not an object",
                   IndexZip(Index({{{"name", "a"}, {"type", "text"}, {"entry", "e"}, {"meta", 3}}}),
                            {{"e", ToBytes("x")}}),
                   "meta"});
    return out;
}

TEST(BundleArchive, DamagedBundlesOpenAsNullWithOneLogLine) {
    LogCapture log;
    for (const auto& d : DamagedBundles()) {
        SCOPED_TRACE(d.what);
        // Clearing per case makes the counts below belong to this bundle alone.
        log.Clear();
        EXPECT_EQ(AssetBundle::LoadFromMemory(d.bytes, "damaged/" + d.what + ".ab"), nullptr);
        ASSERT_EQ(log.ErrorCount(), 1) << log.Dump();
        // Together with the error count this rules out extra warnings or notes beside the one
        // error.
        EXPECT_EQ(log.entries().size(), 1u) << log.Dump();
        EXPECT_TRUE(log.Contains("damaged/" + d.what + ".ab")) << log.Dump();
        EXPECT_TRUE(log.Contains(d.problem)) << log.Dump();
    }
    // A bundle that failed to open must not stay registered as loaded.
    EXPECT_TRUE(AssetBundle::GetAllLoaded().empty());
}

TEST(BundleArchive, ReadsEntriesWhole) {
    const Bytes good = GoodBundle();
    std::string error;
    auto archive = BundleArchive::Open(good, error);
    ASSERT_TRUE(archive) << error;
    EXPECT_EQ(archive->EntryCount(), 3u);
    auto b = archive->Locate("assets/b.text");
    ASSERT_TRUE(b);
    // EntrySize is the uncompressed size, here the 2000 bytes given to the writer.
    EXPECT_EQ(archive->EntrySize(*b), 2000u);
    Bytes out;
    ASSERT_TRUE(archive->Read(*b, out, error)) << error;
    EXPECT_EQ(out, Bytes(2000, 'b'));
    // Entry lookup is case-sensitive.
    EXPECT_FALSE(archive->Locate("assets/B.text"));
    // Index 99 is outside the three entries, so Read must return false.
    EXPECT_FALSE(archive->Read(99, out, error));
}

TEST(BundleArchive, CorruptDataFailsOnReadWithoutHarm) {
    // The directory is intact but a payload byte changed: the CRC check catches it at load.
    Bytes bytes = GoodBundle();
    const std::string marker = "first asset";
    // The search works only because the payload is stored as plain text in the archive. Changing
    // one letter keeps every size valid and leaves just the checksum wrong.
    auto at = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
    ASSERT_NE(at, bytes.end());
    *at = 'F';
    LogCapture log;
    auto bundle = AssetBundle::LoadFromMemory(bytes, "crc.ab");
    // Opening succeeds because payload checksums are not verified until an asset is loaded.
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->LoadAsset("a"), nullptr);
    EXPECT_EQ(log.ErrorCount(), 1) << log.Dump();
    EXPECT_TRUE(bundle->LoadAsset<TextAsset>("b")) << "other entries stay readable";
    bundle->Unload(true);
}

}  // namespace
