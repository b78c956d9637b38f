// Signed updates end to end: releases made with gamepack (keygen, build --update-key,
// publish --sign-key), served by a loopback server and by nginx, installed by the update
// screen, whose hand-over starts the scripts of the set on disk. Every answer an attacker
// could give (a rewritten bundle and list, a replayed list, another key's or platform's
// signature, a missing or truncated signature, an old release) is refused: the writable
// directory stays as it was and the scripts installed before run.
#include "update/UpdateVerifier.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <fmt/format.h>

#include "support/NginxServer.h"
#include "SignedReleases.h"
#include "UpdateTestSupport.h"
#include "boot/LaunchUpdateUi.h"
#include "engine/platform/Files.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Settings.h"
#include "res/ResMgr.h"
#include "script/LuaMgr.h"
#include "update/Digest.h"
#include "update/UpdateSigning.h"

using engine::Files;
using engine::LogType;
using engine::Settings;
using host::FileVerInfo;
using host::UpdateVerifier;
using gh::test::NginxServer;
using namespace updtest;
namespace fs = std::filesystem;

namespace {

// Start() looks for the log line "scripts of <version>" of each of these, so a release with a new
// version has to be added here.
const std::vector<std::string> kVersions = {"1.0.1", "1.0.2", "1.0.3"};

// A start of the app against a server directory of signed releases: update screen, then the
// launcher's own hand-over (resources, then the scripts of the set on disk).
class SignedUpdateFixture : public UpdateFixture {
protected:
    // Runs before the base class destructor, so the script manager is gone by the time the engine
    // is destroyed.
    ~SignedUpdateFixture() { host::LuaMgr::DestroyInstance(); }

    // Builds the releases for baseUrl and puts the app on the 1.0.1 package with its settings.
    void MakeReleases(const std::string& baseUrl) {
        base = baseUrl;
        fs::create_directories(Dir().Path("srv"));
        // The releases are built for this URL, port included, so the server has to be listening
        // before this call.
        releases = SignedReleases::Make(Dir().Path("work"), baseUrl);
        engine::Paths::SetPackageDir(releases.pkg101);
        ASSERT_TRUE(Settings::Load(releases.pkg101 + "/settings.json"));
        // The package itself must carry the key setting; otherwise the tests would run with
        // unsigned updates.
        ASSERT_EQ(Settings::GetString(UpdateVerifier::PublicKeySetting), "update-public.pem");
        // Counts the hand-over, then does the launcher's real one, so the scripts that run are
        // those a device would load.
        Ui().handOver = [this] {
            ++handOvers;
            host::LaunchUpdateUi().HandOver();
        };
    }

    // The directory the server serves at "/app".
    std::string Served() { return Dir().Path("srv/app"); }
    // Hands the served directory to a server that does not read it live.
    virtual void Serve() { loopback.ServeDirectory(Dir().Path("srv")); }

    // A fresh start of the app with its update screen shown, the log cleared.
    void Launch() {
        // The script and resource managers are singletons that would survive the engine, so a new
        // start of the app has to drop them too. The log is cleared after the restart, which keeps
        // messages from the old engine's shutdown out of the checks.
        host::LuaMgr::DestroyInstance();
        host::ResMgr::DestroyInstance();
        RestartEngine();
        Logs().Clear();
        handOvers = 0;
        ShowScreen();
    }
    // One start of the app: the version whose scripts ran, or "" when none did.
    std::string Start() {
        // Works from the log alone: the first version in kVersions whose script line is there
        // counts as the one that ran.
        Launch();
        auto ran = [&] {
            for (const std::string& v : kVersions)
                if (Logs().Contains("scripts of " + v)) return v;
            return std::string();
        };
        // The result is not needed: after a timeout or a quit request without scripts, ran()
        // returns the empty string and the caller's comparison fails.
        Pump([&] { return !ran().empty() || Engine().IsQuitRequested(); }, 30);
        return ran();
    }

    // The writable directory once 1.0.1 is installed from the package (nothing on the server).
    DirSnapshot Installed101() {
        // With nothing under "/app" the start finds no manifest and falls back to the scripts of
        // the package. remove_all accepts a directory that does not exist.
        fs::remove_all(Served());
        Serve();
        EXPECT_EQ(Start(), "1.0.1") << Logs().Dump();
        return SnapshotOf(WritableDir());
    }

    FaultServer loopback;
    std::string base;
    SignedReleases releases;
    // Hand-overs since the latest Launch(), which sets it back to zero.
    int handOvers = 0;
};

enum class ServerKind { Loopback, Nginx };

// Each TEST_P below runs once per server kind, with a fixture, directories and releases of its
// own.
class SignedUpdateTest : public ::testing::TestWithParam<ServerKind>, public SignedUpdateFixture {
protected:
    void SetUp() override {
        fs::create_directories(Dir().Path("srv"));  // nginx's root, there before it starts
        if (GetParam() == ServerKind::Loopback) {
            MakeReleases(loopback.Url("/app"));
            // Leaves nginx null, which is how Serve() knows that the loopback server needs a new
            // copy of the files.
            return;
        }
        // A skip in SetUp also skips the test body, so no test meets a fixture without releases.
        if (!NginxServer::Available()) GTEST_SKIP() << "nginx is not installed (scripts/install-deps.sh installs it)";
        nginx = std::make_unique<NginxServer>(Dir().Path("srv"));
        std::string error;
        ASSERT_TRUE(nginx->Start(error)) << error;
        MakeReleases(nginx->Url("/app"));
    }
    void Serve() override {
        if (!nginx) SignedUpdateFixture::Serve();  // nginx reads the directory itself
    }

    std::unique_ptr<NginxServer> nginx;
};

// The lambda names the instances, so a failure reads ".../Nginx" instead of ".../1".
INSTANTIATE_TEST_SUITE_P(Servers, SignedUpdateTest, ::testing::Values(ServerKind::Loopback, ServerKind::Nginx),
                         [](const auto& info) { return info.param == ServerKind::Loopback ? "Loopback" : "Nginx"; });

// The device starts with an empty writable directory and the 1.0.1 package, so this covers the
// whole path from the check to the running scripts.
TEST_P(SignedUpdateTest, ASignedReleaseInstallsAndItsScriptsRun) {
    releases.RestorePristine(Served());
    Serve();
    ASSERT_EQ(Start(), "1.0.2") << Logs().Dump();
    EXPECT_EQ(handOvers, 1);
    // The expected list comes from the built 1.0.2 package, not from the served copy, so the
    // device is compared with what was released.
    const FileVerInfo::Map target = FileVerInfo::Read(releases.pkg102 + "/filelist.bytes");
    for (const FileVerInfo& e : target)
        EXPECT_EQ(Files::ReadAllBytes(Writable("AssetBundle/" + e.filename)),
                  Files::ReadAllBytes(releases.pkg102 + "/AssetBundle/" + e.filename))
            << e.filename;
    EXPECT_EQ(Files::ReadAllBytes(Writable("filelist.bytes")), Files::ReadAllBytes(releases.pkg102 + "/filelist.bytes"));
    // value_or turns a missing file into a failed expectation instead of an exception.
    EXPECT_NE(Files::ReadAllText(Writable("update.json")).value_or("").find("\"resVer\":\"1.0.2\""), std::string::npos);
    EXPECT_TRUE(Logs().Contains("Updates are verified with the update public key (the package file update-public.pem)"));
    EXPECT_TRUE(Logs().Contains(fmt::format("The server manifest {}/update.json is signed by the update key", base)));
    EXPECT_TRUE(Logs().Contains(
        fmt::format("The server file list {}/1.0.2/pc/filelist.bytes and its digest table are signed", base)));
    // The two bundles show that the update is a difference: fresh.ab is fetched, while same.ab
    // must not appear in the log under that path at all.
    EXPECT_TRUE(Logs().Contains("download : " + base + "/1.0.2/pc/AssetBundle/fresh.ab"));
    EXPECT_FALSE(Logs().Contains("/AssetBundle/same.ab"));
    EXPECT_FALSE(Logs().Contains("Updates are not signed"));
}

// What an attacker answering for the server can do, and the error each answer must give.
struct TamperCase {
    const char* name;
    const char* installed;  // the version on the device before the start
    // Edits a freshly restored server tree; srv is the directory served at "/app".
    std::function<void(const std::string& srv, const SignedReleases& r)> tamper;
    // The value "rollback" stands apart: the test then expects a message of its own and leaves
    // reason unused.
    const char* refused;  // "manifest" or the version directory whose file list is refused
    const char* reason;
};

// Puts the data.ab of 1.0.3, a well-formed bundle, into the 1.0.2 release and enters its true MD5
// and size in the list. The list is then consistent with the bundle, and the signature files stay
// as they were, so the signature is what gives the change away. With alsoDigestTable the SHA-256
// entry is made to fit as well.
void ReplaceDataBundle(const std::string& srv, const SignedReleases& r, bool alsoDigestTable) {
    const std::string dir = srv + "/1.0.2/pc";
    const Bytes evil = Files::ReadAllBytes(r.pkg103 + "/AssetBundle/data.ab").value();
    ASSERT_TRUE(Files::WriteAllBytesAtomic(dir + "/AssetBundle/data.ab", evil));
    const FileVerInfo changed{"data.ab", Md5(evil), static_cast<std::int32_t>(evil.size())};
    FileVerInfo::Map list = FileVerInfo::Read(dir + "/filelist.bytes");
    list.Set(changed);
    FileVerInfo::Write(dir + "/filelist.bytes", list);
    if (!alsoDigestTable) return;
    FileVerInfo::Map table = FileVerInfo::Read(dir + "/filelist.sha256");
    table.Set({"data.ab", host::Digest::Hex(host::Digest::Kind::Sha256, evil), changed.size});
    FileVerInfo::Write(dir + "/filelist.sha256", table);
}

void Truncate(const std::string& path) {
    const std::string text = Files::ReadAllText(path).value();
    // A signature of 88 characters and a newline shrinks to 44 characters, or 33 bytes. That is
    // why the cases expect "malformed" and not "does not match".
    ASSERT_TRUE(Files::WriteAllTextAtomic(path, text.substr(0, text.size() / 2)));
}

const TamperCase kTamperCases[] = {
    {"a bundle rewritten together with its MD5 entry", "1.0.1",
     [](const std::string& srv, const SignedReleases& r) { ReplaceDataBundle(srv, r, false); }, "1.0.2",
     "filelist.bytes.sig does not match"},
    {"a bundle rewritten with its MD5 and SHA-256 entries", "1.0.1",
     [](const std::string& srv, const SignedReleases& r) { ReplaceDataBundle(srv, r, true); }, "1.0.2",
     "filelist.bytes.sig does not match"},
    {"the 1.0.2 list and signature replayed as 1.0.3", "1.0.1",
     [](const std::string& srv, const SignedReleases& r) {
         // Publishing 1.0.3 first gives a properly signed manifest that offers 1.0.3. The genuine
         // 1.0.2 directory then takes the place of its files, so the refusal depends on the
         // version being part of the signed message.
         SignedReleases::Publish(r.pkg103, srv, "pc", r.releaseKey);
         // Cleared before the copy, so that no file of the real 1.0.3 is left among those of
         // 1.0.2.
         fs::remove_all(srv + "/1.0.3/pc");
         fs::copy(r.pristine + "/1.0.2/pc", srv + "/1.0.3/pc", fs::copy_options::recursive);
     },
     "1.0.3", "filelist.bytes.sig does not match"},
    {"the other platform's list signature", "1.0.1",
     [](const std::string& srv, const SignedReleases&) {
         // Just the signature moves; the list and the table remain those of pc. The platform is
         // part of the signed message, so a signature made for android cannot fit.
         fs::copy_file(srv + "/1.0.2/android/filelist.bytes.sig", srv + "/1.0.2/pc/filelist.bytes.sig",
                       fs::copy_options::overwrite_existing);
     },
     "1.0.2", "filelist.bytes.sig does not match"},
    {"a release signed by another key", "1.0.1",
     [](const std::string& srv, const SignedReleases& r) { SignedReleases::Publish(r.pkg102, srv, "pc", r.otherKey); },
     "manifest", "update.json.sig does not match"},
    {"a truncated manifest signature", "1.0.1",
     [](const std::string& srv, const SignedReleases&) { Truncate(srv + "/update.json.sig"); }, "manifest",
     "update.json.sig is malformed"},
    {"a truncated list signature", "1.0.1",
     [](const std::string& srv, const SignedReleases&) { Truncate(srv + "/1.0.2/pc/filelist.bytes.sig"); }, "1.0.2",
     "filelist.bytes.sig is malformed"},
    {"no manifest signature", "1.0.1",
     [](const std::string& srv, const SignedReleases&) { fs::remove(srv + "/update.json.sig"); }, "manifest",
     "update.json.sig is missing"},
    {"no list signature", "1.0.1",
     [](const std::string& srv, const SignedReleases&) { fs::remove(srv + "/1.0.2/pc/filelist.bytes.sig"); }, "1.0.2",
     "filelist.bytes.sig is missing"},
    {"no digest table", "1.0.1",
     [](const std::string& srv, const SignedReleases&) { fs::remove(srv + "/1.0.2/pc/filelist.sha256"); }, "1.0.2",
     "filelist.sha256 is missing"},
    {"a rollback to 1.0.1, signed", "1.0.2",
     [](const std::string& srv, const SignedReleases& r) { SignedReleases::Publish(r.pkg101, srv, "pc", r.releaseKey); },
     "rollback", ""},
};

TEST_P(SignedUpdateTest, EveryTamperedAnswerIsRefusedAndTheInstalledScriptsRun) {
    std::map<std::string, DirSnapshot> installed;
    // This has to come first: it starts from the empty writable directory, and the 1.0.2 update
    // below installs on top of its result. The two snapshots then serve as starting points, so the
    // cases do not depend on each other's order.
    installed["1.0.1"] = Installed101();
    releases.RestorePristine(Served());
    Serve();
    ASSERT_EQ(Start(), "1.0.2") << Logs().Dump();
    installed["1.0.2"] = SnapshotOf(WritableDir());

    for (const TamperCase& c : kTamperCases) {
        SCOPED_TRACE(c.name);
        releases.RestorePristine(Served());
        // Tampering comes before Serve() because the loopback server takes a copy; a later edit
        // would not reach the device.
        c.tamper(Served(), releases);
        Serve();
        RestoreSnapshot(WritableDir(), installed.at(c.installed));
        EXPECT_EQ(Start(), c.installed) << Logs().Dump();
        // A refused update must not keep the user out: the screen still hands over, once, to the
        // scripts already installed.
        EXPECT_EQ(handOvers, 1);
        std::string expected;
        // Wrapped in a string_view because == on two char pointers would compare addresses, not
        // text.
        if (std::string_view(c.refused) == "manifest")
            expected = fmt::format("The server manifest {}/update.json is refused: {}", base, c.reason);
        else if (std::string_view(c.refused) == "rollback")
            expected = fmt::format("The server manifest {}/update.json offers resource version 1.0.1, older than the "
                                   "installed 1.0.2: a rollback is refused",
                                   base);
        else
            expected = fmt::format("The server file list {}/{}/pc/filelist.bytes is refused: {}", base, c.refused, c.reason);
        EXPECT_TRUE(Logs().Contains(expected, LogType::Error)) << expected << "\n" << Logs().Dump();
        // The refusal has to come before the first bundle is requested, not after a download.
        EXPECT_FALSE(Logs().Contains("download : ")) << Logs().Dump();
        // Compares the whole writable directory, so a stray temporary file or a half-written list
        // fails the case too.
        EXPECT_EQ(Differences(installed.at(c.installed), SnapshotOf(WritableDir())), "");
    }
}

// The rest runs against the loopback server only.
class UpdateVerifierTest : public ::testing::Test, public SignedUpdateFixture {
protected:
    // The loopback server is a member of the fixture and already running here, so its port is
    // known when the releases are built.
    void SetUp() override { MakeReleases(loopback.Url("/app")); }
};

// A key that is set but unusable must not count as no key: the device then refuses updates instead
// of installing them unverified. The one accepted case shows that the same server content does
// install when the key text is right.
TEST_F(UpdateVerifierTest, AKeySettingThatCannotBeUsedRefusesEveryUpdate) {
    const std::string privatePem = Files::ReadAllText(releases.releaseKey).value();
    const std::string publicPem = Files::ReadAllText(releases.releaseKey + ".pub").value();
    struct Case {
        const char* name;
        std::string value;
        std::string scripts;  // the version that runs after the start
        std::string log;      // what the log must say
    };
    const Case cases[] = {
        {"PEM text in the setting", publicPem, "1.0.2",
         "Updates are verified with the update public key (the PEM text of the setting)"},
        {"a file the package does not have", "missing.pem", "1.0.1",
         "the update public key (the package file missing.pem) cannot be read"},
        {"a path out of the package", "../keys/release.key.pub", "1.0.1",
         "the update public key \"../keys/release.key.pub\" is neither PEM text nor a file of the package"},
        {"the private key", privatePem, "1.0.1", "it is a private key; only the public key belongs here"},
        {"PEM text that holds no key", "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n", "1.0.1",
         "the PEM key cannot be read"},
        {"another kind of key",
         "-----BEGIN PUBLIC KEY-----\nMFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEhrZIjYiilxYxBUgf6jyCmoIbexVs\n"
         "WJOsrYDS4WOtFMY7FrZaFTA4fFNMiFkydv51OZG25mQA+YCw7MszIuPIKg==\n-----END PUBLIC KEY-----\n",
         "1.0.1", "the key is not an Ed25519 key"},
    };
    const DirSnapshot before = Installed101();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        releases.RestorePristine(Served());
        Serve();
        RestoreSnapshot(WritableDir(), before);
        // The override stays in force across the engine restart inside Start(), which does not
        // touch the settings; the next case replaces it.
        Settings::Override(UpdateVerifier::PublicKeySetting, c.value);
        EXPECT_EQ(Start(), c.scripts) << Logs().Dump();
        EXPECT_TRUE(Logs().Contains(c.log)) << c.log << "\n" << Logs().Dump();
        // The case that installs 1.0.2 ends here, since the checks below are about refusals.
        if (c.scripts != "1.0.1") continue;
        EXPECT_TRUE(Logs().Contains("no update is installed until it can", LogType::Error));
        EXPECT_TRUE(Logs().Contains(fmt::format("The server manifest {}/update.json is refused: ", base), LogType::Error));
        EXPECT_EQ(Differences(before, SnapshotOf(WritableDir())), "");
        // The piece starts 40 characters in, past the BEGIN line, so a match would mean key text
        // and not just the header.
        EXPECT_FALSE(Logs().Contains(privatePem.substr(40, 20))) << "the private key reached the log";
    }
}

TEST_F(UpdateVerifierTest, WithoutTheSettingUpdatesInstallAsTheyCameAndSayOnceTheyAreNotSigned) {
    Settings::Override(UpdateVerifier::PublicKeySetting, "");
    releases.RestorePristine(Served());
    // The bundle and its MD5 entry agree, so the altered release looks consistent to a device that
    // checks no signature.
    ReplaceDataBundle(Served(), releases, false);  // an unsigned device cannot tell
    // With this file gone, the start also shows that an unsigned device does not ask for it; the
    // last check wants its name absent from the log.
    Files::Delete(Served() + "/update.json.sig");
    Serve();
    EXPECT_EQ(Start(), "1.0.2") << Logs().Dump();
    // Having the 1.0.3 bytes on disk proves that the replaced bundle was really taken.
    EXPECT_EQ(Files::ReadAllBytes(Writable("AssetBundle/data.ab")), Files::ReadAllBytes(releases.pkg103 + "/AssetBundle/data.ab"));
    // Launch() clears the log, so this counts one start: the warning comes once, not once per
    // file.
    EXPECT_EQ(Logs().CountContaining("Updates are not signed (the build setting updatePublicKey is not set)"), 1);
    EXPECT_TRUE(Logs().Contains("Updates are not signed", LogType::Warning));
    EXPECT_FALSE(Logs().Contains("update.json.sig"));
}

TEST_F(UpdateVerifierTest, ABundleChangedAloneNeverPassesItsSha256) {
    const DirSnapshot before = Installed101();
    releases.RestorePristine(Served());
    const Bytes evil = Files::ReadAllBytes(releases.pkg103 + "/AssetBundle/data.ab").value();
    // The list, the digest table and their signatures stay genuine, so those checks pass and the
    // failure has to come from the downloaded bundle itself.
    ASSERT_TRUE(Files::WriteAllBytesAtomic(Served() + "/1.0.2/pc/AssetBundle/data.ab", evil));
    Serve();
    // Launch() and not Start(), because no scripts will run and Start() would wait out its 30
    // seconds.
    Launch();
    // Tried again and again, never taken: the list's MD5 plays no part.
    ASSERT_TRUE(Pump([&] { return Logs().CountContaining("/temp/data.ab sha256 error") >= 2; }, 30)) << Logs().Dump();
    // Unlike a refused manifest, a bad bundle leaves the screen retrying, so there is no hand-over
    // yet.
    EXPECT_EQ(handOvers, 0);
    EXPECT_FALSE(Logs().Contains("md5 error"));
    DirSnapshot now = SnapshotOf(WritableDir());
    // What lies under temp/ depends on the moment the pump stopped, so it is left out; everything
    // else must equal the state before.
    std::erase_if(now, [](const auto& f) { return f.first.rfind("temp/", 0) == 0; });  // downloads in progress
    EXPECT_EQ(Differences(before, now), "");
}

TEST(UpdateVerifierSettingsTest, PrecompiledScriptsOnlyWithSignedUpdatesAndTheirSetting) {
    // This test has no fixture, so it captures the log itself. It touches settings alone: no
    // engine, server or key file takes part.
    gh::test::LogCapture logs;
    struct Case {
        const char* key;
        const char* allow;
        bool allowed;
    };
    // Permission takes both a key setting and the exact text "true"; "1" does not count.
    const Case cases[] = {
        {"", "", false}, {"", "true", false}, {"update-public.pem", "", false},
        {"update-public.pem", "false", false}, {"update-public.pem", "1", false}, {"update-public.pem", "true", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("key \"{}\", allow \"{}\"", c.key, c.allow));
        // Each case starts from empty settings, so no override carries over from the one before.
        Settings::Reset();
        Settings::Override(UpdateVerifier::PublicKeySetting, c.key);
        Settings::Override(UpdateVerifier::PrecompiledScriptsSetting, c.allow);
        EXPECT_EQ(UpdateVerifier::PrecompiledScriptsAllowed(), c.allowed);
    }
    // The capture spans the whole loop. The one case that asks for precompiled scripts without a
    // key gives the message; the cases that do not ask stay silent.
    EXPECT_EQ(logs.CountContaining("The setting allowPrecompiledScripts is ignored: updates are not signed"), 1);
    // Settings are process-wide, so the overrides would otherwise reach the tests that run later.
    Settings::Reset();
}

}  // namespace
