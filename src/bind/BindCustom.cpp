/*
 * Holds the ordered table that pairs each of the game's script class names with its registration
 * function. Entries() builds the table, and GetBindList() strips the names to give the plain
 * function list that registration runs through. Both build their result anew on each call, so no
 * state is kept here.
 */
#include "bind/BindCustom.h"

#include "bind/Bindings.h"

namespace host {

// One slot per class, in the order scripts rely on.
std::vector<BindCustom::Entry> BindCustom::Entries() {
    // A class listed here also needs its declaration in Bindings.h. Moving a row changes
    // registration order, and a class registered ahead of its base would not find it.
    return {
        {"AnimEvent", &bind::AnimEvent},
        {"ButtonSound", &bind::ButtonSound},
        {"CameraPlaneView", &bind::CameraPlaneView},
        {"ChangeColor", &bind::ChangeColor},
        {"ClientSocket", &bind::ClientSocket},
        {"DebugInfo", &bind::DebugInfo},
        {"EventTriggerListener", &bind::EventTriggerListener},
        {"MyFancyScrollView", &bind::MyFancyScrollView},
        {"GameFrame", &bind::GameFrame},
        {"HpSplitLine", &bind::HpSplitLine},
        {"HttpHelper", &bind::HttpHelper},
        {"LocalData", &bind::LocalData},
        {"Vantlist", &bind::Vantlist},
        {"VantlistHorizontal", &bind::VantlistHorizontal},
        {"VantlistVertical", &bind::VantlistVertical},
        {"LuaBehaviour", &bind::LuaBehaviour},
        {"LuaBehaviour.LuaUIControls", &bind::LuaUIControls},
        {"LuaMgr", &bind::LuaMgr},
        {"LuaProfiler", &bind::LuaProfiler},
        {"EffectPool", &bind::EffectPool},
        {"ResMgr", &bind::ResMgr},
        {"RibbonEffect", &bind::RibbonEffect},
        {"SceneHelper", &bind::SceneHelper},
        {"SoundPool", &bind::SoundPool},
        {"Teach", &bind::Teach},
        {"ThirdChannel", &bind::ThirdChannel},
        {"TimeEvent", &bind::TimeEvent},
        {"UIImage3D", &bind::UIImage3D},
        {"UpDownEventTrigger", &bind::UpDownEventTrigger},
        {"VoiceSystem", &bind::VoiceSystem},
        {"ListInt", &bind::ListInt},
        {"DictIntStr", &bind::DictIntStr},
        {"String", &bind::String},
        {"VoiceCompleteCode", &bind::VoiceCompleteCode},
    };
}

// Slot positions match Entries() one for one, so index 0 is AnimEvent in both.
script::Registration::BindList BindCustom::GetBindList() {
    script::Registration::BindList list;
    // Entries() returns a temporary that lives for the whole loop, so moving the functions out
    // empties nothing anyone else holds.
    for (auto& e : Entries()) list.push_back(std::move(e.fn));
    return list;
}

}  // namespace host
