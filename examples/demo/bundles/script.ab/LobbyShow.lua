-- The lobby's presentation pieces: the hero plays its attack by the base name and goes back to
-- idle by itself, flashes when hit and fades out and back in; a portrait shows a copy of it in
-- the UI through its own camera; the boss bar draws its divider lines. Each step prints a line.
local LobbyShow = {}

local function Rgba(c) return string.format("(%.2f, %.2f, %.2f, %.2f)", c.r, c.g, c.b, c.a) end

-- The tint the hero's body shows, as its property block holds it.
local function BodyColor(show)
    local block = MaterialPropertyBlock()
    show.body:GetPropertyBlock(block)
    return block:GetColor("_Color")
end

local function Portrait(hero, parent)
    local portrait = ResMgr.Inst:InstantiateUI("HeroPortrait")
    if not portrait then return nil end
    LuaMgr.SetTransformParent(portrait.transform, parent)
    local model = Object.Instantiate(hero)
    -- Parked far from the lobby, so its camera sees the copy alone.
    portrait:GetComponent(UIImage3D):SetGameObject(model, Vector3(20000, 0, 20000), 1.5)
    local texture = portrait:GetComponent(RawImage).texture
    local body = model.transform:Find("Body")
    print(string.format("portrait: %s on layer %s, shown through a %dx%d render texture", model.name,
                        LayerMask.LayerToName(body.gameObject.layer), texture.width, texture.height))
    return portrait
end

local function BossBar(parent)
    local bar = ResMgr.Inst:InstantiateUI("BossBar")
    if not bar then return nil end
    LuaMgr.SetTransformParent(bar.transform, parent)
    local lines = bar:GetComponent(HpSplitLine)
    lines:UpdateSegments(1000, 100)
    print(string.format("boss bar: 1000 hp in segments of 100, a divider every %d px, %g px wide",
                        500 * 100 // 1000, lines.ImageWidth))
    return bar
end

-- Starts the show on the pooled hero; the returned record is what Done looks at.
function LobbyShow.Start(hero, parent)
    local show = {steps = {}}
    if not hero then return show end
    show.anim = hero:GetComponent(AnimEvent)
    show.color = hero:GetComponent(ChangeColor)
    show.body = hero.transform:Find("Body"):GetComponent(SkinnedMeshRenderer)
    show.anim:Play("attack", 1)
    print(string.format("hero: Play('attack') runs attack_1 (%s) for %.1f s", tostring(show.anim:IsPlaying("attack_1")),
                        show.anim:GetAnimationLength("attack")))
    show.portrait = Portrait(hero, parent)
    show.bar = BossBar(parent)

    local driver = GameObject("LobbyShow")
    local frames = {elapsed = 0}
    function frames.Update(_, dt)
        frames.elapsed = frames.elapsed + dt
        LobbyShow._Step(show, frames.elapsed)
    end
    driver:AddComponent(GameFrame).table = frames
    show.driver = driver
    return show
end

function LobbyShow._Step(show, t)
    local s = show.steps
    if not s.idle and show.anim:IsPlaying("idle") then
        s.idle = t
        print(string.format("hero: back to idle by itself after %.2f s", t))
        show.color:Hit()
        s.hit = t
        print("hero: hit flash starts at " .. Rgba(BodyColor(show)))
    elseif s.hit and not s.flashed and t - s.hit >= 0.25 then
        s.flashed = true
        print("hero: hit flash over at " .. Rgba(BodyColor(show)))
        -- Out, then in again from the fade-out's callback; each callback comes once.
        show.color:Fadeout(2, function()
            s.out = (s.out or 0) + 1
            show.color:Fadein(2, function() s.back = (s.back or 0) + 1 end)
        end)
    elseif s.out and not s.outShown then
        s.outShown = true
        print(string.format("hero: faded out to alpha %.2f", BodyColor(show).a))
    elseif s.back and not s.fadedIn then
        s.fadedIn = true
        print(string.format("hero: faded back in to alpha %.2f (callbacks: %d out, %d in)", BodyColor(show).a, s.out, s.back))
    end
end

-- True once every step has printed (or there was no hero to show).
function LobbyShow.Done(show)
    return not show.anim or show.steps.fadedIn == true
end

function LobbyShow.Close(show)
    if show.driver then Object.Destroy(show.driver) end
    if show.portrait then Object.Destroy(show.portrait) end
end

return LobbyShow
