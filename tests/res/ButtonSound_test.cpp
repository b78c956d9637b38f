/*
 * Checks which sound ButtonSound picks for an object and that using the object's control really
 * plays it. The fixture packs the clips and the sound object template. One test asks only for
 * SoundName, while the other presses a Button and flips a Toggle, then reads the result from the
 * sound pool's spawnList. Both add ButtonSound last, after any WavName and the control it works
 * with.
 */
#include "res/ButtonSound.h"

#include "ResFixture.h"
#include "engine/asset/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/Toggle.h"
#include "engine/world/audio/AudioSource.h"
#include "res/WavName.h"

namespace host {
namespace {

using engine::GameObject;
using test::Obj;
using Peer = ResMgrTestPeer;

class ButtonSoundTest : public test::ResTest {
protected:
    void SetUp() override {
        ResTest::SetUp();
        test::Package p;
        p.Bundle("ui.ab");
        // No clip named "back" is packed, because the ReturnButton case only asks for the name and
        // plays nothing.
        p.Bundle("sound_base.ab")
            .Clip("sound_base.ab", "quit", 0.5f)
            .Clip("sound_base.ab", "door", 0.5f)
            .Clip("sound_base.ab", "click_btn01", 0.5f)
            .Template("sound_base.ab", "2DAudioSourceObject",
                      Obj("2DAudioSourceObject", {{{"type", "AudioSource"}, {"playOnAwake", false}}}));
        Start(p);
    }
    // The clip of the most recent sound object handed out, or "".
    std::string LastPlayed() {
        // ContainsKey has to come first: GetPoolPrefabs throws for a name without an entry, which
        // is the state before any sound was played.
        PoolGameObject* sounds = Peer::SoundPool(Res());
        if (!sounds->ContainsKey("2DAudioSourceObject")) return "";
        auto& out = sounds->GetPoolPrefabs("2DAudioSourceObject").spawnList;
        // New objects are appended, so the last one is the latest. Its reference turns null once
        // the object is destroyed, hence the second check.
        if (out.empty() || !out.back()) return "";
        auto* s = out.back()->GetComponent<engine::AudioSource>();
        return s && s->clip ? s->clip->name : "";
    }
};

enum class Control { Button, Toggle, None };

TEST_F(ButtonSoundTest, SoundNameChosenFromWavNameThenObjectName) {
    struct Case {
        const char* object;
        const char* wavName;  // nullptr: no WavName
        Control control;
        const char* expected;  // "" for no listener
    } cases[] = {
        {"CloseButton", "door", Control::Button, "door"},  // WavName wins over the name
        {"ReturnButton", nullptr, Control::Button, "back"},
        {"CloseButton", nullptr, Control::Button, "quit"},
        {"OkButton", nullptr, Control::Button, "click_btn01"},
        {"Music", nullptr, Control::Toggle, "click_btn01"},
        {"Label", "door", Control::None, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        GameObject* go = GameObject::Create(c.object);
        if (c.wavName) go->AddComponent<WavName>()->WName = c.wavName;
        if (c.control == Control::Button) go->AddComponent<engine::Button>();
        if (c.control == Control::Toggle) go->AddComponent<engine::Toggle>();
        EXPECT_EQ(go->AddComponent<ButtonSound>()->SoundName(), c.expected);
    }
}

TEST_F(ButtonSoundTest, ClicksAndValueChangesPlayTheChosenSound) {
    GameObject* close = GameObject::Create("CloseButton");
    close->AddComponent<WavName>()->WName = "door";
    auto* button = close->AddComponent<engine::Button>();
    close->AddComponent<ButtonSound>();
    ASSERT_TRUE(button->Press());
    EXPECT_EQ(LastPlayed(), "door");

    GameObject* music = GameObject::Create("Music");
    auto* toggle = music->AddComponent<engine::Toggle>();
    music->AddComponent<ButtonSound>();
    // Negating the current value makes this a real change, whatever state the toggle starts in.
    toggle->SetIsOn(!toggle->GetIsOn());
    EXPECT_EQ(LastPlayed(), "click_btn01");
    // No time has been run since the button press, so the first sound object is still out beside
    // the second.
    EXPECT_EQ(Peer::SoundPool(Res())->GetPoolPrefabs("2DAudioSourceObject").spawnList.size(), 2u);
    // Both clips last 0.5 s, so 0.6 s is enough for each to finish.
    RunFor(0.6);  // PlaySoundAutoStop gives both back
    EXPECT_TRUE(Peer::SoundPool(Res())->GetPoolPrefabs("2DAudioSourceObject").spawnList.empty());
}

}  // namespace
}  // namespace host
