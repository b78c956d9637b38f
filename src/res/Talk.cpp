/*
 * Finds or creates the shared object on the first frame, gives it a source if it has none, then
 * restarts that source with this component's clip.
 */
#include "res/Talk.h"

#include "engine/asset/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/world/audio/AudioSource.h"

namespace host {

void Talk::Start() {
    engine::GameObject* shared = engine::GameObject::Find(kSharedObjectName);
    if (!shared) shared = engine::GameObject::Create(kSharedObjectName);
    auto* source = shared->GetComponent<engine::AudioSource>();
    if (!source) {
        source = shared->AddComponent<engine::AudioSource>();
        if (!source) return;
        // Set only on a source made here; an existing one keeps its own setting.
        source->playOnAwake = false;
    }
    source->Stop();
    source->clip = clip;
    source->Play();
}

}  // namespace host
