-- The class files ScriptApi runs, in this order. Add a class: write Api_<Class>.lua (see
-- ScriptApi) and list it here.
return {
    "Api_ButtonSound",
    "Api_ClientSocket",
    "Api_DebugInfo",
    "Api_GameFrame",
    "Api_HttpHelper",
    "Api_LocalData",
    "Api_Vantlist",
    "Api_VantlistHorizontal",
    "Api_VantlistVertical",
    "Api_LuaBehaviour",
    "Api_LuaUIControls",
    "Api_LuaMgr",
    "Api_LuaProfiler",
    "Api_EffectPool",
    "Api_SceneHelper",
    "Api_SoundPool",
    "Api_ThirdChannel",
    "Api_TimeEvent",
    "Api_VoiceSystem",
    "Api_ListInt",
    "Api_DictIntStr",
    "Api_String",
    "Api_VoiceCompleteCode",
    "Api_ResMgr",  -- last: its scene loads replace the boot scene
}
