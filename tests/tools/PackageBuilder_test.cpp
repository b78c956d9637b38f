/*
 * Runs PackageBuilder::Build on a small source tree and checks the package it writes: layout,
 * digests, dependencies, layers, progress and the update key. The fixture writes a valid tree
 * before each test, and a test then changes a file or two and builds into Out(). Successful
 * packages are read back through the engine's own bundle loader, the file list reader or a JSON
 * parser. Failed builds must throw a BuildError that names the file at fault and must leave no
 * half-made output, so tests that mix good and bad builds delete the package in between.
 */
#include "PackageBuilder.h"

#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "BuildError.h"
#include "KnownTypes.h"
#include "engine/asset/AssetBundle.h"
#include "engine/asset/AssetBundleManifest.h"
#include "engine/asset/Sprite.h"
#include "engine/asset/Texture2D.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/asset/Font.h"
#include "engine/platform/Files.h"
#include "engine/platform/Md5.h"
#include "engine/template/TypeRegistry.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "update/Ed25519Key.h"
#include "update/FileVerInfo.h"

using namespace gamepack;
using gh::test::TempDir;

namespace {

// A component known only to these tests, so that field and reference errors can be provoked
// without depending on the fields of a real component. Only names registered in SetUp are accepted
// in JSON: "interactable" builds, while the misspelt "interactible" is reported as an unknown
// field.
class PackTestWidget final : public engine::Component {
public:
    bool interactable = true;
    // Given in JSON as an object path. In the fixture's Panel the path "Child" names a child
    // object; a path that matches nothing, such as "Nope", fails the build.
    engine::ObjectRef<engine::GameObject> target;
};

class PackageBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterKnownTypes();
        // SetUp runs before each test, but the registry is reached through static calls and
        // outlives the fixture, so the test type is registered just once per process.
        static bool registered = false;
        if (!registered) {
            registered = true;
            engine::TypeRegistry::Register<PackTestWidget>("PackTestWidget")
                .Field("interactable", &PackTestWidget::interactable)
                .Field("target", &PackTestWidget::target);
        }
        // A small valid tree; cases change one file.
        src.Write("package.json", R"({"bootScene":"Boot"})");
        // The layer "UI" works here although package.json has no layer table, so the name comes
        // from the engine's own table.
        src.Write("scenes/Boot.scene.json", R"({"name":"Boot","objects":[{"name":"Canvas","layer":"UI"}]})");
        // These versions are the defaults. A build without version options keeps resVer 1.0.1,
        // which a later test relies on to tell an untouched package from a rebuilt one.
        src.Write("files/update.json", R"({"appVer":"1.1.3","resVer":"1.0.1","gateUrl":""})");
        src.Write("files/strings.json", R"({"checkapp":"x"})");
        src.Write("bundles/script.ab/Main.lua", "function main() end\n");
        src.Write("bundles/data.ab/hello.txt", "hello");
        src.Write("bundles/data.ab/config.json", R"({"a":1})");
        src.Write("bundles/ui.ab/Panel.prefab.json", R"({"name":"Panel","components":[
            {"type":"PackTestWidget","interactable":false,"target":{"path":"Child"}}],
            "children":[{"name":"Child"}]})");
    }

    // Only names the destination. SetUp does not create it, so its absence after a failed build
    // shows that nothing was put there.
    std::string Out() const { return outDir.Path("pkg"); }
    // Encodes a real 2x2 texture, so the image passes the decoding that rejects a .png file
    // holding plain text.
    void WritePng(const std::string& relative) {
        engine::Texture2D tex(2, 2);
        auto png = tex.EncodeToPNG();
        src.Write(relative, std::string(png.begin(), png.end()));
    }
    // Builds with default options and requires a BuildError whose message contains each part, in
    // whatever order. Out() must not exist before the call and outDir must hold no other
    // directory, since both are checked afterwards; a caller that has already built a package has
    // to delete it first.
    void ExpectBuildError(std::vector<std::string> parts) {
        try {
            PackageBuilder::Build(src.path(), Out(), {});
            ADD_FAILURE() << "the build succeeded";
        } catch (const BuildError& e) {
            for (const auto& p : parts) EXPECT_NE(std::string(e.what()).find(p), std::string::npos) << e.what();
        }
        EXPECT_FALSE(engine::Files::DirectoryExists(Out()));
        // Nothing temporary is left beside OUT either.
        EXPECT_TRUE(engine::Files::ListDirectories(outDir.path()).empty());
    }

    gh::test::LogCapture log;
    engine::Engine engine;
    TempDir src{"gp-src"};
    TempDir outDir{"gp-out"};
};

TEST_F(PackageBuilderTest, BuildsTheLayout) {
    // The first option is resVer and the second appVer; both replace the values in
    // files/update.json, while the other members, such as gateUrl, are carried over.
    BuildSummary s = PackageBuilder::Build(src.path(), Out(), {"1.0.7", "1.2.0"});
    EXPECT_EQ(s.bundles, (std::vector<std::string>{"data.ab", "script.ab", "ui.ab"}));
    for (const char* f : {"AssetBundle/AssetBundle", "AssetBundle/data.ab", "AssetBundle/script.ab", "AssetBundle/ui.ab",
                          "filelist.bytes", "update.json", "strings.json", "scenes/Boot.scene.json", "package.json"})
        EXPECT_TRUE(outDir.Exists(std::string("pkg/") + f)) << f;

    // The file list names every bundle file, the manifest included, with its digest and size.
    auto list = host::FileVerInfo::Read(Out() + "/filelist.bytes");
    std::vector<std::string> names;
    for (const auto& e : list) {
        names.push_back(e.filename);
        std::string path = Out() + "/AssetBundle/" + e.filename;
        // The fallback "?" can never equal a digest, so an unreadable file shows up as a mismatch
        // instead of an access to an empty optional.
        EXPECT_EQ(e.hash, engine::Md5::HexOfFile(path).value_or("?"));
        EXPECT_EQ(e.size, engine::Files::FileLength(path));
    }
    // The manifest comes first because the capital A of "AssetBundle" sorts before the lower-case
    // bundle names in byte order.
    EXPECT_EQ(names, (std::vector<std::string>{"AssetBundle", "data.ab", "script.ab", "ui.ab"}));

    auto update = nlohmann::json::parse(outDir.Read("pkg/update.json"));
    EXPECT_EQ(update["resVer"], "1.0.7");
    EXPECT_EQ(update["appVer"], "1.2.0");
    EXPECT_EQ(update["gateUrl"], "");
    EXPECT_EQ(outDir.Read("pkg/strings.json"), src.Read("files/strings.json"));

    // Assets are named by file name without the extension and typed by it.
    auto data = engine::AssetBundle::LoadFromFile(Out() + "/AssetBundle/data.ab");
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->Contains("hello"));
    EXPECT_TRUE(data->Contains("config"));
    data->Unload(true);
    auto ui = engine::AssetBundle::LoadFromFile(Out() + "/AssetBundle/ui.ab");
    ASSERT_NE(ui, nullptr);
    auto entries = ui->GetEntries();
    // The child object and the component are part of the template, so Panel.prefab.json gives one
    // entry and not three.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "Panel");
    EXPECT_EQ(entries[0].type, "template");
    ui->Unload(true);
}

// Compares the MD5 of each file across two builds of an unchanged tree. Anything that varies
// between runs, such as a timestamp or an unordered listing written into a bundle, would break
// this.
TEST_F(PackageBuilderTest, SameSourcesGiveTheSameBytes) {
    PackageBuilder::Build(src.path(), Out(), {});
    std::vector<std::string> first;
    for (const auto& f : engine::Files::ListFiles(Out(), "*", true)) first.push_back(engine::Md5::HexOfFile(f).value());
    // Rebuilding over an existing package replaces it.
    PackageBuilder::Build(src.path(), Out(), {});
    std::vector<std::string> second;
    for (const auto& f : engine::Files::ListFiles(Out(), "*", true)) second.push_back(engine::Md5::HexOfFile(f).value());
    EXPECT_EQ(first, second);
    // Four files under AssetBundle (three bundles and the manifest) plus filelist.bytes,
    // update.json, strings.json, package.json and the boot scene make nine. The count also rules
    // out two empty lists that merely agree.
    EXPECT_EQ(first.size(), 9u);
}

// Covers both sources of a dependency: script.ab states its own in bundle.json, while ui.ab has no
// bundle.json and gets image.ab only from the texture its material refers to.
TEST_F(PackageBuilderTest, DependenciesComeFromBundleJsonAndFromReferences) {
    WritePng("bundles/image.ab/icon.png");
    src.Write("bundles/image.ab/icon.sprite.json", R"({"pivot":[0.5,0.5]})");
    src.Write("bundles/script.ab/bundle.json", R"({"dependencies":["data.ab"]})");
    src.Write("bundles/ui.ab/Sky.material.json", R"({"shader":"Unlit","textures":{"_MainTex":{"asset":"icon","bundle":"image.ab"}}})");
    PackageBuilder::Build(src.path(), Out(), {});
    auto manifestBundle = engine::AssetBundle::LoadFromFile(Out() + "/AssetBundle/AssetBundle");
    ASSERT_NE(manifestBundle, nullptr);
    auto manifest = manifestBundle->LoadAsset<engine::AssetBundleManifest>("AssetBundleManifest");
    ASSERT_NE(manifest, nullptr);
    // The answers are the direct dependencies only, and they are taken before the manifest's
    // bundle is unloaded.
    EXPECT_EQ(manifest->GetDirectDependencies("script.ab"), std::vector<std::string>{"data.ab"});
    EXPECT_EQ(manifest->GetDirectDependencies("ui.ab"), std::vector<std::string>{"image.ab"});
    manifestBundle->Unload(true);
    // An image with a .sprite.json beside it gives a texture and a sprite of the same name.
    auto image = engine::AssetBundle::LoadFromFile(Out() + "/AssetBundle/image.ab");
    ASSERT_NE(image, nullptr);
    EXPECT_NE(image->LoadAsset<engine::Texture2D>("icon"), nullptr);
    EXPECT_NE(image->LoadAsset<engine::Sprite>("icon"), nullptr);
    image->Unload(true);
}

TEST_F(PackageBuilderTest, ErrorsNameTheFileAndWhatIsWrong) {
    // Replaces or adds one file. The expected parts must all occur in the error message; an empty
    // list marks a case that has to build.
    struct Case {
        const char* file;
        const char* content;
        std::vector<std::string> expected;
    };
    // Object errors give the path inside the template, as in "Panel/C". The file hello.bytes
    // clashes with hello.txt because assets are named without their extension. Of the two layer
    // tables, the first fails on index 40 while index 8 beside it is not complained of, and the
    // second fails because the engine's table already has a layer named "UI".
    const Case cases[] = {
        {"bundles/ui.ab/Panel.prefab.json", R"({"name":"Panel","components":[{"type":"PackTestWidget","interactible":true}]})",
         {"bundles/ui.ab/Panel.prefab.json", "PackTestWidget", "unknown field 'interactible'"}},
        {"bundles/ui.ab/Panel.prefab.json", R"({"name":"Panel","children":[{"name":"C","components":[{"type":"Buton"}]}]})",
         {"bundles/ui.ab/Panel.prefab.json", "Panel/C", "unknown component type 'Buton'"}},
        {"bundles/ui.ab/Panel.prefab.json", R"({"name":"Panel","components":[{"type":"PackTestWidget","target":{"path":"Nope"}}]})",
         {"Panel.prefab.json", "PackTestWidget.target", "Nope"}},
        {"bundles/ui.ab/Panel.prefab.json", R"({"name":"Panel","rectTransform":{"anchorMinn":[0,0]}})",
         {"Panel.prefab.json", "rectTransform", "anchorMinn"}},
        {"bundles/ui.ab/Panel.prefab.json", R"({"name":"Panel",)", {"Panel.prefab.json", "not valid JSON"}},
        {"bundles/ui.ab/Sky.material.json", R"({"shader":"x","textures":{"_MainTex":{"asset":"sky","bundle":"image.ab"}}})",
         {"bundles/ui.ab/Sky.material.json", "image.ab"}},
        {"bundles/ui.ab/Ref.prefab.json", R"({"name":"R","components":[{"type":"PackTestWidget"}],"children":[]} )", {}},
        {"scenes/Boot.scene.json", R"({"name":"Boot","objects":[{"name":"Cam","components":[{"type":"Camra"}]}]})",
         {"scenes/Boot.scene.json", "Cam", "Camra"}},
        {"scenes/Boot.scene.json", R"({"name":"Boot","objets":[]})", {"scenes/Boot.scene.json", "objets"}},
        {"package.json", R"({"bootScene":"Lobby"})", {"package.json", "Lobby"}},
        {"bundles/data.ab/bundle.json", R"({"dependencies":["nothere.ab"]})", {"bundles/data.ab/bundle.json", "nothere.ab"}},
        {"bundles/data.ab/readme.md", "x", {"bundles/data.ab/readme.md", "unknown kind"}},
        {"bundles/Data.ab/a.txt", "x", {"bundles/Data.ab", "lower case"}},
        {"bundles/data.ab/broken.png", "not a png", {"bundles/data.ab/broken.png", "texture"}},
        {"bundles/data.ab/hello.bytes", "dup", {"bundles/data.ab/hello", "already"}},
        {"files/filelist.bytes", "x", {"files/filelist.bytes", "writes this itself"}},
        {"bundles/ui.ab/Panel.prefab.json", R"({"name":"Panel","children":[{"name":"Fx","layer":"Hide"}]})",
         {"bundles/ui.ab/Panel.prefab.json", "Panel/Fx", "unknown layer 'Hide'"}},
        {"scenes/Boot.scene.json", R"({"name":"Boot","objects":[{"name":"Model","layer":"SkillUI"}]})",
         {"scenes/Boot.scene.json", "Model", "unknown layer 'SkillUI'"}},
        {"package.json", R"({"bootScene":"Boot","layers":{"8":"Hide","40":"Far"}})", {"package.json", "layers", "'40'"}},
        {"package.json", R"({"bootScene":"Boot","layers":{"8":"UI"}})", {"package.json", "both named 'UI'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string old = src.Exists(c.file) ? src.Read(c.file) : std::string();
        // Kept apart from the old text, because an empty string alone cannot tell an absent file
        // from an empty one.
        bool existed = src.Exists(c.file);
        src.Write(c.file, c.content);
        if (c.expected.empty()) {
            // Control case: a valid extra file builds.
            EXPECT_NO_THROW(PackageBuilder::Build(src.path(), Out(), {}));
            // The cases that follow require Out() to be absent after their failed builds, so this
            // package must not stay.
            engine::Files::DeleteDirectory(Out());
        } else {
            ExpectBuildError(c.expected);
        }
        if (existed) {
            src.Write(c.file, old);
        } else {
            // The tree must be valid again for the next case. Removing only the file would leave a
            // directory such as bundles/Data.ab behind, whose name is itself an error;
            // bundles/ui.ab still holds Panel and is kept.
            engine::Files::Delete(src.Path(c.file));
            std::string dir = engine::Files::GetDirectoryName(src.Path(c.file));
            if (engine::Files::ListFiles(dir).empty()) engine::Files::DeleteDirectory(dir);
        }
    }
}

TEST_F(PackageBuilderTest, AFontFileIsAFontAssetAsItIs) {
    auto face = engine::Files::ReadAllBytes(engine::Font::kDefaultFacePath);
    ASSERT_TRUE(face) << "fonts-dejavu-core is missing: run scripts/install-deps.sh";
    src.Write("bundles/font.ab/Title.ttf", std::string(face->begin(), face->end()));
    PackageBuilder::Build(src.path(), Out(), {});
    auto bundle = engine::AssetBundle::LoadFromFile(Out() + "/AssetBundle/font.ab");
    ASSERT_TRUE(bundle);
    auto font = bundle->LoadAsset<engine::Font>("Title");
    ASSERT_TRUE(font);
    EXPECT_FALSE(font->IsFixedAdvance());
    // In a proportional font W is wider than i, so this shows that real glyph widths came through
    // the bundle and not one fixed advance.
    EXPECT_GT(font->Advance(U'W', 20), font->Advance(U'i', 20));
    // A file that only starts like a font is refused, naming it.
    font.reset();
    // The font is released before its bundle is unloaded, and the package is then deleted because
    // ExpectBuildError demands that Out() be absent.
    bundle->Unload(true);
    bundle.reset();
    engine::Files::DeleteDirectory(Out());
    // The data starts with a zero byte, so the length has to be given: 4 leading bytes and 15 of
    // text make 19. Without it the file would be written empty and would not start like a font at
    // all.
    src.Write("bundles/font.ab/Broken.ttf", std::string("\0\1\0\0garbage-garbage", 19));
    ExpectBuildError({"bundles/font.ab/Broken.ttf", "cannot be loaded as font", "not a font file"});
}

// The second build asks for resVer 9.9.9 and then fails on an unknown component. The old file list
// and resVer 1.0.1 must survive, and the single directory beside them shows that no working copy
// was left.
TEST_F(PackageBuilderTest, AFailedBuildLeavesAnExistingPackageAlone) {
    PackageBuilder::Build(src.path(), Out(), {});
    std::string before = outDir.Read("pkg/filelist.bytes");
    src.Write("bundles/ui.ab/Panel.prefab.json", R"({"name":"Panel","components":[{"type":"Nope"}]})");
    EXPECT_THROW(PackageBuilder::Build(src.path(), Out(), {"9.9.9", std::nullopt}), BuildError);
    EXPECT_EQ(outDir.Read("pkg/filelist.bytes"), before);
    EXPECT_EQ(nlohmann::json::parse(outDir.Read("pkg/update.json"))["resVer"], "1.0.1");
    EXPECT_EQ(engine::Files::ListDirectories(outDir.path()).size(), 1u);
}

// An existing package may be replaced, but a directory that holds only a stray notes.txt does not
// count as one, so the build must stop before deleting anything in it.
TEST_F(PackageBuilderTest, RefusesToReplaceSomethingThatIsNoPackage) {
    outDir.Write("pkg/notes.txt", "mine");
    EXPECT_THROW(PackageBuilder::Build(src.path(), Out(), {}), BuildError);
    EXPECT_EQ(outDir.Read("pkg/notes.txt"), "mine");
}

TEST_F(PackageBuilderTest, RejectsMalformedVersions) {
    // A version is three numbers joined by dots. The values fail in turn for a missing part, a
    // part that is no number, an empty part, a fourth part and a minus sign.
    for (const char* v : {"1.0", "1.0.x", "1..0", "1.0.0.0", "-1.0.0"}) {
        SCOPED_TRACE(v);
        EXPECT_THROW(PackageBuilder::Build(src.path(), Out(), {v, std::nullopt}), BuildError);
    }
    EXPECT_FALSE(engine::Files::DirectoryExists(Out()));
}

TEST_F(PackageBuilderTest, TemplatesUseThePackagesLayerTable) {
    src.Write("package.json", R"({"bootScene":"Boot","layers":{"8":"Hide","9":"SkillUI"}})");
    src.Write("scenes/Boot.scene.json", R"({"name":"Boot","objects":[{"name":"Model","layer":"SkillUI"}]})");
    src.Write("bundles/ui.ab/Panel.prefab.json", R"({"name":"Panel","layer":"UI","children":[{"name":"Fx","layer":"Hide"}]})");
    // The layer table is shared by the whole process, so a copy is taken to compare with
    // afterwards. A table left installed by the build would change how layer names resolve in
    // later builds.
    const engine::Layers::Table before = engine::Layers::Current();
    PackageBuilder::Build(src.path(), Out(), {});
    EXPECT_EQ(engine::Layers::Current(), before) << "the build restores the engine's table";
    // The built package carries the table for gamehost to install.
    auto j = nlohmann::json::parse(outDir.Read("pkg/package.json"));
    EXPECT_EQ(j["layers"]["8"], "Hide");
    EXPECT_EQ(j["layers"]["9"], "SkillUI");
}

// Breaks a copy of the valid tree in one way per case and expects the build to refuse a package
// that could not start. A scene with a Main component needs bundles/script.ab with Main.lua in it,
// and the message must name both the scene and what is lacking.
TEST_F(PackageBuilderTest, APackageThatCouldNotStartFailsNamingWhatIsMissing) {
    const std::string withMain = R"({"name":"Boot","objects":[{"name":"Go","components":[{"type":"Main"}]}]})";
    struct Case {
        const char* what;
        std::function<void(TempDir&)> change;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"no package.json", [](TempDir& d) { engine::Files::Delete(d.Path("package.json")); }, {"package.json", "missing"}},
        {"no boot scene named", [](TempDir& d) { d.Write("package.json", R"({"layers":{}})"); },
         {"package.json", "bootScene"}},
        {"Main without script.ab",
         [&](TempDir& d) {
             d.Write("scenes/Boot.scene.json", withMain);
             engine::Files::DeleteDirectory(d.Path("bundles/script.ab"));
         },
         {"scenes/Boot.scene.json", "Main", "bundles/script.ab/"}},
        {"Main without Main.lua",
         [&](TempDir& d) {
             d.Write("scenes/Boot.scene.json", withMain);
             engine::Files::Delete(d.Path("bundles/script.ab/Main.lua"));
             // Another script keeps script.ab a real bundle, so the failure is about Main.lua and
             // not about an absent bundle.
             d.Write("bundles/script.ab/Other.lua", "return 1");
         },
         {"bundles/script.ab", "Main.lua", "scenes/Boot.scene.json"}},
        {"Main in a bundled scene without script.ab",
         [&](TempDir& d) {
             // The boot scene has no Main here, so the error can only come from looking into
             // scenes that are packed in bundles as well.
             d.Write("bundles/scenes.ab/Arena.scene.json", R"({"name":"Arena","objects":[{"name":"M","components":[{"type":"Main"}]}]})");
             engine::Files::DeleteDirectory(d.Path("bundles/script.ab"));
         },
         {"bundles/scenes.ab/Arena.scene.json", "bundles/script.ab/"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir tree("gp-start");
        // Each case gets a fresh copy in its own directory, so damage does not add up and src
        // stays valid for the control build at the end.
        std::filesystem::copy(src.path(), tree.path(), std::filesystem::copy_options::recursive);
        c.change(tree);
        try {
            PackageBuilder::Build(tree.path(), Out(), {});
            ADD_FAILURE() << "the build succeeded";
        } catch (const BuildError& e) {
            for (const auto& p : c.expected) EXPECT_NE(std::string(e.what()).find(p), std::string::npos) << e.what();
        }
        EXPECT_FALSE(engine::Files::DirectoryExists(Out()));
    }
    // Control: a scene with Main builds when script.ab holds Main.lua.
    src.Write("scenes/Boot.scene.json", withMain);
    EXPECT_NO_THROW(PackageBuilder::Build(src.path(), Out(), {}));
}

// The mode must follow from the umask: 022 gives 0755 and 027 gives 0750. A directory made with
// mkdtemp has mode 0700 and would fail both unless its mode were changed. The second round builds
// over the first package, so a replaced directory is covered too.
TEST_F(PackageBuilderTest, ThePackageDirectoryHonoursTheUmask) {
    for (mode_t mask : {mode_t(022), mode_t(027)}) {
        SCOPED_TRACE(mask);
        // The umask belongs to the whole process. It is put back before the first ASSERT, which
        // would leave the function early and skip the restore.
        const mode_t old = ::umask(mask);
        PackageBuilder::Build(src.path(), Out(), {});
        ::umask(old);
        struct stat st {};
        ASSERT_EQ(::stat(Out().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0777 & ~mask);
    }
}

// Progress is reported once per bundle, after the fixture's three: done runs 1, 2, 3 while total
// stays 3. The bytes are a running sum of the bundle files' sizes, and the manifest bundle is in
// neither figure.
TEST_F(PackageBuilderTest, ProgressCountsEveryBundleAndItsBytes) {
    std::vector<Progress> seen;
    PackageBuilder::Build(src.path(), Out(), {}, [&](const Progress& p) { seen.push_back(p); });
    ASSERT_EQ(seen.size(), 3u);
    long long total = 0;
    for (const char* b : {"data.ab", "script.ab", "ui.ab"}) total += engine::Files::FileLength(Out() + "/AssetBundle/" + b);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].done, i + 1);
        EXPECT_EQ(seen[i].total, 3u);
        // The first report has no predecessor, and i - 1 would wrap around on an unsigned index.
        if (i) {
            EXPECT_GT(seen[i].bytes, seen[i - 1].bytes);
        }
    }
    EXPECT_EQ(seen.back().bytes, total);
}

// First builds with a public update key and checks the key file and the setting that points to it,
// then tries three ways of misplacing a key. The keys lie under outDir, outside the sources, so
// they are not packed by accident; that extra directory is also why ExpectBuildError, which wants
// outDir empty, is not used here.
TEST_F(PackageBuilderTest, TheUpdateKeyGoesInWithItsSettingAndAPrivateKeyNeverDoes) {
    const host::Ed25519Key key = host::Ed25519Key::Generate();
    const std::string pub = outDir.Write("keys/release.key.pub", key.PublicPem());
    const std::string priv = outDir.Write("keys/release.key", key.PrivatePem());
    src.Write("files/settings.json", R"({"voiceAppId": "1000000001", "updateBaseUrl": "http://x/app"})");
    BuildOptions options;
    options.updateKey = pub;
    PackageBuilder::Build(src.path(), Out(), options);
    EXPECT_EQ(outDir.Read("pkg/update-public.pem"), key.PublicPem());
    nlohmann::json settings = nlohmann::json::parse(outDir.Read("pkg/settings.json"));
    EXPECT_EQ(settings, nlohmann::json::parse(R"({"voiceAppId": "1000000001", "updateBaseUrl": "http://x/app",
                                                 "updatePublicKey": "update-public.pem"})"));
    // The parsed comparison ignores member order, so the raw text is searched. A plain
    // nlohmann::json object sorts its names and would write updatePublicKey before voiceAppId,
    // which this check would catch.
    const std::string built = outDir.Read("pkg/settings.json");
    EXPECT_LT(built.find("voiceAppId"), built.find("updatePublicKey")) << "the sources' members keep their order";
    engine::Files::DeleteDirectory(outDir.Path("pkg"));

    struct Case {
        const char* what;
        std::function<void()> change;
        std::optional<std::string> updateKey;
        std::vector<std::string> message;
    };
    // The private key is refused in two places: as the update key itself, and as an ordinary
    // source file even when no update key is given. The last case shows that a source file may not
    // take the name the build writes to.
    const Case cases[] = {
        {"the private key given as the update key", [] {}, priv,
         {"--update-key " + priv, "not an Ed25519 public key", "it is a private key"}},
        {"a private key among the files", [&] { src.Write("files/keys/secret.pem", key.PrivatePem()); }, std::nullopt,
         {"files/keys/secret.pem: holds a private key"}},
        {"a key file of the sources where the build writes its own", [&] { src.Write("files/update-public.pem", "x"); },
         pub, {"files/update-public.pem: the build writes this itself"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        BuildOptions o;
        o.updateKey = c.updateKey;
        try {
            PackageBuilder::Build(src.path(), Out(), o);
            ADD_FAILURE() << "the build succeeded";
        } catch (const BuildError& e) {
            for (const auto& part : c.message) EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
        }
        EXPECT_FALSE(engine::Files::DirectoryExists(Out()));
        // Undoes whatever the case added, since all cases share src; otherwise the secret of the
        // second case would make the third fail for the wrong reason.
        engine::Files::DeleteDirectory(src.Path("files/keys"));
        engine::Files::Delete(src.Path("files/update-public.pem"));
    }
}

}  // namespace
