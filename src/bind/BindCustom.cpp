#include "bind/BindCustom.h"

#include "bind/Bindings.h"

namespace host {

// One slot per class, in the order scripts rely on. Slots without a function belong to classes
// that other parts of the host have not built yet; fill them in as those classes land:
//   1 AnimEvent, 3 CameraPlaneView, 4 ChangeColor, 7 EventTriggerListener, 8 MyFancyScrollView,
//   10 HpSplitLine, 22 RibbonEffect,
//   25 Teach, 26 ThirdChannel, 28 UIImage3D, 29 UpDownEventTrigger, 30 VoiceSystem,
//   34 the voice SDK's completion codes.
std::vector<BindCustom::Entry> BindCustom::Entries() {
    return {
        {"AnimEvent", {}},
        {"ButtonSound", &bind::ButtonSound},
        {"CameraPlaneView", {}},
        {"ChangeColor", {}},
        {"ClientSocket", &bind::ClientSocket},
        {"DebugInfo", &bind::DebugInfo},
        {"EventTriggerListener", {}},
        {"MyFancyScrollView", {}},
        {"GameFrame", &bind::GameFrame},
        {"HpSplitLine", {}},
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
        {"RibbonEffect", {}},
        {"SceneHelper", &bind::SceneHelper},
        {"SoundPool", &bind::SoundPool},
        {"Teach", {}},
        {"ThirdChannel", &bind::ThirdChannel},
        {"TimeEvent", &bind::TimeEvent},
        {"UIImage3D", {}},
        {"UpDownEventTrigger", {}},
        {"VoiceSystem", &bind::VoiceSystem},
        {"ListInt", &bind::ListInt},
        {"DictIntStr", &bind::DictIntStr},
        {"String", &bind::String},
        {"VoiceCompleteCode", &bind::VoiceCompleteCode},
    };
}

script::Registration::BindList BindCustom::GetBindList() {
    script::Registration::BindList list;
    for (auto& e : Entries()) list.push_back(std::move(e.fn));
    return list;
}

}  // namespace host
