-- ChangeColor: a character's tint, hit flash and fades, read back from its renderers' property
-- blocks (a body on a toon material, an aura on a "_TintColor" material).
local api = require("ScriptApi")

local function Hero() return api.Live(ResMgr.Inst:InstantiateChar("ApiHero"), "the hero") end
local function Part(hero, name)
    return hero.transform:Find(name):GetComponent(name == "Body" and SkinnedMeshRenderer or MeshRenderer)
end
local function Written(renderer, property)
    local block = MaterialPropertyBlock()
    renderer:GetPropertyBlock(block)
    return block:GetColor(property or "_Color")
end
local function Colour(hero) return hero:GetComponent(ChangeColor), Part(hero, "Body"), Part(hero, "Aura") end

return {
    class = "ChangeColor",
    instance = function() return Hero():GetComponent(ChangeColor) end,
    methods = {
        Hit = function()
            local c, body = Colour(Hero())
            c:Hit()
            local k = Written(body)
            api.Eq(k.r, 2, "red doubled")
            api.Near(k.b, 0.8, "blue")
            api.Wait(0.3)
            k = Written(body)
            api.Eq(k.r, 1, "back to the tint")
            api.Eq(k.a, 1)
        end,
        SetColor = function()
            local c, body = Colour(Hero())
            c:SetColor(Color(0, 0.5, 1, 1))
            api.Eq(Written(body).g, 0.5)
        end,
        Fadeout = function()
            local c, body, aura = Colour(Hero())
            local calls = 0
            c:Fadeout(4, function() calls = calls + 1 end)
            api.Eq(body.material.shader.name, "Custom/Transparent", "the body's shader")
            api.Eq(aura.material.shader.name, "Api/Glow", "a _TintColor shader stays")
            api.Wait(0.5)
            api.Eq(calls, 1, "the callback, once")
            api.Eq(Written(body).a, 0)
            api.Eq(Written(aura, "_TintColor").a, 0)
        end,
        Fadein = function()
            local c, body = Colour(Hero())
            c:SetAlpha(0)
            local done = false
            c:Fadein(4, function() done = true end)
            api.WaitUntil(function() return done end, 1, "the fade-in")
            api.Eq(Written(body).a, 1)
        end,
        SetDefaultAlpha = function()
            local c, body = Colour(Hero())
            c:SetDefaultAlpha(0.5)
            c:SetAlpha(0.5)
            api.Eq(Written(body).a, 0.25, "alpha times the default")
        end,
        SetAlpha = function()
            local c, body = Colour(Hero())
            c:SetAlpha(0.5)
            api.Eq(Written(body).a, 0.5)
        end,
        RestoreAlpha = function()
            local c, body = Colour(Hero())
            c:SetAlpha(0.5)
            c:RestoreAlpha()
            api.Eq(body.material.shader.name, "Api/Toon", "the body's own shader again")
            api.Eq(Written(body).a, 1)
        end,
    },
}
