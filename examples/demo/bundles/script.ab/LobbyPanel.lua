-- The lobby panel's table. LuaBehaviour hands it gameObject, transform and one entry per
-- control (Title, StartButton, Music, Volume, Footer), then forwards the panel's life events.
local LobbyPanel = {}

function LobbyPanel:Awake()
    self.elapsed = 0
    self.ticks = 0
    print("LobbyPanel awake on " .. self.gameObject.name .. ", footer " .. self.Footer.name)
end

function LobbyPanel:Start()
    self.resources = require("LobbyResources").Open(self.transform)
    self.show = require("LobbyShow").Start(self.resources.hero, self.transform)
    -- The ranking screen first; the widget tour opens once the ranking's time is over, so the
    -- scripted input of one never lands on the other.
    self.ranking = require("RankingScreen").Open(self.transform)
    self.Title.text = "Lobby - " .. LuaMgr.GetMD5("lobby"):sub(1, 8)
    self.StartButton.onClick:AddListener(function()
        self.clickedAt = self.elapsed
        self.Title.text = "Starting..."
        print("start button clicked after " .. string.format("%.2f", self.elapsed) .. " s")
    end)
    self.Music.onValueChanged:AddListener(function(on) print("music " .. (on and "on" or "off")) end)
    self.Volume.onValueChanged:AddListener(function(v) print(string.format("volume %.1f", v)) end)
end

function LobbyPanel:Update(dt)
    LuaProfiler.PushSample("LobbyPanel.Update")
    self.elapsed = self.elapsed + dt
    self.ticks = self.ticks + 1
    if not self.widgetsOpen and require("RankingScreen").Done() then
        if self.ranking then Object.Destroy(self.ranking) end
        self.ranking = nil
        self.widgetsOpen = true
        require("LobbyWidgets").Open(self.transform)
    end
    if self.ticks == 2 then
        self.Music.isOn = true
        self.Volume.value = 0.8
    elseif self.ticks == 3 and self.resources.button then
        -- Its ButtonSound plays the click sound the button names.
        self.resources.button:GetComponent(Button):Press()
    elseif self.ticks == 4 then
        self.StartButton:Press()
        -- The invitation picture: the share camera's capture with the link as a QR code.
        require("LobbyChannel").SharePicture()
    elseif self.clickedAt and self.elapsed - self.clickedAt >= 0.5 then
        -- Waits for the pool's effect to come back (or gives up after a while).
        local back = require("LobbyResources").EffectBack(self.resources)
        if ((back and require("LobbyShow").Done(self.show)) or self.elapsed >= 5) and self.widgetsOpen
            and require("LobbyWidgets").Done() then
            if not back then print("effect pool: the effect did not come back") end
            print("lobby done: " .. self.Title.text .. ", " .. self.ticks .. " updates; quitting")
            Application.Quit()
        end
    end
    LuaProfiler.PopSample()
end

function LobbyPanel:OnDestroy()
    require("LobbyShow").Close(self.show)
    require("LobbyResources").Close(self.resources)
    print("LobbyPanel destroyed")
end

return LobbyPanel
