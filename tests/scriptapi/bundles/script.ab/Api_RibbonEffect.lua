-- RibbonEffect: the package's chain (a lightning line between two points) and a plain line.
local api = require("ScriptApi")

local function Chain() return api.Live(ResMgr.Inst:InstantiateEffSync("ApiChain"), "the chain"):GetComponent(RibbonEffect) end
local function Point(name, x, y, z)
    local go = GameObject(name)
    go.transform.position = Vector3(x, y, z)
    return go.transform
end
local function Transforms(field)
    return {"rw", function(r)
        local t = Point("ApiRibbon" .. field, 1, 2, 3)
        r[field] = t
        api.Eq(r[field], t, field)
    end}
end

return {
    class = "RibbonEffect",
    instance = function() return Chain() end,
    methods = {
        SetBind = function()
            local r = Chain()
            r:SetBind(Point("ApiHand", -2, 0, 0), Point("ApiFoe", 2, 0, 6))
            local line = r.line
            api.Eq(line.positionCount, 3, "a lightning line")
            api.Eq(line:GetPosition(0), Vector3(-2, 0, 0))
            api.Eq(line:GetPosition(2), Vector3(2, 0, 6))
            api.Eq(r.begin.position, Vector3(-2, 0, 0), "the begin point follows the bone")
        end,
    },
    fields = {
        begin = Transforms("begin"),
        ["end"] = Transforms("end"),
        bindBeginBone = Transforms("bindBeginBone"),
        bindEndBone = Transforms("bindEndBone"),
        line = {"rw", function(r)
            local plain = GameObject("ApiPlainLine"):AddComponent(LineRenderer)
            r.line = plain
            api.Eq(plain.positionCount, 2, "a line without lightning")
            api.Wait(0.1)
            api.Eq(plain:GetPosition(1), r["end"].position)
        end},
    },
}
