/*
 * Checks the asynchronous side of bundles: requests for assets and for whole bundles finish in a
 * later frame, even when the outcome is null. The fixture writes a small bundle to a temporary
 * directory and owns an Engine, whose Frame calls move the requests on. The requests are checked
 * both by polling and by awaiting them in a FrameTask.
 */
#include "engine/asset/AssetBundleRequest.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "engine/asset/AssetBundle.h"
#include "engine/asset/AssetBundleCreateRequest.h"
#include "engine/asset/BundleWriter.h"
#include "engine/asset/TextAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// An otherwise empty component, needed because a frame task is started on a component.
struct Loader : Component {
    const char* TypeName() const override { return "Loader"; }
};

class AssetBundleRequestTest : public ::testing::Test {
protected:
    AssetBundleRequestTest() {
        BundleWriter w("async.ab");
        w.AddAsset("greeting", "text", std::string_view("hi"));
        std::string error;
        path = dir.Path("async.ab");
        EXPECT_TRUE(w.Write(path, error)) << error;
    }
    // Runs before the members are destroyed, so the bundles are closed while the engine and the
    // directory still exist.
    ~AssetBundleRequestTest() override { AssetBundle::UnloadAllAssetBundles(true); }
    gh::test::LogCapture log;
    gh::test::TempDir dir{"async"};
    std::string path;
    Engine engine;
};

TEST_F(AssetBundleRequestTest, LoadCompletesInTheNextFrame) {
    engine.Frame();
    auto bundle = AssetBundle::LoadFromFile(path);
    ASSERT_TRUE(bundle);
    auto request = bundle->LoadAssetAsync("greeting", "text");
    auto missing = bundle->LoadAssetAsync("nothing");
    // Nothing is handed out in the frame of the call, neither the asset nor any progress.
    EXPECT_FALSE(request->IsDone());
    EXPECT_EQ(request->Progress(), 0.0f);
    EXPECT_EQ(request->GetAsset(), nullptr);
    engine.Frame();
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->Progress(), 1.0f);
    auto text = request->GetAsset<TextAsset>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Text(), "hi");
    EXPECT_EQ(text, bundle->LoadAsset("greeting")) << "the same object as a synchronous load";
    // A name the bundle lacks still completes, with null, so a waiting caller is not held up for
    // good.
    EXPECT_TRUE(missing->IsDone());
    EXPECT_EQ(missing->GetAsset(), nullptr);
}

TEST_F(AssetBundleRequestTest, FrameTasksAwaitLoadsAndOpens) {
    auto* owner = GameObject::Create("AsyncLoadAsset")->AddComponent<Loader>();
    std::shared_ptr<TextAsset> got;
    int resumedAt = -1, startedAt = -1;
    // All inputs come in as parameters, which a coroutine copies into its own frame, so `file`
    // stays valid across the waits. The pointers lead to locals of the test, which outlive the
    // frames run below.
    auto task = [](std::string file, std::shared_ptr<TextAsset>* out, int* started, int* resumed) -> FrameTask {
        *started = Time::frameCount;
        auto open = co_await AssetBundle::LoadFromFileAsync(file);
        auto bundle = open->GetAssetBundle();
        if (!bundle) co_return;
        auto load = co_await bundle->LoadAssetAsync("greeting");
        *out = load->GetAsset<TextAsset>();
        *resumed = Time::frameCount;
    };
    owner->StartTask(task(path, &got, &startedAt, &resumedAt));
    EXPECT_EQ(got, nullptr);
    engine.RunFrames(5);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->Text(), "hi");
    // Two waits in a row, one for the open and one for the load, hence a difference of at least 2.
    EXPECT_GE(resumedAt - startedAt, 2) << "each wait takes at least one frame";
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
}

TEST_F(AssetBundleRequestTest, FailedOpenCompletesWithNull) {
    auto request = AssetBundle::LoadFromFileAsync(dir.Path("none.ab"));
    // The error is logged by the call itself, while the request completes only with the next
    // frame.
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_FALSE(request->IsDone());
    engine.Frame();
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->GetAssetBundle(), nullptr);
}

}  // namespace
