#pragma once
// PackageBuilder: `gamepack build SRC OUT`. Turns a source tree (SourceTree.h) into a package
// directory:
//   AssetBundle/<name>.ab      one bundle per bundles/<name>.ab/ folder
//   AssetBundle/AssetBundle    the manifest bundle (asset "AssetBundleManifest")
//   filelist.bytes             every file of AssetBundle/ with its MD5 and size, sorted by name
//   <files/...>                copied; update.json gets resVer/appVer from the options
//   update-public.pem          with an update key (--update-key, a public key PEM): the key,
//                              and settings.json names it as "updatePublicKey", so the
//                              package installs only updates signed with its private half
//   scenes/<Name>.scene.json   the built-in scenes
//   package.json               the boot scene and the layer table, as in the sources
// Templates and scenes are checked against the component type registry (unknown types or
// fields fail the build naming file and field) and their layer names against the package's
// layer table; asset references are checked against the source tree, and references into
// other bundles add those bundles as dependencies. Every other asset is loaded once from the
// built bundles to prove it decodes. A package must be able to start: package.json names a
// boot scene that exists, and when a scene carries Main (which starts the scripts) there is a
// bundles/script.ab/ with the main script Main.lua. A private key never enters a package: a
// file of files/ holding one, or one given as the update key, fails the build.
//
// The package is built in a temporary directory beside OUT and renamed into place at the end,
// so a failed build leaves no OUT behind (and an existing OUT untouched). An existing OUT is
// replaced only when it looks like a package (it holds filelist.bytes or AssetBundle/) or is
// empty. OUT gets the mode a new directory gets under the umask. Identical sources give
// identical bytes.
//
// Needs the component types registered (RegisterKnownTypes) and uses the running Engine, or
// makes one for the build. The engine's layer table is the package's during the build and
// restored after it. Main thread only.
#include <optional>
#include <string>
#include <vector>

#include "Progress.h"

namespace gamepack {

struct BuildOptions {
    std::optional<std::string> resVer;
    std::optional<std::string> appVer;
    std::optional<std::string> updateKey = std::nullopt;  // path of the public key PEM the package carries
};

struct BuildSummary {
    std::vector<std::string> bundles;  // bundle file names in manifest order
    std::size_t assetCount = 0;
    std::size_t fileCount = 0;         // files copied from files/
    std::size_t sceneCount = 0;
};

class PackageBuilder {
public:
    // Throws BuildError. `progress` hears of each bundle compiled (count, bytes so far).
    static BuildSummary Build(const std::string& src, const std::string& out, const BuildOptions& options,
                              const ProgressFn& progress = {});
};

}  // namespace gamepack
