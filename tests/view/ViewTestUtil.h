#pragma once
// Shared fixture of the presentation tests: an Engine on the virtual clock whose frame (1/32 s)
// is exact in binary, so per-frame values can be compared exactly; a log capture; the layers
// "Hide" and "SkillUI"; and the shader globals the colour effects read from ResMgr (property
// ids and the shared shaders). StartResources opens a real ResMgr on a package of bundles
// written for the test, which sets those globals from its "shader.ab".
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/asset/Shader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "res/ResMgr.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace viewtest {

engine::EngineOptions Options();

struct BundleAsset {
    std::string name;
    std::string type;  // an asset type ("shader", "texture", "template", ...)
    std::string bytes;
};
using Bundles = std::map<std::string, std::vector<BundleAsset>>;

class ViewTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 32;
    static constexpr int kHideLayer = 8;
    static constexpr int kSkillUiLayer = 9;

    ViewTest();
    ~ViewTest() override;

    void Frames(int n) { engine.RunFrames(n); }
    // Writes the bundles (and their manifest) as the package and runs ResMgr's PreInit and Init.
    void StartResources(const Bundles& bundles);
    // PNG bytes of a w x h opaque white picture.
    static std::string Png(int w, int h);

    gh::test::LogCapture log;
    gh::test::TempDir tmp{"view"};
    engine::Engine engine;
    std::shared_ptr<engine::Shader> transparent, dissolve;
};

}  // namespace viewtest
