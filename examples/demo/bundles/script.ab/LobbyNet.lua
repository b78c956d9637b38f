-- The lobby's game server connection: connects to the demo server, says hello, shows the
-- replies, pings on a repeating timer and counts the visits in LocalData across runs.
-- Messages both ways: a 4-byte little-endian body length, then the body text.
-- Lobby.onCommand (the debug console's hook) sends "say <text>" for any typed line.
local LobbyNet = {host = "127.0.0.1", port = 9100, pingSeconds = 0.5}

local function frame(body) return string.pack("<I4", #body) .. body end

function LobbyNet:onrecv(bytes)
    self.buf = self.buf .. bytes
    while #self.buf >= 4 do
        local n = string.unpack("<I4", self.buf)
        if #self.buf < 4 + n then break end
        local body = self.buf:sub(5, 4 + n)
        self.buf = self.buf:sub(5 + n)
        self.replies = self.replies + 1
        print("server: " .. body)
        if LobbyNet.onReply then LobbyNet.onReply(body) end
    end
end

function LobbyNet:onclose()
    print("server: connection closed")
end

function LobbyNet.Send(body)
    local t = LobbyNet.conn
    if t and t.isConnected and t.cs then t.cs:Send(frame(body)) end
end

-- playerId: whose LocalData file keeps the visit count; name: what the hello says.
function LobbyNet.Start(playerId, name)
    LocalData.playerId = playerId
    LocalData.Load()
    local visits = LocalData.GetInt("visits") + 1
    LocalData.SetInt("visits", visits)
    LocalData.SetString("lastName", name)
    LocalData.Save()
    print("lobby: visit " .. visits .. " of player " .. playerId)

    local t = setmetatable({buf = "", replies = 0}, {__index = LobbyNet})
    LobbyNet.conn = t
    ClientSocket.Connect(LobbyNet.host, LobbyNet.port, t, function(connected)
        if not connected then
            print("lobby: no game server at " .. LobbyNet.host .. ":" .. LobbyNet.port)
            return
        end
        print("lobby: connected to " .. t.cs.hostName)
        LobbyNet.Send("hello " .. name)
        local timers = GameObject("LobbyNetTimers")
        Object.DontDestroyOnLoad(timers)
        LobbyNet.timers = timers
        timers:AddComponent(TimeEvent):AddLoop(LobbyNet.pingSeconds, LobbyNet.pingSeconds, function()
            LobbyNet.Send("ping")
        end)
    end)
    Lobby = Lobby or {}
    Lobby.onCommand = function(line)
        if line ~= "" then LobbyNet.Send("say " .. line) end
    end
end

function LobbyNet.Stop()
    if LobbyNet.timers then Object.Destroy(LobbyNet.timers) end
    LobbyNet.timers = nil
    if LobbyNet.conn and LobbyNet.conn.cs then LobbyNet.conn.cs:Close() end
end

return LobbyNet
