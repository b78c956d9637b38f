// The hot update against nginx, the server a user would deploy: a package built and
// published with gamepack, and HTTPS with a self-signed certificate.
#include <gtest/gtest.h>

#include <sstream>

#include "Cli.h"
#include "UpdateTestSupport.h"
#include "engine/platform/Files.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Settings.h"
#include "update/HttpDownload.h"
#include "support/NginxServer.h"
#include "update/UpdateDownload.h"

using engine::Files;
using host::FileVerInfo;
using host::HttpDownload;
using host::UpdateDownload;
using gh::test::NginxServer;
using namespace updtest;

namespace {

// Runs the gamepack command line inside the test process. A non-zero code is recorded here with
// the tool's error text, without stopping the test; the callers' ASSERT_EQ on the returned code is
// what ends it.
int RunGamepack(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    int rc = gamepack::RunCli(args, out, err);
    EXPECT_EQ(rc, 0) << err.str();
    return rc;
}

class UpdateNginxTest : public ::testing::Test, public UpdateFixture {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so no test here has to check for
        // nginx itself.
        if (!NginxServer::Available()) GTEST_SKIP() << "nginx is not installed (scripts/install-deps.sh installs it)";
    }
};

TEST_F(UpdateNginxTest, FullUpdateOfAPackageBuiltAndPublishedByGamepack) {
    const std::string root = Dir().MakeDir("srv");
    NginxServer nginx(root);
    std::string error;
    ASSERT_TRUE(nginx.Start(error)) << error;
    // The port is known only once nginx has started, and the manifest built into the packages
    // carries this URL, so the server has to come before the builds.
    const std::string base = nginx.Url("/app");

    // Version 1.0.1 ships in the package; 1.0.2 changes one bundle and adds one.
    Dir().Write("src/bundles/data.ab/hello.txt", "hello from 1.0.1");
    Dir().Write("src/bundles/data.ab/lobby.txt", "lobby");
    Dir().Write("src/bundles/same.ab/keep.txt", "unchanged");
    Dir().Write("src/files/update.json", ManifestJson("1.1.3", "1.0.1", base));
    Dir().Write("src/package.json", R"({"bootScene": "Boot"})");  // a package must be able to start
    Dir().Write("src/scenes/Boot.scene.json", R"({"name": "Boot", "objects": []})");
    ASSERT_EQ(RunGamepack({"build", Dir().Path("src"), Dir().Path("pkg1"), "--res-ver", "1.0.1"}), 0);
    Dir().Write("src/bundles/data.ab/hello.txt", "hello from 1.0.2");
    Dir().Write("src/bundles/fresh.ab/new.txt", "a new bundle");
    // The source update.json still says 1.0.1; only --res-ver differs for this build, and the
    // installed manifest is expected to read 1.0.2 at the end.
    ASSERT_EQ(RunGamepack({"build", Dir().Path("src"), Dir().Path("pkg2"), "--res-ver", "1.0.2"}), 0);
    ASSERT_EQ(RunGamepack({"publish", Dir().Path("pkg2"), root + "/app", "--platform", "pc"}), 0);

    // The running game is given the older package while the server holds only the newer one, so
    // the screen has an update to find. This must be set before ShowScreen().
    engine::Paths::SetPackageDir(Dir().Path("pkg1"));
    int handOvers = 0;
    Ui().handOver = [&] { ++handOvers; };
    ShowScreen();
    ASSERT_TRUE(Pump([&] { return handOvers > 0; }, 60)) << Logs().Dump();

    FileVerInfo::Map target = FileVerInfo::Read(Dir().Path("pkg2/filelist.bytes"));
    ASSERT_EQ(target.size(), 4u);  // data, fresh, same and the manifest bundle
    // A file that is missing is hashed as empty bytes, so it shows up as a digest mismatch under
    // its name instead of ending the test.
    for (const FileVerInfo& e : target)
        EXPECT_EQ(Md5(Files::ReadAllBytes(Writable("AssetBundle/" + e.filename)).value_or(Bytes{})), e.hash) << e.filename;
    EXPECT_EQ(Files::ReadAllBytes(Writable("filelist.bytes")), Files::ReadAllBytes(Dir().Path("pkg2/filelist.bytes")));
    std::string parseError;
    auto local = host::UpdateInfo::Parse(Files::ReadAllText(Writable("update.json")).value_or(""), parseError);
    ASSERT_TRUE(local) << parseError;
    EXPECT_EQ(local->resVer, "1.0.2");
    EXPECT_FALSE(Files::DirectoryExists(Writable("temp")));
    EXPECT_TRUE(Logs().Contains("download : " + base + "/1.0.2/pc/AssetBundle/data.ab"));
    EXPECT_TRUE(Logs().Contains("download : " + base + "/1.0.2/pc/AssetBundle/fresh.ab"));
    // same.ab has the same content in both versions. The loop above still requires it in the
    // writable directory, so it has to get there without a download.
    EXPECT_FALSE(Logs().Contains("/AssetBundle/same.ab"));
    EXPECT_EQ(Logs().ErrorCount(), 0) << Logs().Dump();
}

// Takes two routes over HTTPS, a plain fetch and a download checked by digest and size. Both must
// fail while the certificate is unknown and work once it is configured as the CA.
TEST_F(UpdateNginxTest, SelfSignedCertificateIsRefusedUntilItsCaIsGiven) {
    NginxServer::Tls tls;
    if (!gh::test::MakeSelfSignedCert(Dir().MakeDir("tls"), tls)) GTEST_SKIP() << "openssl cannot make a certificate here";
    const std::string root = Dir().MakeDir("srv");
    const Bytes bundle = Content(100000, 3);
    Files::WriteAllTextAtomic(root + "/update.json", ManifestJson("1.1.3", "1.0.2", "x"));
    Files::WriteAllBytesAtomic(root + "/res/AssetBundle/a.ab", bundle);
    NginxServer nginx(root, tls);
    std::string error;
    ASSERT_TRUE(nginx.Start(error)) << error;

    // One plain fetch, pumped until its callback has run, because the callback writes to locals of
    // this lambda. An empty result means the download failed.
    auto fetch = [&] {
        std::optional<Bytes> got;
        bool done = false;
        HttpDownload::Download(nginx.Url("/update.json"), [&](std::optional<Bytes> b) {
            got = std::move(b);
            done = true;
        });
        EXPECT_TRUE(Pump([&] { return done; }));
        return got;
    };
    // No CA file has been set by this test yet, so the handshake is refused; that is reported as a
    // warning and an empty result.
    EXPECT_EQ(fetch(), std::nullopt);
    EXPECT_TRUE(Logs().Contains("下载失败：" + nginx.Url("/update.json"), engine::LogType::Warning));

    // The verified download keeps retrying while the certificate is refused.
    HttpDownload::Init();
    HttpDownload::SetDownloadUrl(nginx.Url("/res/AssetBundle"));
    std::optional<Bytes> got;
    HttpDownload::Download(
        "a.ab", Md5(bundle), static_cast<std::int64_t>(bundle.size()),
        [&](std::optional<std::string> path) { got = path ? engine::Files::ReadAllBytes(*path) : std::nullopt; },
        [](std::int64_t) {});
    // Waiting for a second logged failure, not just the first, shows that the download goes on
    // trying by itself.
    ASSERT_TRUE(Pump([&] { return Logs().CountContaining("download myRequestState.failed") >= 2; }));
    EXPECT_FALSE(got);

    // The certificate is its own issuer, so it serves as the CA file. The pending download is not
    // started again: one of its later attempts has to pick up the changed setting and deliver the
    // bundle.
    engine::Settings::Override(engine::Settings::CaFile, tls.certFile);
    ASSERT_TRUE(Pump([&] { return got.has_value(); }, 30)) << Logs().Dump();
    EXPECT_EQ(got, bundle);
    // The same fetch that was refused above now has to return the manifest byte for byte.
    auto manifest = fetch();
    ASSERT_TRUE(manifest);
    EXPECT_EQ(std::string(manifest->begin(), manifest->end()), ManifestJson("1.1.3", "1.0.2", "x"));
}

}  // namespace
