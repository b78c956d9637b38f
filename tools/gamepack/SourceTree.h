#pragma once
// SourceTree: what a gamepack source directory holds, found and checked before anything is
// built. Layout:
//   bundles/<name>.ab/   one folder per bundle (lower-case name); files inside are assets by
//                        extension (AssetKind), plus an optional bundle.json {"dependencies"}
//   files/               copied to the package root (update.json, strings.json, ...)
//   scenes/<Name>.scene.json   built-in scenes
//   package.json         {"bootScene": "Boot", "layers": {"8": "Hide", "9": "SkillUI"}}
// "layers" is the package's layer table: names by layer number (0..31); slots it leaves out
// keep the engine's built-in names (engine/core/Layers.h). Every list is sorted, so builds do
// not depend on directory order. Scan throws BuildError.
#include <string>
#include <vector>

#include "engine/core/Layers.h"

namespace gamepack {

struct SourceAsset {
    std::string name;      // asset name inside the bundle
    std::string type;      // asset type ("text", "template", ...)
    std::string path;      // full path of the file
    std::string display;   // "bundles/ui.ab/Panel.prefab.json", for messages
};

struct SourceBundle {
    std::string name;  // "ui.ab"
    std::string dir;
    std::vector<SourceAsset> assets;            // sorted by display path
    std::vector<std::string> declaredDependencies;  // from bundle.json, in its order
};

struct SourceFile {
    std::string relative;  // path below files/ (and below the package root)
    std::string path;
};

struct SourceScene {
    std::string name;  // "Boot"
    std::string path;
    std::string display;
};

struct SourceTree {
    std::string root;
    std::vector<SourceBundle> bundles;
    std::vector<SourceFile> files;
    std::vector<SourceScene> scenes;
    bool hasPackageJson = false;
    std::string bootScene;  // "" when package.json names none
    engine::Layers::Table layers = engine::Layers::Defaults();  // with package.json's "layers" laid over

    static SourceTree Scan(const std::string& root);
    const SourceBundle* FindBundle(const std::string& name) const;
};

// The asset type and name a bundle file stands for; false for files that are no asset.
// "Main.lua" -> text "Main"; "Panel.prefab.json" -> template "Panel"; "icon.png" -> texture;
// "Share.rendertexture.json" -> rendertexture "Share" ({"width", "height", "depth"}).
bool ClassifyAsset(const std::string& fileName, std::string& type, std::string& name);

}  // namespace gamepack
