// gamehost on the demo package signed the way a game team would sign it: a key pair from
// gamepack keygen, the package built with the public key (--update-key), each release
// published with the private key (--sign-key). The signed release installs and its scripts
// run; a replayed file list, a missing signature and a rollback are refused at start-up, the
// installed resources stay as they were and the scripts installed before run.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "KeyGen.h"
#include "PackageBuilder.h"
#include "Publisher.h"
#include "boot/AllTypes.h"
#include "engine/platform/Files.h"
#include "integration/StartUpSupport.h"
#include "support/TempDir.h"

namespace gh::test {
namespace {

namespace fs = std::filesystem;
using engine::Files;

const std::string kGreeting = "greetings from the lobby of resource version ";

// What the update owns in the writable directory, by relative path: everything but the files
// the game itself writes as it runs (its saves, preferences, share picture, device id, lock).
std::map<std::string, std::vector<std::uint8_t>> UpdateState(const std::string& data) {
    static const std::vector<std::string> kGameOwn = {"LocalData/", "prefs.json", "share.png", "device_id",
                                                      "gamehost.lock"};
    std::map<std::string, std::vector<std::uint8_t>> state;
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        if (!entry.is_regular_file()) continue;
        const std::string rel = fs::relative(entry.path(), data).generic_string();
        bool own = false;
        for (const std::string& g : kGameOwn) own = own || rel.rfind(g, 0) == 0;
        if (!own) state[rel] = Files::ReadAllBytes(entry.path().string()).value_or(std::vector<std::uint8_t>{});
    }
    return state;
}

class SignedUpdate : public ::testing::Test {
protected:
    std::string Data() const { return tmp.Path("data"); }
    std::string Served() const { return tmp.Path("server"); }

    // Builds the demo at `version` (1.0.2 and later with the update overlay) into root/package-<version>.
    std::string Build(const std::string& version, const std::string& baseUrl, bool withKey) {
        std::vector<std::string> overlays;
        if (version != "1.0.1") overlays.push_back(std::string(GH_SOURCE_DIR) + "/examples/demo/update-1.0.2");
        const std::string src = DemoSources(tmp.path(), "src-" + version, baseUrl, overlays);
        gamepack::BuildOptions options;
        options.resVer = version;
        if (withKey) options.updateKey = keys.publicKey;
        const std::string out = tmp.Path("package-" + version);
        gamepack::PackageBuilder::Build(src, out, options);
        return out;
    }
    void Publish(const std::string& package) { gamepack::Publisher::Publish(package, Served(), "pc", {}, keys.privateKey); }

    // One start of gamehost on the 1.0.1 package: its output, with the exit code checked.
    std::string Run() {
        HostProcess host(HostProcess::Args(package, Data()));
        EXPECT_EQ(host.Wait(), 0) << host.Output();
        return host.Output();
    }

    TempDir tmp{"signed-update"};
    gamepack::KeyPairFiles keys;
    std::string package;
};

TEST_F(SignedUpdate, TheSignedReleaseInstallsAndTamperedAnswersLeaveTheInstalledScriptsRunning) {
    host::RegisterAllTypes();
    fs::create_directories(Served());
    HoldingServer server(Served());
    const std::string base = server.BaseUrl();
    keys = gamepack::KeyGen::Write(tmp.Path("keys/demo.key"));
    package = Build("1.0.1", base, true);
    const std::string v102 = Build("1.0.2", base, false), v103 = Build("1.0.3", base, false);

    // The package carries the public key and names it; no private key is anywhere in it.
    const nlohmann::json settings = nlohmann::json::parse(Files::ReadAllText(package + "/settings.json").value());
    EXPECT_EQ(settings.value("updatePublicKey", ""), "update-public.pem");
    EXPECT_EQ(Files::ReadAllText(package + "/update-public.pem"), Files::ReadAllText(keys.publicKey));
    for (const auto& entry : fs::recursive_directory_iterator(package)) {
        const std::string text = Files::ReadAllText(entry.path().string()).value_or("");
        EXPECT_EQ(text.find("PRIVATE KEY"), std::string::npos) << entry.path();
    }

    // A device on 1.0.1: installed from the package while the server has nothing.
    std::string out = Run();
    ASSERT_NE(out.find(kGreeting + "1.0.1"), std::string::npos) << out;
    const auto installed101 = UpdateState(Data());

    struct Refused {
        const char* what;
        std::function<void()> tamper;
        std::string error;
    };
    const Refused at101[] = {
        {"the 1.0.2 list and signature replayed as 1.0.3",
         [&] {
             Publish(v102);
             Publish(v103);
             fs::remove_all(Served() + "/1.0.3/pc");
             fs::copy(Served() + "/1.0.2/pc", Served() + "/1.0.3/pc", fs::copy_options::recursive);
         },
         "The server file list " + base + "/1.0.3/pc/filelist.bytes is refused: filelist.bytes.sig does not match"},
        {"no manifest signature",
         [&] {
             Publish(v102);
             fs::remove(Served() + "/update.json.sig");
         },
         "The server manifest " + base + "/update.json is refused: update.json.sig is missing"},
    };
    for (const Refused& c : at101) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Served());
        fs::create_directories(Served());
        c.tamper();
        out = Run();
        EXPECT_NE(out.find(c.error), std::string::npos) << out;
        EXPECT_NE(out.find(kGreeting + "1.0.1"), std::string::npos) << out;
        EXPECT_EQ(UpdateState(Data()), installed101);
    }

    // The signed release installs, checked all the way.
    fs::remove_all(Served());
    Publish(v102);
    out = Run();
    EXPECT_NE(out.find(kGreeting + "1.0.2"), std::string::npos) << out;
    EXPECT_NE(out.find("Updates are verified with the update public key (the package file update-public.pem)"),
              std::string::npos);
    EXPECT_NE(out.find("The server manifest " + base + "/update.json is signed by the update key"), std::string::npos);
    EXPECT_NE(out.find("The server file list " + base + "/1.0.2/pc/filelist.bytes and its digest table are signed"),
              std::string::npos);
    const auto installed102 = UpdateState(Data());
    EXPECT_TRUE(installed102.contains("AssetBundle/news.ab"));

    // An old release, signed, offered again: a rollback.
    Publish(package);
    out = Run();
    EXPECT_NE(out.find("offers resource version 1.0.1, older than the installed 1.0.2: a rollback is refused"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(kGreeting + "1.0.2"), std::string::npos) << out;
    EXPECT_EQ(UpdateState(Data()), installed102);
}

}  // namespace
}  // namespace gh::test
