-- Coroutine: what component:StartCoroutine returns, and the waits a coroutine yields.
local api = require("ScriptApi")

-- Runs body(state) as a coroutine of a fresh object's transform and waits for it to end.
local function RunOn(owner, body, seconds, what)
    local state = {done = false}
    local co = owner:StartCoroutine(function(s) body(s); s.done = true end, state)
    api.WaitUntil(function() return state.done end, seconds, what)
    api.Eq(co.isRunning, false, what .. ": ended")
    return state
end

local function Owner(name) return GameObject(name).transform end

return {
    class = "Coroutine",
    instance = function()
        return Owner("ApiCoroutineHeld"):StartCoroutine(function() coroutine.yield(WaitForSeconds(60)) end)
    end,
    fields = {
        isRunning = {"r", function(co) api.True(co.isRunning, "a waiting coroutine is running") end},
    },
    checks = {
        ["every wait in turn"] = function()
            local started = Time.time
            RunOn(Owner("ApiCoroutineWaits"), function(s)
                local frame = Time.frameCount
                coroutine.yield(nil)
                api.True(Time.frameCount > frame, "nil waits for the next frame")
                coroutine.yield(WaitForSeconds(0.2))
                coroutine.yield(WaitForSecondsRealtime(0.1))
                coroutine.yield(WaitForFixedUpdate())
                coroutine.yield(WaitForEndOfFrame())
                local calls = 0
                coroutine.yield(WaitUntil(function() calls = calls + 1; return calls >= 3 end))
                coroutine.yield(WaitWhile(function() calls = calls + 1; return calls < 6 end))
                s.calls = calls
            end, 3, "a coroutine through every wait")
            api.True(Time.time - started >= 0.3, "the seconds were waited")
        end,
        ["an AsyncOperation"] = function()
            local owner = Owner("ApiCoroutineLoad")
            Object.DontDestroyOnLoad(owner.gameObject)
            local s = RunOn(owner, function(state)
                state.op = ResMgr.Inst:LoadSceneAsync("ApiPlain")
                coroutine.yield(state.op)
                state.marker = GameObject.Find("ApiPlainMarker")
            end, 5, "a coroutine waiting for a scene load")
            api.True(s.op.isDone, "resumed once the load is done")
            api.Live(s.marker, "the loaded scene's object")
            Object.Destroy(owner.gameObject)
        end,
        ["the owner's deactivation ends it"] = function()
            local owner, steps = Owner("ApiCoroutineOff"), 0
            local co = owner:StartCoroutine(function() while true do coroutine.yield(); steps = steps + 1 end end)
            api.Wait(0.1)
            owner.gameObject:SetActive(false)
            local at = steps
            api.Wait(0.1)
            owner.gameObject:SetActive(true)
            api.Wait(0.1)
            api.Eq(steps, at, "steps after deactivation")
            api.Eq(co.isRunning, false, "isRunning")
        end,
        ["StopCoroutine and StopAllCoroutines"] = function()
            local owner, a, b = Owner("ApiCoroutineStop"), 0, 0
            local ca = owner:StartCoroutine(function() while true do coroutine.yield(); a = a + 1 end end)
            owner:StartCoroutine(function() while true do coroutine.yield(); b = b + 1 end end)
            api.Wait(0.05)
            owner:StopCoroutine(ca)
            local atA = a
            api.Wait(0.05)
            api.Eq(a, atA, "the stopped one")
            api.True(b > atA, "the other one goes on")
            owner:StopAllCoroutines()
            local atB = b
            api.Wait(0.05)
            api.Eq(b, atB, "after StopAllCoroutines")
        end,
    },
}
