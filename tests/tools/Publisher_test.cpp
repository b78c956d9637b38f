#include "Publisher.h"

#include <gtest/gtest.h>

#include "BuildError.h"
#include "engine/platform/Files.h"
#include "engine/platform/Md5.h"
#include "support/TempDir.h"
#include "update/FileVerInfo.h"

using engine::Files;
using gamepack::Publisher;
using gh::test::TempDir;

namespace {

// A package directory as gamepack build lays it out.
void WritePackage(const TempDir& d, const std::string& resVer, const std::map<std::string, std::string>& bundles) {
    host::FileVerInfo::Map list;
    for (const auto& [name, body] : bundles) {
        d.Write("pkg/AssetBundle/" + name, body);
        list.Add({name, engine::Md5::Hex(body), static_cast<std::int32_t>(body.size())});
    }
    host::FileVerInfo::Write(d.Path("pkg/filelist.bytes"), list);
    d.Write("pkg/update.json", R"({"appVer":"1.1.3","resVer":")" + resVer + R"("})");
}

TEST(Publisher, LaysOutTheManifestAndTheVersionDirectory) {
    TempDir d("publish");
    WritePackage(d, "1.0.2", {{"ui.ab", "ui"}, {"sub/x.ab", "nested"}});
    d.Write("srv/1.0.1/pc/filelist.bytes", "older version stays");
    auto s = Publisher::Publish(d.Path("pkg"), d.Path("srv"), "android");
    EXPECT_EQ(s.resVer, "1.0.2");
    EXPECT_EQ(s.fileCount, 2u);
    EXPECT_EQ(d.Read("srv/update.json"), d.Read("pkg/update.json"));
    EXPECT_EQ(d.Read("srv/1.0.2/android/filelist.bytes"), d.Read("pkg/filelist.bytes"));
    EXPECT_EQ(d.Read("srv/1.0.2/android/AssetBundle/ui.ab"), "ui");
    EXPECT_EQ(d.Read("srv/1.0.2/android/AssetBundle/sub/x.ab"), "nested");
    EXPECT_EQ(d.Read("srv/1.0.1/pc/filelist.bytes"), "older version stays");
}

TEST(Publisher, RefusesPackagesClientsWouldReject) {
    struct Case {
        const char* what;
        std::function<void(const TempDir&)> damage;
        const char* message;
    };
    const Case cases[] = {
        {"bundle differs from its digest", [](const TempDir& d) { d.Write("pkg/AssetBundle/ui.ab", "uX"); }, "MD5"},
        {"bundle missing", [](const TempDir& d) { Files::Delete(d.Path("pkg/AssetBundle/ui.ab")); }, "missing"},
        {"size differs", [](const TempDir& d) { d.Write("pkg/AssetBundle/ui.ab", "uii"); }, "bytes"},
        {"damaged list", [](const TempDir& d) { d.Write("pkg/filelist.bytes", "\x05"); }, "damaged"},
        {"manifest not JSON", [](const TempDir& d) { d.Write("pkg/update.json", "nope"); }, "update.json"},
        {"resVer leaves the directory", [](const TempDir& d) { d.Write("pkg/update.json", R"({"resVer":"../x"})"); }, "resVer"},
        {"unsafe name", [](const TempDir& d) {
             host::FileVerInfo::Map list;
             list.Add({"../evil.ab", engine::Md5::Hex("ui"), 2});
             host::FileVerInfo::Write(d.Path("pkg/filelist.bytes"), list);
         }, "safe relative path"},
    };
    for (const Case& c : cases) {
        TempDir d("publish");
        WritePackage(d, "1.0.2", {{"ui.ab", "ui"}});
        c.damage(d);
        try {
            Publisher::Publish(d.Path("pkg"), d.Path("srv"), "pc");
            ADD_FAILURE() << c.what << ": published";
        } catch (const gamepack::BuildError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
        EXPECT_FALSE(d.Exists("srv/update.json")) << c.what;
        EXPECT_FALSE(d.Exists("evil.ab")) << c.what;
    }
    TempDir d("publish");
    WritePackage(d, "1.0.2", {{"ui.ab", "ui"}});
    EXPECT_THROW(Publisher::Publish(d.Path("pkg"), d.Path("srv"), "windows"), gamepack::BuildError);
}

}  // namespace
