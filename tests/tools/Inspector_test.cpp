/*
 * Builds a real package of two small bundles before each test, then reads its files back through
 * Inspector::Inspect and checks the description written to a stream. The fixture owns the source
 * and output directories; Run makes the call and hands back the text, and LocalData makes save
 * files, whole or cut short. A damaged file gives a false result along with whatever could be
 * read, while a missing file or one of unknown kind throws BuildError.
 */
#include "Inspector.h"

#include <sstream>

#include <gtest/gtest.h>

#include "BuildError.h"
#include "KnownTypes.h"
#include "PackageBuilder.h"
#include "engine/core/Engine.h"
#include "engine/platform/BinaryWriter.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace gamepack;

namespace {

class InspectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterKnownTypes();
        src.Write("package.json", R"({"bootScene":"Boot"})");
        src.Write("scenes/Boot.scene.json", R"({"name":"Boot","objects":[]})");
        src.Write("bundles/ui.ab/Panel.prefab.json", R"({"name":"Panel"})");
        // Gives ui.ab its dependency on font.ab, which the descriptions of the bundle and of the
        // manifest are both checked for.
        src.Write("bundles/ui.ab/bundle.json", R"({"dependencies":["font.ab"]})");
        src.Write("bundles/font.ab/txjzht.font.json", R"({"name":"txjzht","fontSize":24})");
        PackageBuilder::Build(src.path(), out.Path("pkg"), {});
    }
    std::string Run(const std::string& path, FileKind kind = FileKind::Auto, bool expectOk = true) {
        std::ostringstream s;
        EXPECT_EQ(Inspector::Inspect(path, kind, s), expectOk) << s.str();
        return s.str();
    }
    // Lays out a save as a count followed by key and value strings. A count of zero or more
    // replaces the real number of pairs, so two pairs with count 3 make a file that ends one entry
    // early; -1 writes the true number.
    static std::string LocalData(std::initializer_list<std::pair<std::string, std::string>> pairs, int count = -1) {
        engine::BinaryWriter w;
        w.WriteInt32(count >= 0 ? count : static_cast<int>(pairs.size()));
        for (const auto& [k, v] : pairs) {
            w.WriteString(k);
            w.WriteString(v);
        }
        return std::string(w.bytes().begin(), w.bytes().end());
    }

    gh::test::LogCapture log;
    engine::Engine engine;
    gh::test::TempDir src{"insp-src"};
    gh::test::TempDir out{"insp-out"};
};

TEST_F(InspectorTest, DescribesEachKindOfFile) {
    struct Case {
        std::string file;
        std::vector<std::string> expected;
    };
    std::string pkg = out.Path("pkg");
    std::string save = out.Write("1024.bytes", LocalData({{"a", "1"}, {"名字", "值"}, {"esc", "x\x1b[2Jy"}}));
    const Case cases[] = {
        {pkg + "/AssetBundle/ui.ab", {"bundle ui.ab", "dependencies: font.ab", "Panel", "template"}},
        {pkg + "/AssetBundle/AssetBundle",
         {"AssetBundleManifest", "manifest", "2 bundles", "font.ab", "ui.ab -> font.ab"}},
        {pkg + "/filelist.bytes", {"file list: 3 entries", "AssetBundle", "font.ab", "ui.ab"}},
        // Control characters from the file are shown escaped, never sent to the terminal.
        {save, {"LocalData: 3 entries", "a = 1", "名字 = 值", "esc = x\\x1b[2Jy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string text = Run(c.file);
        for (const auto& e : c.expected) EXPECT_NE(text.find(e), std::string::npos) << text;
        EXPECT_EQ(text.find('\x1b'), std::string::npos);
    }
}

TEST_F(InspectorTest, DamagedFilesAreDescribedAsFarAsTheyGo) {
    std::string shortSave = out.Write("7.bytes", LocalData({{"a", "1"}, {"b", "2"}}, 3));
    std::string text = Run(shortSave, FileKind::Auto, false);
    // The entries before the break must still be printed, although the call returns false.
    EXPECT_NE(text.find("b = 2"), std::string::npos) << text;
    EXPECT_NE(text.find("damaged after 2 of 3"), std::string::npos) << text;

    // The length is passed because a string built from the bare literal would stop at its first
    // zero byte.
    std::string list = out.Write("filelist.bytes", std::string("\x01\x00\x00\x00", 4));
    EXPECT_NE(Run(list, FileKind::Auto, false).find("damaged file list"), std::string::npos);

    std::string garbage = out.Write("x.ab", "PK\x03\x04 garbage");
    EXPECT_NE(Run(garbage, FileKind::Auto, false).find("not a readable bundle"), std::string::npos);

    // A file list read as one on request, whatever its name.
    std::string renamed = out.Write("copy.bytes", out.Read("pkg/filelist.bytes"));
    EXPECT_NE(Run(renamed, FileKind::FileList).find("file list: 3 entries"), std::string::npos);

    // These two calls bypass Run, because they throw instead of returning a result to compare.
    std::ostringstream s;
    EXPECT_THROW(Inspector::Inspect(out.Path("missing.bytes"), FileKind::Auto, s), BuildError);
    std::string unknown = out.Write("notes.md", "hi");
    EXPECT_THROW(Inspector::Inspect(unknown, FileKind::Auto, s), BuildError);
}

}  // namespace
