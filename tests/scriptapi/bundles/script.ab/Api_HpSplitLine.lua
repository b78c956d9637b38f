-- HpSplitLine: the divider lines of the package's 500-wide boss bar.
local api = require("ScriptApi")

local function Bar() return api.Live(ResMgr.Inst:InstantiateUI("ApiBossBar"), "the bar"):GetComponent(HpSplitLine) end

return {
    class = "HpSplitLine",
    instance = function() return Bar() end,
    methods = {
        UpdateSegments = function(h)
            h:UpdateSegments(1000, 100)
            h:UpdateSegments(950, 100)
            h:UpdateSegments(1000, 0)  -- refused with a log line; nothing raised
        end,
    },
    fields = {
        texture = {"rw", function(h)
            local noise = api.Live(ResMgr.Inst:LoadShaderTexture("noise"), "the noise texture")
            h.texture = noise
            api.Eq(h.texture, noise)
            api.Eq(h.ImageWidth, noise.width, "a texture sets the line width")
            h.texture = nil
            api.Eq(h.ImageWidth, noise.width, "no texture keeps it")
        end},
        ImageWidth = {"rw", function(h)
            h.ImageWidth = 4
            api.Eq(h.ImageWidth, 4)
        end},
    },
    checks = {
        ["mainTexture falls back to white"] = function()
            local h = Bar()
            local white = api.Live(h.mainTexture, "the main texture")
            api.Eq(white.width, 4, "the toolkit's white texture")
            local noise = ResMgr.Inst:LoadShaderTexture("noise")
            h.texture = noise
            api.Eq(h.mainTexture, noise, "the line texture first")
        end,
    },
}
