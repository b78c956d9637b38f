/*
 * Turns an argument vector into one gamepack command and an exit code. RunCli declares the
 * subcommands with CLI11, binds their options to local variables, parses, and then runs the branch
 * of the subcommand that was given. The work is handed to PackageBuilder, Publisher, KeyGen,
 * DevServer or Inspector, and summaries go to `out`. Exceptions from them become a message on
 * `err` and code 1, while parse errors give 2. Serving blocks until a signal comes, so it has its
 * own function that handles the signal mask.
 */
#include "Cli.h"

#include <csignal>
#include <ostream>

#include <pthread.h>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "BuildError.h"
#include "DevServer.h"
#include "Publisher.h"
#include "Inspector.h"
#include "KeyGen.h"
#include "KnownTypes.h"
#include "PackageBuilder.h"
#include "Progress.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"

namespace gamepack {

namespace {

// Serves until SIGINT or SIGTERM. The signals are blocked before the server's threads start,
// so they inherit the mask and the signal is taken here by sigwait.
int Serve(const std::string& dir, const std::string& mount, int port, std::ostream& out, std::ostream& err) {
    // Checked before the signal mask is touched, so this return has nothing to restore.
    if (!engine::Files::DirectoryExists(dir)) {
        err << "gamepack: error: " << dir << ": not a directory\n";
        return 1;
    }
    sigset_t stopSignals, previous;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // The old mask is kept in `previous` because RunCli is also called from tests, whose process
    // goes on afterwards. A signal that arrives while the server is still starting stays pending,
    // and sigwait then takes it at once.
    pthread_sigmask(SIG_BLOCK, &stopSignals, &previous);
    int result = 0;
    {
        // The inner block destroys the server, and so joins its thread, before the old mask comes
        // back below.
        DevServer server(dir, mount);
        if (!server.Start(port)) {
            err << "gamepack: error: cannot listen on 127.0.0.1:" << port << "\n";
            result = 1;
        } else {
            // Port() is printed rather than `port`, which may be 0 for any free port. The flush
            // matters because the next step blocks for as long as the server runs.
            out << fmt::format("serving {} on http://127.0.0.1:{}{}\n", dir, server.Port(), mount) << std::flush;
            int sig = 0;
            sigwait(&stopSignals, &sig);
            server.Stop();
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return result;
}

// The source tree, as `gamepack build --help` shows it.
constexpr const char* kSourceTreeHelp = R"(The source tree SRC:
  package.json                {"bootScene": "Boot", "layers": {"8": "Hide", "9": "SkillUI"}}
                              bootScene: the scene gamehost starts (required).
                              layers: the package's layer table, names by layer number 0..31;
                              layers left out keep the built-in names (0 Default,
                              1 TransparentFX, 2 Ignore Raycast, 4 Water, 5 UI). Every layer
                              name in a template or scene must be in this table.
  scenes/<Name>.scene.json    built-in scenes
  bundles/<name>.ab/          one folder per bundle: Main.lua, Panel.prefab.json, icon.png,
                              click.wav, Share.rendertexture.json ({"width", "height",
                              "depth"}), ... and an optional bundle.json {"dependencies": [...]}
  files/                      copied to the package root (update.json, strings.json, ...)
When a scene carries Main, bundles/script.ab/ must hold the main script Main.lua.)";

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const CliOptions& cliOptions) {
    CLI::App app{"gamepack: builds game packages from a source tree and shows what package files hold", "gamepack"};
    // Exactly one subcommand must be given, so a bare `gamepack` is a parse error with code 2.
    app.require_subcommand(1);

    // CLI11 keeps references to these variables and fills them during parse, so they must live as
    // long as `app`.
    std::string src, outDir;
    std::string resVer, appVer;
    CLI::App* build = app.add_subcommand("build", "Build a package directory OUT from the source tree SRC");
    build->add_option("SRC", src, "source tree: package.json, scenes/, bundles/<name>.ab/, files/ (see below)")->required();
    build->add_option("OUT", outDir, "package directory to create or replace")->required();
    build->add_option("--res-ver", resVer, "resource version written to update.json (resVer)");
    build->add_option("--app-ver", appVer, "app version written to update.json (appVer)");
    std::string updateKey;
    build->add_option("--update-key", updateKey,
                      "public key PEM (gamepack keygen's OUT.pub): the package carries it and installs only updates "
                      "signed with its private half");
    build->footer(kSourceTreeHelp);

    std::string file, as = "auto";
    CLI::App* inspect = app.add_subcommand("inspect", "Show what a bundle, a file list or a LocalData file holds");
    inspect->add_option("FILE", file, "the file to describe")->required();
    // These are the four words ParseKind knows, so its result need not be looked at further down;
    // a word added here must be added there too.
    inspect->add_option("--as", as, "the file's kind: auto, bundle, filelist or localdata")
        ->check(CLI::IsMember({"auto", "bundle", "filelist", "localdata"}));

    // publish and serve both bind `serverDir`, which works because one run takes a single
    // subcommand.
    std::string package, serverDir, platform, mount = "/";
    int port = 8888;
    CLI::App* publish = app.add_subcommand("publish", "Lay out an update server directory DIR for the package's version");
    publish->add_option("PACKAGE", package, "a package directory built by gamepack build")->required();
    publish->add_option("DIR", serverDir, "update server directory: DIR/update.json, DIR/<resVer>/<platform>/")->required();
    publish->add_option("--platform", platform, "the platform folder")->required()->check(CLI::IsMember({"android", "ios", "pc"}));
    std::string signKey;
    publish->add_option("--sign-key", signKey,
                        "private key (gamepack keygen's OUT) that signs the release: update.json.sig, "
                        "filelist.sha256, filelist.bytes.sig");

    std::string keyOut;
    CLI::App* keygen = app.add_subcommand("keygen", "Make an Ed25519 key pair for signing releases: OUT and OUT.pub");
    keygen->add_option("OUT", keyOut, "the private key file to create (mode 0600); the public key goes to OUT.pub")
        ->required();

    CLI::App* serve = app.add_subcommand("serve", "Serve DIR over HTTP on 127.0.0.1 (byte ranges) until interrupted");
    serve->add_option("DIR", serverDir, "the directory to serve")->required();
    serve->add_option("--port", port, "TCP port on 127.0.0.1 (0: any free port)")->check(CLI::Range(0, 65535));
    serve->add_option("--mount", mount, "URL path under which DIR appears (default /)");

    const bool known = !args.empty() && (args[0] == "build" || args[0] == "inspect" || args[0] == "publish" ||
                                         args[0] == "serve" || args[0] == "keygen");
    // A mistyped command gets a message that lists the real ones instead of CLI11's own error.
    // `gamepack biuld src out` stops here with 2, while a first argument such as --help, or no
    // arguments at all, goes on to the parser.
    if (!args.empty() && !args[0].empty() && args[0][0] != '-' && !known) {
        err << "gamepack: unknown command '" << args[0]
            << "'; the commands are build, inspect, publish, serve and keygen (see --help)\n";
        return 2;
    }
    // CLI11 wants argv-style input; its parse of a vector expects the arguments reversed.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // CLI11 takes arguments from the back: {serve, DIR, --port, 0} is passed as {0, --port, DIR,
    // serve}. The two help exceptions derive from ParseError, so their handlers must stay ahead of
    // the general one.
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        out << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::ParseError& e) {
        // Some ParseError types stand for success and carry code 0; they must not be reported as
        // usage errors.
        if (e.get_exit_code() == 0) {
            out << app.help();
            return 0;
        }
        err << "gamepack: " << e.what() << "\n" << "Run with --help for usage.\n";
        return 2;
    }

    try {
        if (*build) {
            RegisterKnownTypes();
            BuildOptions options;
            // A version option left out stays nullopt, and the build then leaves the source's own
            // value in update.json alone.
            if (build->count("--res-ver")) options.resVer = resVer;
            if (build->count("--app-ver")) options.appVer = appVer;
            if (build->count("--update-key")) options.updateKey = updateKey;
            ProgressPrinter progress("building", "bundles", cliOptions.liveProgress, out);
            BuildSummary s = PackageBuilder::Build(src, outDir, options, progress.Fn());
            progress.Finish();
            out << fmt::format("built {}: {} bundles + manifest, {} assets, {} files, {} scenes\n", outDir,
                               s.bundles.size(), s.assetCount, s.fileCount, s.sceneCount);
            return 0;
        }
        if (*publish) {
            ProgressPrinter progress("publishing", "files", cliOptions.liveProgress, out);
            PublishSummary p = Publisher::Publish(package, serverDir, platform, progress.Fn(), signKey);
            progress.Finish();
            out << fmt::format("published {} for {}: {} files, {} bytes in {}{}\n", p.resVer, platform, p.fileCount,
                               p.byteCount, p.versionDir, p.isSigned ? ", signed" : "");
            return 0;
        }
        if (*keygen) {
            KeyPairFiles k = KeyGen::Write(keyOut);
            out << fmt::format("wrote {} (the private key: signs releases with publish --sign-key; keep it off every "
                               "package and out of version control) and {} (the public key: build --update-key)\n",
                               k.privateKey, k.publicKey);
            return 0;
        }
        if (*serve) return Serve(serverDir, mount, port, out, err);
        if (*inspect) {
            FileKind kind = FileKind::Auto;
            Inspector::ParseKind(as, kind);
            RegisterKnownTypes();
            // A damaged file is described on `out` and gives 1 without an exception; an unreadable
            // one throws and reaches the handlers below.
            return Inspector::Inspect(file, kind, out) ? 0 : 1;
        }
    } catch (const BuildError& e) {
        err << "gamepack: error: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        // Catches what the libraries throw, for example a filesystem_error from resolving OUT, so
        // the caller still gets an exit code.
        err << "gamepack: error: " << e.what() << "\n";
        return 1;
    }
    return 2;
}

}  // namespace gamepack
