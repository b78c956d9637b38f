/*
 * Ties each resource component to the string name, and where it has them the field names, under
 * which templates and scenes refer to it. Engine types go in first, then the components that build
 * on them.
 */
#include "res/ResTypes.h"

#include "engine/asset/AudioClip.h"
#include "engine/template/Template.h"
#include "engine/template/TypeRegistry.h"
#include "engine/world/WorldTypes.h"
#include "res/AsyncLoadAsset.h"
#include "res/ButtonSound.h"
#include "res/EffectPool.h"
#include "res/EffectSpeedControl.h"
#include "res/PoolGameObject.h"
#include "res/SoundPool.h"
#include "res/Talk.h"
#include "res/UISound.h"
#include "res/WavName.h"

namespace host {

void RegisterResTypes() {
    static bool done = false;
    if (done) return;
    // Set before the work starts, so a call arriving from within the registration returns at once.
    done = true;
    engine::Template::RegisterAssetType();
    engine::RegisterWorldTypes();
    using engine::TypeRegistry;
    TypeRegistry::Register<AsyncLoadAsset>("AsyncLoadAsset");
    TypeRegistry::Register<PoolGameObject>("PoolGameObject");
    // A loaded speed passes through SetSpeed, whereas the Field entries below write the member
    // directly. Saved data matches the strings, so a member can be renamed but its string cannot.
    TypeRegistry::Register<EffectSpeedControl>("EffectSpeedControl")
        .Property("speed", &EffectSpeedControl::GetSpeed, &EffectSpeedControl::SetSpeed);
    TypeRegistry::Register<EffectPool>("EffectPool");
    TypeRegistry::Register<SoundPool>("SoundPool");
    TypeRegistry::Register<UISound>("UISound")
        .Field("clip", &UISound::clip)
        .Field("loop", &UISound::loop)
        .Field("notStopOnLoad", &UISound::notStopOnLoad)
        .Field("delay", &UISound::delay)
        .Field("isTalk", &UISound::isTalk);
    TypeRegistry::Register<Talk>("Talk").Field("clip", &Talk::clip);
    TypeRegistry::Register<ButtonSound>("ButtonSound");
    TypeRegistry::Register<WavName>("WavName").Field("WName", &WavName::WName);
}

}  // namespace host
