/*
 * Gives each boot test a fresh environment and writes the asset bundles that dialogs and launcher
 * load from. Much of what it touches is process-wide (paths, preferences, screen, reachability,
 * ResMgr, Strings, the dialog hook), so SetUp and TearDown both reset it. Derived fixtures call
 * WriteBundles before anything opens the package, usually with StandardDialogs as a base.
 */
#include "boot/BootFixture.h"

#include <chrono>

#include <fmt/format.h>

#include "boot/BootTypes.h"
#include "boot/DialogBox.h"
#include "boot/Strings.h"
#include "engine/asset/AssetBundleManifest.h"
#include "engine/asset/BundleWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/net/Reachability.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Settings.h"
#include "engine/template/Template.h"
#include "engine/ui/Button.h"
#include "res/ResMgr.h"

namespace host::test {

// The directories are set before the preferences are opened and the engine is made. ResMgr,
// Strings and the dialog hook are cleared here as well as in TearDown, so leftovers of another
// test cannot leak in. The canvas comes last, once there is an engine.
void BootFixture::SetUp() {
    RegisterBootTypes();
    engine::Paths::SetPackageDir(tmp.MakeDir("pkg"));
    engine::Paths::SetWritableDir(tmp.MakeDir("rw"));
    engine::Prefs::Open(tmp.Path("rw/prefs.json"));
    engine::Screen::Reset();
    engine::Reachability::Reset();
    ResMgr::DestroyInstance();
    Strings::Inst.reset();
    DialogBox::onShow = nullptr;
    engine = std::make_unique<engine::Engine>();
    canvas = engine::GameObject::Create("Canvas", true);
}

// The hook goes first because tests store lambdas in it that capture the fixture or their own
// locals. ResMgr is destroyed while the engine still exists.
void BootFixture::TearDown() {
    DialogBox::onShow = nullptr;
    Strings::Inst.reset();
    ResMgr::DestroyInstance();
    engine.reset();
    engine::Prefs::Close();
    engine::Paths::Reset();
    engine::Reachability::Reset();
    engine::Screen::Reset();
}

// Returns void because ASSERT_TRUE needs that. A failed write marks the test as failed but ends
// only this function, and the caller goes on.
static void WriteOne(const std::string& path, const std::string& bundle, const std::map<std::string, std::string>& templates) {
    engine::BundleWriter w(bundle);
    for (const auto& [name, json] : templates) w.AddAsset(name, engine::Template::kAssetType, std::string_view(json));
    std::string error;
    ASSERT_TRUE(w.Write(path, error)) << error;
}

void BootFixture::WriteBundles(const std::map<std::string, std::string>& uiTemplates,
                               const std::map<std::string, std::string>& charTemplates) {
    // Bundle names are collected while the bundles are written, so the manifest can only be
    // written at the end.
    engine::AssetBundleManifest manifest;
    manifest.AddBundle("ui.ab");
    WriteOne(tmp.Path("pkg/AssetBundle/ui.ab"), "ui.ab", uiTemplates);
    for (const auto& [name, json] : charTemplates) {
        // The character "Zuvuve" goes into "zuvuve.ab", while the asset inside keeps its original
        // case.
        const std::string bundle = ResMgr::LowerAscii(name) + ".ab";
        manifest.AddBundle(bundle);
        WriteOne(tmp.Path("pkg/AssetBundle/" + bundle), bundle, {{name, json}});
    }
    std::string error;
    ASSERT_TRUE(engine::BundleWriter::ForManifest(manifest).Write(tmp.Path("pkg/AssetBundle/AssetBundle"), error)) << error;
}

// The template passes through fmt, so its literal braces are doubled. noRef and noChild are
// inserted as arguments and keep single braces. Each begins with a comma, so the JSON stays valid
// when they are empty. The name and text are inserted unescaped and must not contain quotes or
// backslashes.
std::string BootFixture::DialogTemplate(const std::string& name, bool yesNo, const std::string& text) {
    std::string noRef = yesNo ? R"(, "noBtn": {"path": "NoButton"})" : "";
    std::string noChild = yesNo ? R"(, {"name": "NoButton", "layer": "UI", "rectTransform": {}, "components": [{"type": "Button"}]})" : "";
    return fmt::format(R"({{
  "name": "{0}", "layer": "UI", "rectTransform": {{}},
  "components": [{{"type": "DialogBox", "okBtn": {{"path": "OkButton"}}, "content": {{"path": "Content"}}{1}}}],
  "children": [
    {{"name": "Content", "layer": "UI", "rectTransform": {{}}, "components": [{{"type": "Text", "text": "{2}"}}]}},
    {{"name": "OkButton", "layer": "UI", "rectTransform": {{}}, "components": [{{"type": "Button"}}]}}{3}
  ]
}})",
                       name, noRef, text, noChild);
}

std::map<std::string, std::string> BootFixture::StandardDialogs() {
    return {
        {"DialogBox", DialogTemplate("DialogBox", false)},
        {"DialogBoxYesNo", DialogTemplate("DialogBoxYesNo", true)},
        {"RepairDialogBox", DialogTemplate("RepairDialogBox", true, "repair?")},
        {"RepairDialogBox2", DialogTemplate("RepairDialogBox2", false, "restart")},
        {"NotReachableDialogBox", DialogTemplate("NotReachableDialogBox", false, "no network")},
    };
}

bool BootFixture::RunUntilReal(const std::function<bool()>& pred, double realSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    // The condition is tested before the clock, so one that already holds runs no frame, and one
    // met by the last frame still counts after the deadline.
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        engine->RunFrames(1);
    }
    return true;
}

// Returns false when the child is missing, when it has no Button, or when Press itself returns
// false.
bool BootFixture::PressChild(engine::GameObject* dialog, const std::string& childName) {
    engine::Transform* t = dialog->GetTransform()->Find(childName);
    if (!t) return false;
    auto* button = t->GetGameObject()->GetComponent<engine::Button>();
    return button && button->Press();
}

}  // namespace host::test
