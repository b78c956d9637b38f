-- ClientSocket: Connect makes the connection object at once (table.cs), whether or not the
-- server answers; the package's test runs a listening socket at the port in "ScriptApiPort".
local api = require("ScriptApi")
local target = {}

local function Connection()
    if not target.cs then
        ClientSocket.Connect("127.0.0.1", PlayerPrefs.GetInt("ScriptApiPort", 9), target, function() end)
    end
    return target.cs
end

return {
    class = "ClientSocket",
    instance = Connection,
    statics = {
        GetIPv6 = function(C)
            api.Eq(C.GetIPv6("127.0.0.1"), "127.0.0.1")
            api.Eq(C.GetIPv6("::1"), "::1")
            api.Eq(C.GetIPv6(nil), nil, "GetIPv6(nil)")
        end,
        Connect = function(C)
            api.Live(Connection(), "table.cs right after Connect")
            api.Eq(target.isConnected, true, "table.isConnected")
        end,
    },
    methods = {
        Send = function(cs)
            cs:Send("ping\0bytes")
            api.Fails(function() cs:Send(42) end, "string expected", "Send(42)")
        end,
        Close = function(cs) cs:Close() end,
        _Close = function(cs) cs:_Close() end,
    },
    fields = {
        hostName = {"rw", function(cs)
            api.Eq(cs.hostName, "127.0.0.1:" .. PlayerPrefs.GetInt("ScriptApiPort", 9))
            cs.hostName = "renamed:1"
            api.Eq(cs.hostName, "renamed:1")
        end},
    },
    checks = {
        -- A connection of its own: the members above close theirs at once, and whether a
        -- connection closed that early still calls back depends on where in the frame it closed.
        ["calls back once"] = function()
            local own = {onrecv = function() end, onclose = function() end}
            local calls, got = 0, nil
            ClientSocket.Connect("127.0.0.1", PlayerPrefs.GetInt("ScriptApiPort", 9), own, function(t)
                calls = calls + 1
                got = t
            end)
            api.WaitUntil(function() return calls > 0 end, 10, "the connect callback")
            api.Wait(0.5)
            api.Eq(calls, 1, "callbacks")
            api.Eq(got, own, "the table it connected")
            own.cs:Close()
        end,
    },
}
