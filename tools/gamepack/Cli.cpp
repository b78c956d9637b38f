#include "Cli.h"

#include <ostream>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "BuildError.h"
#include "Inspector.h"
#include "KnownTypes.h"
#include "PackageBuilder.h"
#include "engine/platform/Log.h"

namespace gamepack {

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app{"gamepack: builds game packages from a source tree and shows what package files hold", "gamepack"};
    app.require_subcommand(1);

    std::string src, outDir;
    std::string resVer, appVer;
    CLI::App* build = app.add_subcommand("build", "Build a package directory OUT from the source tree SRC");
    build->add_option("SRC", src, "source tree: bundles/<name>.ab/, files/, scenes/, package.json")->required();
    build->add_option("OUT", outDir, "package directory to create or replace")->required();
    build->add_option("--res-ver", resVer, "resource version written to update.json (resVer)");
    build->add_option("--app-ver", appVer, "app version written to update.json (appVer)");

    std::string file, as = "auto";
    CLI::App* inspect = app.add_subcommand("inspect", "Show what a bundle, a file list or a LocalData file holds");
    inspect->add_option("FILE", file, "the file to describe")->required();
    inspect->add_option("--as", as, "the file's kind: auto, bundle, filelist or localdata")
        ->check(CLI::IsMember({"auto", "bundle", "filelist", "localdata"}));

    if (!args.empty() && !args[0].empty() && args[0][0] != '-' && args[0] != "build" && args[0] != "inspect") {
        err << "gamepack: unknown command '" << args[0] << "'; the commands are build and inspect (see --help)\n";
        return 2;
    }
    // CLI11 wants argv-style input; its parse of a vector expects the arguments reversed.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        out << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::ParseError& e) {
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
            if (build->count("--res-ver")) options.resVer = resVer;
            if (build->count("--app-ver")) options.appVer = appVer;
            BuildSummary s = PackageBuilder::Build(src, outDir, options);
            out << fmt::format("built {}: {} bundles + manifest, {} assets, {} files, {} scenes\n", outDir,
                               s.bundles.size(), s.assetCount, s.fileCount, s.sceneCount);
            return 0;
        }
        if (*inspect) {
            FileKind kind = FileKind::Auto;
            Inspector::ParseKind(as, kind);
            RegisterKnownTypes();
            return Inspector::Inspect(file, kind, out) ? 0 : 1;
        }
    } catch (const BuildError& e) {
        err << "gamepack: error: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        err << "gamepack: error: " << e.what() << "\n";
        return 1;
    }
    return 2;
}

}  // namespace gamepack
