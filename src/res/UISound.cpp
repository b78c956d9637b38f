/*
 * Cuts the previous talking sound in Awake, builds this component's own sound object in Start, and
 * silences it in OnDisable unless it may outlive the screen.
 */
#include "res/UISound.h"

#include "engine/asset/AudioClip.h"
#include "engine/core/Destroy.h"
#include "engine/world/audio/AudioSource.h"
#include "res/ResMgr.h"

namespace host {

namespace {

void Silence(engine::GameObject* o) {
    if (!o) return;
    if (auto* source = o->GetComponent<engine::AudioSource>()) source->Stop();
}

}  // namespace

void UISound::Awake() {
    if (!isTalk) return;
    if (engine::GameObject* previous = lastTalkAudioObject.Get()) {
        Silence(previous);
        engine::Destroy(previous);
    }
    lastTalkAudioObject = nullptr;
}

void UISound::Start() {
    if (!clip) return;
    engine::GameObject* o = engine::GameObject::Create(clip->name);
    if (notStopOnLoad) engine::DontDestroyOnLoad(o);
    auto* source = o->AddComponent<engine::AudioSource>();
    if (source) {
        source->playOnAwake = false;
        source->clip = clip;
        source->loop = loop;
        source->SetVolume(ResMgr::SoundVolume);
        source->PlayDelayed(delay);
    }
    currAudioObject = o;
    engine::Destroy(o, clip->Length());
    // Kept so that the Awake of the next talking sound can find and cut this one.
    if (isTalk) lastTalkAudioObject = o;
}

void UISound::OnDisable() {
    // The reference is empty when Start had no clip or has not run yet; Silence accepts null for
    // that case.
    if (!notStopOnLoad) Silence(currAudioObject.Get());
}

}  // namespace host
