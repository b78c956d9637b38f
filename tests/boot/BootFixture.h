#pragma once
// BootFixture: a package and a writable directory in a TempDir, an engine on the virtual
// clock, the UI root "Canvas", and helpers that write the UI and character bundles the
// launcher and the dialogs load their templates from.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace engine {
class GameObject;
}

namespace host::test {

class BootFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes ui.ab with these templates, one on-demand bundle "<name lower-cased>.ab" per
    // character template (the character bundle is not open before the hot update), and the
    // manifest listing them, into the package's AssetBundle directory.
    void WriteBundles(const std::map<std::string, std::string>& uiTemplates,
                      const std::map<std::string, std::string>& charTemplates = {});
    // A dialog template: root with DialogBox, a "Content" label with `text`, "OkButton" and
    // (yesNo) "NoButton".
    static std::string DialogTemplate(const std::string& name, bool yesNo, const std::string& text = "template text");
    // The standard dialogs every package carries.
    static std::map<std::string, std::string> StandardDialogs();
    // Presses the dialog's button by object name under the dialog.
    static bool PressChild(engine::GameObject* dialog, const std::string& childName);

    // Runs frames until pred() holds or `realSeconds` of wall time passed: for waits on real
    // peers (loopback servers, curl), which the virtual clock does not measure.
    bool RunUntilReal(const std::function<bool()>& pred, double realSeconds = 20);

    engine::GameObject* canvas = nullptr;
    gh::test::LogCapture log;
    gh::test::TempDir tmp{"boot"};
    std::unique_ptr<engine::Engine> engine;
};

}  // namespace host::test
