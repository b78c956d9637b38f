-- LuaBehaviour: the object helpers (static) and the component's own fields.
local api = require("ScriptApi")

local function Tree()
    local root = GameObject("ApiRoot")
    local child = GameObject("ApiChild")
    child.transform:SetParent(root.transform)
    local leaf = GameObject("ApiLeaf")
    leaf.transform:SetParent(child.transform)
    return root, child, leaf
end

local function Panel()
    local go = GameObject("ApiPanel")
    local image = go:AddComponent(Image)
    return go, image
end

return {
    class = "LuaBehaviour",
    instance = function(C) return GameObject("ApiBehaviour"):AddComponent(C) end,
    statics = {
        GetDeviceId = function(C) api.Eq(#C.GetDeviceId(), 32, "device id length") end,
        GetDeviceGeneration = function(C) api.Eq(C.GetDeviceGeneration(), "Unknown") end,
        FindTransform = function(C)
            local root, child, leaf = Tree()
            api.Eq(C.FindTransform(root.transform, "ApiLeaf"), leaf.transform)
            api.Eq(C.FindTransform(root.transform, "ApiRoot"), root.transform)
            api.Eq(C.FindTransform(root.transform, "nothing"), nil)
            api.Eq(C.FindTransform(root.transform, nil), nil, "FindTransform with a nil name")
        end,
        SetWorldToScreenPoint = function(C)
            local canvas = api.Live(GameObject.Find("Canvas"), "the boot scene's Canvas")
            local go = GameObject("ApiMarker")
            C.SetWorldToScreenPoint(go.transform, Vector3(0, 1, 0), canvas.transform)
        end,
        LerpRotate = function(C)
            local go = GameObject("ApiTurner")
            api.Eq(C.LerpRotate(go.transform, 0, 0, 0.5), false, "no direction")
            api.Eq(C.LerpRotate(go.transform, 1, 0, 0.5), true, "half way")
        end,
        UICrossFadeAlpha = function(C)
            local go, image = Panel()
            C.UICrossFadeAlpha(go, 0.25, 0)
            api.Eq(image.color.a, 0.25, "alpha set at once")
        end,
        UICrossFadeColor = function(C)
            local go, image = Panel()
            C.UICrossFadeColor(go, Color(1, 0, 0, 1), 0)
            api.Eq(image.color.g, 0, "colour set at once")
        end,
        SetColor = function(C) C.SetColor(GameObject("ApiTinted"), Color(0, 1, 0, 1)) end,
        DisableCulling = function(C) C.DisableCulling(GameObject("ApiUnculled")) end,
        SetLayer = function(C)
            local go = GameObject("ApiLayered")
            go:AddComponent(MeshRenderer)
            C.SetLayer(go, "UI")
            api.Eq(go.layer, LayerMask.NameToLayer("UI"), "the renderer's object layer")
        end,
        ShowGameObject = function(C)
            local go = GameObject("ApiShown")
            go.layer = LayerMask.NameToLayer("UI")
            C.ShowGameObject(go)
            api.Eq(go.layer, 0, "back on Default")
            C.ShowGameObject(nil)
        end,
        HideGameObject = function(C)
            C.HideGameObject(GameObject("ApiHidden"))
            C.HideGameObject(nil)
        end,
        SetActive = function(C)
            local go = GameObject("ApiToggled")
            C.SetActive(go, false)
            api.Eq(go.activeSelf, false)
            C.SetActive(nil, true)
        end,
        InitLayer = function(C) C.InitLayer() end,
        GetWorldHeight = function(C) api.Eq(C.GetWorldHeight(1000, 1000), 0, "no ground") end,
        SetRenderParam = function(C)
            local go = GameObject("ApiShadowed")
            local r = go:AddComponent(SkinnedMeshRenderer)
            C.SetRenderParam(go, nil, true, ShadowCastingMode.TwoSided)
            api.Eq(r.shadowCastingMode, ShadowCastingMode.TwoSided)
            api.Eq(r.receiveShadows, true)
        end,
    },
    staticFields = {
        SrcResolutionWidth = {"rw", function(C) api.True(C.SrcResolutionWidth > 0, "measured at start-up") end},
        SrcResolutionHeight = {"rw", function(C) api.True(C.SrcResolutionHeight > 0, "measured at start-up") end},
    },
    fields = {
        controls = {"rw", function(b)
            local c = LuaBehaviour.LuaUIControls()
            b.controls = {c}
            api.Eq(#b.controls, 1)
        end},
        table = {"rw", function(b)
            local t = {}
            b.table = t
            api.Eq(b.table, t)
        end},
        frameRateTime = {"rw", function(b)
            b.frameRateTime = 0.5
            api.Eq(b.frameRateTime, 0.5)
        end},
    },
    checks = {
        ["cannot be created"] = function(C) api.Fails(function() return C() end, "cannot be created") end,
    },
}
