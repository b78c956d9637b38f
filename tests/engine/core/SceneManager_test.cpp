/*
 * Drives single, additive and asynchronous scene loads against registered sources and checks which
 * objects live on, which scene is active and what is logged. A load asks the sources to build the
 * objects, and the tests read the outcome from the returned scene, from the events list filled by
 * the fixture's scene-loaded handler, and from the probe journal read with Take(). Take() also
 * empties the journal, so the single-load test calls it after its own set-up to drop the early
 * entries.
 */
#include "engine/core/SceneManager.h"

#include "CoreTestUtil.h"
#include "engine/core/Destroy.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

using namespace engine;
using coretest::Probe;
using Strings = std::vector<std::string>;

namespace {

class SceneManagerTest : public coretest::CoreTest {
protected:
    SceneManagerTest() {
        // Scene "Level<n>" has one root "L<n>" with a probe; "Broken" throws half-way.
        sourceId = SceneManager::RegisterSceneSource([](const std::string& name, Scene&) {
            // A search limited to position 0 is a prefix test, so "Level12" builds root "L12",
            // while "Nowhere" gets false and its load fails.
            if (name.rfind("Level", 0) != 0) return false;
            GameObject* g = GameObject::Create("L" + name.substr(5));
            // Awake is left to the load here: the single-load test expects L1:Awake after the old
            // scene's OnDestroy.
            g->AttachUninitialized(std::make_unique<Probe>("L" + name.substr(5)));
            return true;
        });
        brokenId = SceneManager::RegisterScene("Broken", [](Scene&) {
            // Made before the throw, so that a failed load has something to clean up; the test for
            // broken scenes then looks for "Half" and must not find it.
            GameObject::Create("Half");
            throw std::runtime_error("scene data damaged");
        });
        subscription = SceneManager::SubscribeSceneLoaded([this](Scene* s, LoadSceneMode m) {
            events.push_back(s->Name() + (m == LoadSceneMode::Single ? ":single" : ":additive"));
        });
    }
    ~SceneManagerTest() override {
        // Ids from RegisterSceneSource and RegisterScene are given back through the same call.
        SceneManager::UnregisterSceneSource(sourceId);
        SceneManager::UnregisterSceneSource(brokenId);
    }
    int sourceId, brokenId, subscription;
    Strings events;
};

TEST_F(SceneManagerTest, SingleLoadReplacesScenesButKeepsDontDestroyOnLoadRoots) {
    GameObject* kept = GameObject::Create("Kept");
    kept->AddComponent<Probe>("Kept");
    GameObject* child = GameObject::Create("KeptChild");
    child->GetTransform()->SetParent(kept->GetTransform());
    GameObject* doomed = GameObject::Create("Doomed");
    doomed->AddComponent<Probe>("Doomed");
    DontDestroyOnLoad(child);  // a child: its root is kept, with a warning
    EXPECT_TRUE(log.Contains("root", LogType::Warning)) << log.Dump();
    // The references can be tested after the load, when the object behind the raw doomed pointer
    // has been destroyed.
    ObjectRef<GameObject> keptRef(kept), doomedRef(doomed);
    Take();

    Scene* s = SceneManager::LoadScene("Level1");
    ASSERT_NE(s, nullptr);
    // The old scene is torn down before the new one wakes, and the absence of Kept entries shows
    // that the kept root was not even disabled.
    EXPECT_EQ(Take(), (Strings{"Doomed:OnDisable", "Doomed:OnDestroy", "L1:Awake", "L1:OnEnable"}));
    EXPECT_EQ(events, Strings{"Level1:single"});
    EXPECT_EQ(SceneManager::GetActiveScene(), s);
    EXPECT_EQ(SceneManager::SceneCount(), 1);
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(doomedRef);
    EXPECT_TRUE(kept->IsDontDestroyOnLoad());
    EXPECT_EQ(GameObject::Find("Kept/KeptChild"), child);
    EXPECT_EQ(GameObject::Find("L1"), s->GetRootGameObjects().front());
    // Created later: into the new active scene.
    EXPECT_EQ(GameObject::Create("New")->GetScene(), s);
}

TEST_F(SceneManagerTest, AdditiveLoadKeepsTheActiveSceneAndItsObjects) {
    Scene* first = SceneManager::GetActiveScene();
    GameObject* here = GameObject::Create("Here");
    Scene* added = SceneManager::LoadScene("Level2", LoadSceneMode::Additive);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(events, Strings{"Level2:additive"});
    EXPECT_EQ(SceneManager::SceneCount(), 2);
    EXPECT_EQ(SceneManager::GetSceneAt(1), added);
    EXPECT_EQ(SceneManager::GetActiveScene(), first);
    EXPECT_EQ(SceneManager::GetSceneByName("Level2"), added);
    EXPECT_TRUE(here->IsAlive());
    EXPECT_EQ(GameObject::Find("L2")->GetScene(), added);
    // Activating the added scene first lets the old one go; with one scene left, the next unload
    // is refused.
    EXPECT_TRUE(SceneManager::SetActiveScene(added));
    EXPECT_TRUE(SceneManager::UnloadScene(first));
    EXPECT_EQ(SceneManager::SceneCount(), 1);
    EXPECT_FALSE(SceneManager::UnloadScene(added));  // the last one stays
}

TEST_F(SceneManagerTest, UnknownOrBrokenScenesChangeNothing) {
    GameObject* here = GameObject::Create("Here");
    Scene* before = SceneManager::GetActiveScene();
    for (const char* name : {"Nowhere", "Broken"}) {
        EXPECT_EQ(SceneManager::LoadScene(name), nullptr) << name;
        EXPECT_TRUE(log.Contains(name, LogType::Error)) << log.Dump();
    }
    EXPECT_TRUE(log.Contains("scene data damaged", LogType::Exception));
    EXPECT_TRUE(here->IsAlive());
    EXPECT_EQ(SceneManager::GetActiveScene(), before);
    EXPECT_EQ(GameObject::Find("Half"), nullptr);
    EXPECT_TRUE(events.empty());
}

TEST_F(SceneManagerTest, AsyncLoadCompletesInALaterFrameAndWakesAWaitingTask) {
    auto op = SceneManager::LoadSceneAsync("Level3");
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(GameObject::Find("L3"), nullptr);
    bool resumed = false;
    // The waiter takes its data as parameters because a coroutine copies those into its frame,
    // whereas captures would stay in the lambda object.
    auto waiter = [](std::shared_ptr<SceneLoadOperation> o, bool* r) -> FrameTask {
        co_await o;
        *r = true;
    };
    GameObject* host = GameObject::Create("Host");
    // Level3 loads in single mode, which destroys the old scene's roots, so Host must be kept for
    // its task to see the load finish.
    DontDestroyOnLoad(host);
    host->AddComponent<coretest::Plain>()->StartTask(waiter(op, &resumed));
    engine.Frame();
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(op->Succeeded());
    EXPECT_EQ(op->GetScene(), SceneManager::GetActiveScene());
    EXPECT_TRUE(resumed);
    EXPECT_EQ(events, Strings{"Level3:single"});

    auto bad = SceneManager::LoadSceneAsync("Nowhere");
    engine.Frame();
    EXPECT_TRUE(bad->IsDone());
    EXPECT_FALSE(bad->Succeeded());
}

TEST_F(SceneManagerTest, SceneLoadedReachesOnlyCurrentSubscribersOncePerLoad) {
    int second = 0;
    int id = SceneManager::SubscribeSceneLoaded([&](Scene*, LoadSceneMode) { ++second; });
    SceneManager::LoadScene("Level1");
    SceneManager::UnsubscribeSceneLoaded(id);
    SceneManager::LoadScene("Level2");
    EXPECT_EQ(second, 1);
    EXPECT_EQ(events, (Strings{"Level1:single", "Level2:single"}));
    // A handler that throws is logged; the others still run.
    SceneManager::SubscribeSceneLoaded([](Scene*, LoadSceneMode) { throw std::runtime_error("handler failed"); });
    SceneManager::LoadScene("Level3", LoadSceneMode::Additive);
    EXPECT_EQ(events.size(), 3u);
    EXPECT_TRUE(log.Contains("handler failed", LogType::Exception));
}

TEST_F(SceneManagerTest, UnloadedScenesTestAsMissing) {
    ObjectRef<Scene> first(SceneManager::GetActiveScene());
    SceneManager::LoadScene("Level1");
    EXPECT_FALSE(first);
    engine.Frame();
    // After a further frame even the getter that ignores destruction yields null, so the reference
    // no longer leads to the dead scene.
    EXPECT_EQ(first.GetEvenIfDestroyed(), nullptr);
}

TEST_F(SceneManagerTest, MovingAPrototypeRootIntoASceneStartsItsLifecycle) {
    GameObject* proto = GameObject::CreateDetached("Proto");
    proto->AddComponent<Probe>("Proto");
    // A detached object stays outside the scenes, so adding a component does not wake it; the move
    // does, with Awake before OnEnable.
    EXPECT_TRUE(Take().empty());
    SceneManager::MoveGameObjectToScene(proto, SceneManager::GetActiveScene());
    EXPECT_EQ(Take(), (Strings{"Proto:Awake", "Proto:OnEnable"}));
    EXPECT_EQ(GameObject::Find("Proto"), proto);
}

}  // namespace
