-- UIImage3D: a portrait made by the script (a raw image and a child camera) showing the hero.
local api = require("ScriptApi")

local function Portrait()
    local go = GameObject("ApiPortrait")
    go:AddComponent(RawImage)
    local cam = GameObject("Camera")
    cam:AddComponent(Camera).orthographic = true
    cam.transform:SetParent(go.transform)
    return go:AddComponent(UIImage3D), cam
end
local function Model()
    local hero = api.Live(ResMgr.Inst:InstantiateChar("ApiHero"), "the hero")
    return hero, hero.transform:Find("Body").gameObject
end

return {
    class = "UIImage3D",
    instance = function() return (Portrait()) end,
    methods = {
        SetGameObject = function()
            local view, cam = Portrait()
            local texture = view.gameObject:GetComponent(RawImage).texture
            api.Eq(texture.width, 512, "the default texture size")
            api.Eq(texture.depth, 16, "a 16-bit depth buffer")
            api.Eq(cam:GetComponent(Camera).targetTexture, texture, "the camera renders into it")
            local hero, body = Model()
            view:SetGameObject(hero, Vector3(30000, 0, 30000), 3)
            api.Eq(hero.transform.parent, cam.transform, "the model sits in front of the camera")
            api.Eq(cam.transform.parent, nil, "the camera left the UI")
            api.Eq(cam:GetComponent(Camera).orthographicSize, 3)
            api.Eq(body.layer, LayerMask.NameToLayer("SkillUI"))
            api.Eq(view.showPosition, Vector2(30000, 30000))
        end,
    },
    fields = {
        RenderTextureSize = {"rw", function(v) api.Eq(v.RenderTextureSize, 512) end},
        prefabsName = {"rw", function(v) api.Eq(v.prefabsName, "") end},
        showPosition = {"rw", function(v) api.Eq(v.showPosition, Vector2(20000, 20000)) end},
        size = {"rw", function(v) api.Eq(v.size, 2) end},
        objectPosition = {"rw", function(v) api.Eq(v.objectPosition, Vector3(0, 0, 4)) end},
    },
    checks = {
        ["hides the model with the view and destroys it with the view"] = function()
            local view, cam = Portrait()
            local hero, body = Model()
            view:SetGameObject(hero, Vector3(-30000, 0, 30000), 2)
            view.gameObject:SetActive(false)
            api.Eq(body.layer, LayerMask.NameToLayer("Hide"), "hidden")
            view.gameObject:SetActive(true)
            api.Eq(body.layer, LayerMask.NameToLayer("SkillUI"), "shown")
            Object.Destroy(view.gameObject)
            api.True(IsNull(cam), "the camera is gone")
            api.True(IsNull(hero), "the model is gone")
        end,
    },
}
