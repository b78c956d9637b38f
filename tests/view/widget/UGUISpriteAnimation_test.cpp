/*
 * Checks the frame order and timing of a sprite animation on an image, and how its controls change
 * them. The sprites get names, so each step is checked by running the engine for whole frame times
 * and reading the name shown.
 */
#include "view/widget/UGUISpriteAnimation.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/asset/Sprite.h"
#include "engine/asset/Texture2D.h"
#include "view/ViewFixture.h"

namespace host {
namespace {

// Three frames "f0", "f1", "f2" at the default five a second: one frame every 0.2 s.
class UGUISpriteAnimationTest : public gh::test::ViewFixture {
protected:
    UGUISpriteAnimation* Make(bool loop, bool autoPlay = true) {
        GameObject* go = MakeRect(CanvasObject(), "Anim", {0, 0}, {50, 50})->GetGameObject();
        // Inactive until the frames and flags are set, because auto play begins on activation and
        // needs them.
        go->SetActive(false);
        image = go->AddComponent<engine::Image>();
        auto* a = go->AddComponent<UGUISpriteAnimation>();
        for (int i = 0; i < 3; ++i) {
            auto s = engine::Sprite::Create(std::make_shared<engine::Texture2D>(4, 4), {0, 0, 4, 4});
            s->name = "f" + std::to_string(i);
            a->frames.push_back(s);
        }
        a->loop = loop;
        a->autoPlay = autoPlay;
        go->SetActive(true);
        return a;
    }
    std::string Shown() const { return image->sprite ? image->sprite->name : "none"; }
    engine::Image* image = nullptr;
};

TEST_F(UGUISpriteAnimationTest, PlaysForwardsFiveFramesASecondAndLoops) {
    UGUISpriteAnimation* a = Make(true);
    EXPECT_FLOAT_EQ(a->framesPerSecond, 5);
    EXPECT_EQ(Shown(), "f0");
    std::string seen;
    // Starting from f0, the third step goes past f2 and wraps to f0.
    for (int i = 0; i < 5; ++i) {
        engine->RunFor(0.2);
        seen += Shown() + " ";
    }
    EXPECT_EQ(seen, "f1 f2 f0 f1 f2 ");
    EXPECT_TRUE(a->IsPlaying());
}

TEST_F(UGUISpriteAnimationTest, EveryControl) {
    UGUISpriteAnimation* a = Make(false, false);
    EXPECT_FALSE(a->IsPlaying()) << "no auto play";
    EXPECT_EQ(Shown(), "none");
    // Playing in reverse starts from the last frame, which is shown at once.
    a->PlayReverse();
    EXPECT_EQ(Shown(), "f2");
    engine->RunFor(0.2);
    EXPECT_EQ(Shown(), "f1");
    a->Pause();
    // Long enough for three steps, had the pause not held the frame.
    engine->RunFor(0.6);
    EXPECT_EQ(Shown(), "f1") << "paused";
    a->Resume();
    engine->RunFor(0.2);
    EXPECT_EQ(Shown(), "f0") << "resumed backwards";
    // Two more steps would be due, but f0 is the end of the reversed direction.
    engine->RunFor(0.4);
    EXPECT_EQ(Shown(), "f0") << "without loop it holds the last frame";
    EXPECT_FALSE(a->IsPlaying());
    a->Rewind();
    EXPECT_EQ(Shown(), "f2") << "the first frame of the reversed direction";
    a->Play();
    engine->RunFor(0.2);
    EXPECT_EQ(Shown(), "f1");
    a->Stop();
    EXPECT_EQ(Shown(), "f0");
    EXPECT_FALSE(a->IsPlaying());
    // Two frame times without a change show that stopping also ended the playback.
    engine->RunFor(0.4);
    EXPECT_EQ(Shown(), "f0");
}

}  // namespace
}  // namespace host
