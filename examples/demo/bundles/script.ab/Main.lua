-- The demo's main script: it runs once the host API is registered and opens the lobby.
function main()
    print("hello from Main")
    -- The greeting module is what a hot update changes (see update-1.0.2/).
    local ok, greeting = pcall(require, "Greeting")
    if ok then print(greeting) end
    print("app " .. ResMgr.appVer .. ", platform " .. Application.platform
        .. ", screen " .. Screen.width .. "x" .. Screen.height)
    SceneHelper.del = function(scene, mode)
        print("scene loaded: " .. scene.name .. " (mode " .. mode .. ")")
    end
    -- Voice chat and the platform channel: a voice room, and a login through the channel.
    require("LobbyVoice").Start()
    require("LobbyChannel").Start()
    -- The demo game server (examples/demo/server, started by run.sh) greets the lobby.
    require("LobbyNet").Start(1, "demo")
    SceneManager.LoadScene("Lobby", LoadSceneMode.Additive)
end
