-- The demo's main script: it runs once the host API is registered and opens the lobby.
function main()
    print("hello from Main")
    print("app " .. ResMgr.appVer .. ", platform " .. Application.platform .. ", screen " .. Screen.width .. "x" .. Screen.height)
    SceneHelper.del = function(scene, mode)
        print("scene loaded: " .. scene.name .. " (mode " .. mode .. ")")
    end
    SceneManager.LoadScene("Lobby", LoadSceneMode.Additive)
end
