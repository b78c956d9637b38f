/*
 * Checks the bundles BundleWriter produces at three levels: raw bytes for repeatability, zip
 * structure through libzip, and content by loading them again with AssetBundle. Most tests share
 * one sample writer and a helper that serializes it in memory. Others cover refused assets,
 * replacing a file on disk, and a bundle that carries a manifest.
 */
#include "engine/asset/BundleWriter.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cctype>
#include <cstring>
#include <filesystem>

#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "engine/asset/AssetBundle.h"
#include "engine/asset/AssetBundleManifest.h"
#include "engine/asset/TextAsset.h"
#include "engine/platform/Files.h"

using namespace engine;
using gh::test::TempDir;

namespace {

// The input is awkward on purpose: a dependency added twice, an asset name with a space and path
// parts, and 3000 equal characters that deflate can shrink.
BundleWriter Sample(bool deflate = false) {
    BundleWriter w("sample.ab");
    w.SetDeflate(deflate);
    w.AddDependency("font.ab");
    w.AddDependency("font.ab");
    w.AddAsset("Main", "text", std::string_view("function main() end"));
    w.AddAsset("odd name/../x", "text", std::string(3000, 'z'), nlohmann::json{{"k", 1}});
    return w;
}

std::vector<std::uint8_t> WrittenBytes(const BundleWriter& w) {
    std::string error;
    auto b = w.ToBytes(error);
    // An empty result means failure. EXPECT is used because gtest's ASSERT macros need a function
    // returning void.
    EXPECT_FALSE(b.empty()) << error;
    return b;
}

// Each call builds a new writer, so anything that varies between runs in the output, such as a
// timestamp, would break the equality.
TEST(BundleWriter, SameInputGivesSameBytes) {
    const auto first = WrittenBytes(Sample());
    EXPECT_EQ(WrittenBytes(Sample()), first);
    EXPECT_EQ(WrittenBytes(Sample(true)), WrittenBytes(Sample(true)));
    EXPECT_NE(WrittenBytes(Sample(true)), first);

    // Adding the dependency once matches the sample, where the repeat is dropped, so the order of
    // the assets is the only difference.
    BundleWriter reordered("sample.ab");
    reordered.AddDependency("font.ab");
    reordered.AddAsset("odd name/../x", "text", std::string(3000, 'z'), nlohmann::json{{"k", 1}});
    reordered.AddAsset("Main", "text", std::string_view("function main() end"));
    EXPECT_NE(WrittenBytes(reordered), first) << "asset order is part of the bundle";
}

TEST(BundleWriter, ArchiveIsPlainZipWithIndexFirst) {
    for (bool deflate : {false, true}) {
        SCOPED_TRACE(deflate ? "deflate" : "stored");
        auto bytes = WrittenBytes(Sample(deflate));
        zip_error_t err;
        zip_error_init(&err);
        // The source borrows `bytes` without copying, so the vector must outlive the archive
        // handle.
        zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
        // ZIP_CHECKCONS adds stricter consistency checks, so headers that disagree would make the
        // open fail.
        zip_t* za = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err);
        ASSERT_NE(za, nullptr);
        ASSERT_EQ(zip_get_num_entries(za, 0), 3);
        EXPECT_STREQ(zip_get_name(za, 0, 0), "index.json");
        for (zip_uint64_t i = 0; i < 3; ++i) {
            zip_stat_t st;
            zip_stat_index(za, i, 0, &st);
            EXPECT_EQ(st.comp_method, deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE) << st.name;
            std::string name = st.name;
            // Entry 0 is the index; the asset entries follow it under their own prefix.
            if (i > 0) {
                ASSERT_EQ(name.rfind("assets/", 0), 0u) << name;
                // Skips the 7 characters of "assets/". A slash is not in the allowed set, so the
                // name "odd name/../x" has to be encoded. The cast matters because isalnum is
                // undefined for negative values.
                for (char c : name.substr(7)) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || std::strchr("._~-", c)) << name;
            }
        }
        // Discarding closes the archive without writing and also frees the source it owns.
        zip_discard(za);
        zip_error_fini(&err);
    }
}

// An asset is identified by name and type together, and neither may be empty. The final count of 2
// shows that refused calls add nothing.
TEST(BundleWriter, RefusesDuplicatesAndEmptyNames) {
    BundleWriter w("d.ab");
    EXPECT_TRUE(w.AddAsset("icon", "texture", std::string_view("x")));
    EXPECT_TRUE(w.AddAsset("icon", "sprite", std::string_view("{}"))) << "same name, other type";
    EXPECT_FALSE(w.AddAsset("icon", "texture", std::string_view("y")));
    EXPECT_FALSE(w.AddAsset("", "text", std::string_view("y")));
    EXPECT_FALSE(w.AddAsset("n", "", std::string_view("y")));
    EXPECT_EQ(w.AssetCount(), 2u);
}

TEST(BundleWriter, WritesAtomicallyAndReplaces) {
    gh::test::LogCapture log;
    TempDir dir("writer");
    const std::string path = dir.Path("out/sample.ab");
    std::string error;
    ASSERT_TRUE(Sample().Write(path, error)) << error;
    // Same bundle name but different text, so the later load shows which write is on disk.
    BundleWriter second("sample.ab");
    second.AddAsset("Main", "text", std::string_view("v2"));
    ASSERT_TRUE(second.Write(path, error)) << error;

    EXPECT_EQ(Files::ListFiles(dir.Path("out")), std::vector<std::string>{path}) << "no temporary file is left";
    auto b = AssetBundle::LoadFromFile(path);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->LoadAsset<TextAsset>("Main")->Text(), "v2");
    b->Unload(true);

    // A target that cannot be written leaves the old file as it was.
    std::filesystem::create_directories(dir.Path("blocked/sample.ab"));
    // A directory already occupies the target path, so Write must report failure with a message
    // and leave the directory in place.
    EXPECT_FALSE(second.Write(dir.Path("blocked/sample.ab"), error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path("blocked/sample.ab")));
}

TEST(BundleWriter, ReadsBackWhatItWrote) {
    for (bool deflate : {false, true}) {
        SCOPED_TRACE(deflate ? "deflate" : "stored");
        auto b = AssetBundle::LoadFromMemory(WrittenBytes(Sample(deflate)), "mem");
        ASSERT_TRUE(b);
        // The name comes from the index inside the bundle, not from the "mem" label passed to the
        // loader.
        EXPECT_EQ(b->name, "sample.ab");
        // The sample adds this dependency twice; one copy comes back.
        EXPECT_EQ(b->GetDependencies(), std::vector<std::string>{"font.ab"});
        // Lookup uses the original asset name, however its archive entry is spelled.
        EXPECT_EQ(b->LoadAsset<TextAsset>("odd name/../x")->Text(), std::string(3000, 'z'));
        b->Unload(true);
    }
}

TEST(BundleWriter, ManifestBundle) {
    AssetBundleManifest m;
    m.AddBundle("ui.ab", {"font.ab"});
    m.AddBundle("font.ab");
    auto w = BundleWriter::ForManifest(m);
    EXPECT_EQ(w.BundleName(), "AssetBundle");
    auto b = AssetBundle::LoadFromMemory(WrittenBytes(w), "AssetBundle");
    ASSERT_TRUE(b);
    auto loaded = b->LoadAsset<AssetBundleManifest>("AssetBundleManifest");
    // Unloading with false comes before the checks, which then show that the loaded manifest still
    // works without its bundle.
    b->Unload(false);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->IsAlive()) << "the manifest outlives its bundle";
    // Bundles come back in the order they were added, not sorted by name.
    EXPECT_EQ(loaded->GetAllAssetBundles(), (std::vector<std::string>{"ui.ab", "font.ab"}));
    EXPECT_EQ(loaded->GetAllDependencies("ui.ab"), std::vector<std::string>{"font.ab"});
}

}  // namespace
