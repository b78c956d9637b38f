-- LuaProfiler: two calls that bracket a profiler sample.
return {
    class = "LuaProfiler",
    statics = {
        PushSample = function(C)
            C.PushSample("ScriptApi")
            C.PopSample()
        end,
        PopSample = function(C) C.PopSample() end,
    },
}
