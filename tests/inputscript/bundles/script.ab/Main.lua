-- Logs, frame by frame, what the scripted input brings to the scene's controls:
-- "INPUT <frame> <what>". Quits once the last entry of input.json has had its effect.
local function Say(what)
    print(string.format("INPUT %d %s", Time.frameCount, what))
end

local function Trigger(name)
    local trigger = GameObject.Find(name):GetComponent(EventTrigger)
    local kinds = { PointerDown = "down", PointerUp = "up", PointerClick = "click", BeginDrag = "begin drag",
                    Drop = "drop", EndDrag = "end drag" }
    for kind, word in pairs(kinds) do
        trigger:AddTrigger(EventTriggerType[kind], function(data)
            Say(string.format("%s %s pointer %d at %.0f,%.0f", name, word, data.pointerId, data.position.x, data.position.y))
        end)
    end
end

function main()
    GameObject.Find("Ok"):GetComponent(Button).onClick:AddListener(function() Say("Ok clicked") end)
    Trigger("PadA")
    Trigger("PadB")
    GameObject.Find("View"):GetComponent(ScrollRect).onValueChanged:AddListener(function(v)
        Say(string.format("View scrolled to %.3f", v.y))
    end)
    local app = {}
    function app:OnApplicationFocus(hasFocus) Say("focus " .. tostring(hasFocus)) end
    function app:OnApplicationPause(paused)
        Say("pause " .. tostring(paused))
        if not paused then Application.Quit() end
    end
    GameObject("InputWatcher"):AddComponent(GameFrame).table = app
    Say("ready")
end
