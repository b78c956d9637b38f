/*
 * Takes cells from the pools of a ResourceManager and gives them back with no list in between,
 * checking object counts, parents, active flags and log messages. The bundle is opened before the
 * manager is created, since the pools copy their objects from its templates. Giving an object back
 * changes the counters at once, but hiding waits for the end of the frame, so the tests run frames
 * before they expect an object to be inactive. The expected counts follow from pool growth, which
 * looks at the idle objects before a take.
 */
#include "view/list/ResourceManager.h"

#include <gtest/gtest.h>

#include "ListFixture.h"
#include "engine/core/Destroy.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "view/list/PoolObject.h"

namespace host::listtest {
namespace {

class ResourceManagerTest : public ListFixture {
protected:
    void SetUp() override {
        ListFixture::SetUp();
        StartPackage();
        rm = ResourceManager::Create("Cells");
    }
    // Throws when the name has no pool yet, so call it only after InitPool or a take that made
    // one.
    Pool& PoolOf(const std::string& name) { return *rm->poolDict.at(name); }
    static CellProbe* Probe(engine::GameObject* go) { return go->GetComponent<CellProbe>(); }
    ResourceManager* rm = nullptr;
};

TEST_F(ResourceManagerTest, APoolStartsWithOneCopyAndSizeMoreParkedUnderItsRoot) {
    EXPECT_EQ(rm->GetGameObject()->name, "ResourceManagerCells");
    rm->InitPool("Probe100", 3, PoolInflationType::INCREMENT);
    Pool& pool = PoolOf("Probe100");
    engine::GameObject* root = pool.rootObj.Get();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name, "Probe100Pool");
    EXPECT_EQ(root->GetTransform()->GetParent(), rm->GetTransform());
    ASSERT_EQ(root->GetTransform()->GetChildCount(), 4);
    for (engine::Transform* t : root->GetTransform()->Children()) {
        auto* po = t->GetGameObject()->GetComponent<PoolObject>();
        ASSERT_NE(po, nullptr);
        EXPECT_EQ(po->poolName, "Probe100");
        EXPECT_TRUE(po->isPooled);
        EXPECT_EQ(t->GetGameObject()->name, "Probe100");
        EXPECT_TRUE(t->GetGameObject()->IsActiveSelf()) << "hidden only at the end of the frame";
    }
    // The copies are hidden when this frame ends, so the active check has to come before it and
    // the inactive one after.
    Frames(1);
    for (engine::Transform* t : root->GetTransform()->Children()) EXPECT_FALSE(t->GetGameObject()->IsActiveSelf());
    rm->InitPool("Probe100", 10, PoolInflationType::DOUBLE);
    EXPECT_EQ(root->GetTransform()->GetChildCount(), 4) << "an existing pool stays as it is";
    rm->InitPool("Row40", 0, PoolInflationType::INCREMENT);
    EXPECT_EQ(PoolOf("Row40").rootObj->GetTransform()->GetChildCount(), 2) << "size 0 counts as 1";
}

TEST_F(ResourceManagerTest, TakingGrowsThePoolWhenFewerThanTwoAreIdle) {
    struct Case {
        PoolInflationType type;
        std::vector<int> made;  // objects made after each of five takes
    };
    // The pool grows before the take. INCREMENT: the first take finds two idle and adds nothing;
    // the second finds one, makes one more (3), and so on. DOUBLE: the second take finds one idle
    // and one in use and makes two (4), the third finds two idle and makes none, the fourth finds
    // one idle and three in use and makes four (8), which is enough for the fifth.
    const std::vector<Case> cases{
        {PoolInflationType::INCREMENT, {2, 3, 4, 5, 6}},
        {PoolInflationType::DOUBLE, {2, 4, 4, 8, 8}},  // by idle + in use: 1 + 1, then 1 + 3
    };
    for (const Case& c : cases) {
        // A fresh manager for each growth type, because InitPool would leave the Probe100 pool of
        // the first case unchanged.
        ResourceManager* m = ResourceManager::Create("Grow");
        m->InitPool("Probe100", 1, c.type);  // two objects
        Pool& pool = *m->poolDict.at("Probe100");
        for (std::size_t i = 0; i < c.made.size(); ++i) {
            engine::GameObject* go = m->GetObjectFromPool("Probe100", true, 0);
            ASSERT_NE(go, nullptr);
            EXPECT_EQ(pool.LiveObjectCount(), c.made[i]) << static_cast<int>(c.type) << " take " << i;
            EXPECT_EQ(pool.objectsInUse, static_cast<int>(i) + 1);
            EXPECT_FALSE(go->GetComponent<PoolObject>()->isPooled);
            EXPECT_TRUE(go->IsActiveSelf());
        }
    }
}

TEST_F(ResourceManagerTest, PoolsAreMadeOnFirstTakeOnlyWhenAsked) {
    EXPECT_EQ(rm->GetObjectFromPool("Probe100", true, 0), nullptr) << "no pool, none made";
    EXPECT_TRUE(rm->poolDict.empty());
    // Time must have passed before the take, or a lastUsedTime left near zero would look the same
    // as a real stamp.
    engine->RunFor(0.5);
    engine::GameObject* go = rm->GetObjectFromPool("Probe100", false, 2);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(PoolOf("Probe100").inflationType, PoolInflationType::INCREMENT);
    EXPECT_FLOAT_EQ(PoolOf("Probe100").lastUsedTime, static_cast<float>(engine::Time::time));
    EXPECT_GT(PoolOf("Probe100").lastUsedTime, 0.4f);
}

TEST_F(ResourceManagerTest, AMissingTemplateMakesNoPool) {
    EXPECT_EQ(rm->GetObjectFromPool("Nope", true, 5), nullptr);
    EXPECT_TRUE(log.Contains("[ResourceManager] Invalide prefab name for pooling :Nope", engine::LogType::Error))
        << log.Dump();
    EXPECT_TRUE(rm->poolDict.empty());
}

TEST_F(ResourceManagerTest, ACellTakenBackInTheSameFrameNeverTurnsOff) {
    engine::GameObject* go = rm->GetObjectFromPool("Probe100", true, 2);
    Frames(1);
    const int disablesBefore = Probe(go)->disables;
    rm->ReturnObjectToPool(go);
    EXPECT_TRUE(go->IsActiveSelf()) << "idle but still shown until the frame ends";
    engine::GameObject* again = rm->GetObjectFromPool("Probe100", true, 0);
    ASSERT_EQ(again, go) << "the last one given back is the next one out";
    // Long enough for a hide left over from the first give-back to show up as an OnDisable.
    Frames(2);
    EXPECT_TRUE(go->IsActiveSelf());
    EXPECT_EQ(Probe(go)->disables, disablesBefore) << "no OnDisable, no flicker";
    rm->ReturnObjectToPool(go);
    Frames(1);
    EXPECT_FALSE(go->IsActiveSelf()) << "not taken again: hidden at the end of the frame";
    EXPECT_EQ(go->GetTransform()->GetParent(), PoolOf("Probe100").rootObj->GetTransform());
}

TEST_F(ResourceManagerTest, GivingBackTwiceCountsOnce) {
    engine::GameObject* a = rm->GetObjectFromPool("Probe100", true, 2);
    engine::GameObject* b = rm->GetObjectFromPool("Probe100", true, 0);
    ASSERT_TRUE(a && b);
    rm->ReturnObjectToPool(a);
    // Two are in use; the first return leaves one, and repeating it by transform must not take the
    // count to zero while b is still out.
    rm->ReturnTransformToPool(a->GetTransform());
    EXPECT_EQ(PoolOf("Probe100").objectsInUse, 1);
    rm->ReturnTransformToPool(b->GetTransform());
    EXPECT_EQ(PoolOf("Probe100").objectsInUse, 0);
}

TEST_F(ResourceManagerTest, ForeignObjectsAreRefusedAndStayWhereTheyAre) {
    ResourceManager* other = ResourceManager::Create("Other");
    engine::GameObject* foreign = other->GetObjectFromPool("Probe100", true, 1);
    engine::GameObject* holder = engine::GameObject::Create("Holder");
    foreign->GetTransform()->SetParent(holder->GetTransform(), false);
    // With a Probe100 pool of its own the manager cannot refuse by name alone. Nothing was taken
    // from that pool, so accepting the foreign object would also move objectsInUse away from 0.
    rm->InitPool("Probe100", 1, PoolInflationType::INCREMENT);
    rm->ReturnObjectToPool(foreign);
    EXPECT_TRUE(log.Contains("Trying to add object to incorrect pool Probe100 Probe100", engine::LogType::Error))
        << log.Dump();
    EXPECT_EQ(foreign->GetTransform()->GetParent(), holder->GetTransform());
    EXPECT_EQ(PoolOf("Probe100").objectsInUse, 0);

    // Here the manager has no pool of that name at all, and the message ends with the manager's
    // own name.
    engine::GameObject* stranger = other->GetObjectFromPool("Row40", true, 1);
    rm->ReturnObjectToPool(stranger);
    EXPECT_TRUE(log.Contains("Trying to add object to incorrect pool Row40 ResourceManagerCells")) << log.Dump();

    log.Clear();
    rm->ReturnObjectToPool(holder);
    rm->ReturnObjectToPool(nullptr);
    EXPECT_EQ(log.ErrorCount(), 0) << "objects without a PoolObject are ignored";
}

TEST_F(ResourceManagerTest, NewCopiesComeFromTheTemplateNotFromACellInUse) {
    engine::GameObject* first = rm->GetObjectFromPool("Probe100", true, 1);
    first->GetComponent<engine::Image>()->SetColor(engine::Color(1, 0, 0, 1));
    Probe(first)->index = 42;
    std::vector<engine::GameObject*> taken;
    // A pool of size 1 starts with two objects, so after the first take one is idle and each of
    // these takes makes a new copy.
    for (int i = 0; i < 3; ++i) taken.push_back(rm->GetObjectFromPool("Probe100", true, 0));
    for (engine::GameObject* go : taken) {
        EXPECT_EQ(go->GetComponent<engine::Image>()->GetColor(), engine::Color::white());
        EXPECT_EQ(Probe(go)->index, -1);
    }
}

TEST_F(ResourceManagerTest, DestroyingTheManagerTakesItsIdleObjects) {
    engine::GameObject* inUse = rm->GetObjectFromPool("Probe100", true, 2);
    engine::GameObject* holder = engine::GameObject::Create("Holder");
    // Outside the manager's tree, so destroying the manager does not reach it as a child.
    inUse->GetTransform()->SetParent(holder->GetTransform(), false);
    // An ObjectRef gives null once its object is destroyed, which a raw pointer could not tell.
    engine::ObjectRef<engine::GameObject> idle(PoolOf("Probe100").rootObj->GetTransform()->GetChild(0)->GetGameObject());
    engine::Destroy(rm->GetGameObject());
    Frames(1);
    EXPECT_EQ(idle.Get(), nullptr);
    EXPECT_NE(engine::ObjectRef<engine::GameObject>(inUse).Get(), nullptr) << "objects in use belong to their holder";
}

}  // namespace
}  // namespace host::listtest
