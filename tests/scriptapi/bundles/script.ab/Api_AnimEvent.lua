-- AnimEvent: a character's animations by name, on the package's hero (clips idle, idle_1,
-- idle_2, attack_1 0.5 s, attack_2 0.75 s, die).
local api = require("ScriptApi")

local function Hero() return api.Live(ResMgr.Inst:InstantiateChar("ApiHero"), "the hero") end
local function Anim() return Hero():GetComponent(AnimEvent) end
local function State(a) return a.gameObject:GetComponent(Animator):GetCurrentAnimatorStateInfo() end
local function Named(name) return function(C) api.Eq(type(C[name]), "string", name) end end
local function IdOf(field, name)
    return function(C) api.Eq(C[field], Animator.StringToHash(name), field) end
end

return {
    class = "AnimEvent",
    instance = function() return Anim() end,
    staticFields = {
        IdleAnimName = {"rw", Named("IdleAnimName")},
        Idle1AnimName = {"rw", Named("Idle1AnimName")},
        Idle2AnimName = {"rw", Named("Idle2AnimName")},
        IdleAnimID = {"rw", IdOf("IdleAnimID", "idle")},
        Idle1AnimID = {"rw", IdOf("Idle1AnimID", "idle_1")},
        Idle2AnimID = {"rw", IdOf("Idle2AnimID", "idle_2")},
    },
    methods = {
        Play = function()
            local a = Anim()
            a:Play("attack", 50)  -- the one-handed variant, its speed clamped
            api.True(a:IsPlaying("attack_1"), "attack_1 plays")
            api.Eq(a.gameObject:GetComponent(Animator).speed, 20, "clamped speed")
        end,
        PlayByID = function()
            local a = Anim()
            api.Eq(a:PlayByID(Animator.StringToHash("attack_2"), 2), true)
            api.True(State(a):IsName("attack_2"), "attack_2 is the state")
            api.Eq(a:PlayByID(Animator.StringToHash("attack"), 1), false, "an unknown id")
        end,
        PlayIdle = function()
            local a = Anim()
            a:PlayIdle()
            api.True(a:IsPlaying("idle_1"), "the one-handed idle")
        end,
        SetTwoHandWeapon = function()
            local a = Anim()
            a:PlayIdle()
            a:SetTwoHandWeapon(true)
            api.True(a:IsPlaying("idle_2"), "switched to the two-handed idle")
        end,
        SetDead = function()
            local a = Anim()
            a:SetDead(true)
            a:Play("attack_1", 4)
            api.Wait(0.5)
            api.True(State(a):IsName("attack_1"), "a dead character stays on its clip")
        end,
        Stop = function()
            local a = Anim()
            a:Play("attack_1", 1)
            a:Stop()
            api.Eq(a.gameObject:GetComponent(Animator).speed, 0)
        end,
        IsPlaying = function()
            local a = Anim()
            a:Play("attack_1", 1)
            api.True(a:IsPlaying("attack"), "a part of the name matches")
            api.Eq(a:IsPlaying("die"), false)
        end,
        GetAnimationLength = function()
            local a = Anim()
            api.Near(a:GetAnimationLength("attack"), 0.5, "through the suffix")
            api.Eq(a:GetAnimationLength("jump"), 0)
        end,
        GetAnimationLengthByID = function()
            local a = Anim()
            api.Near(a:GetAnimationLengthByID(Animator.StringToHash("attack_2")), 0.75)
            api.Eq(a:GetAnimationLengthByID(Animator.StringToHash("jump")), -1)
        end,
    },
    fields = {
        isPause = {"rw", function(a)
            a.isPause = true
            a:Play("attack_1", 1)
            api.Eq(a:IsPlaying("attack_1"), false, "paused: nothing plays")
            a.isPause = false
        end},
    },
    checks = {
        ["returns to idle by itself when a one-shot ends"] = function()
            local a = Anim()
            a:Play("attack", 2)
            api.WaitUntil(function() return a:IsPlaying("idle") end, 2, "the return to idle")
            api.True(State(a):IsName("idle_1"), "idle_1 is the state")
        end,
        ["an unknown name leaves the current animation running"] = function()
            local a = Anim()
            a:Play("attack_1", 1)
            a:Play("jump", 1)
            api.True(a:IsPlaying("attack_1"), "the current animation runs on")
        end,
    },
}
