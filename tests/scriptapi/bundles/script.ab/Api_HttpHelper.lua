-- HttpHelper: requests answered by the test's loopback server ("ScriptApiHttp") and files of
-- the package read through file:// URLs.
local api = require("ScriptApi")

local function FileUrl(name) return "file://" .. Application.streamingAssetsPath .. "/" .. name end

return {
    class = "HttpHelper",
    statics = {
        Init = function(C)
            C.Init()
            C.Init()
            api.Live(GameObject.Find("HttpHelper"), "the HttpHelper object")
        end,
        Post = function(C)
            local base = PlayerPrefs.GetString("ScriptApiHttp", "")
            if base == "" then api.Skip("no server given in ScriptApiHttp") end
            local answers = {}
            C.Post(base .. "/update.json", "a b&c", function(text, bytes, isError, err)
                answers[#answers + 1] = {text = text, isError = isError}
            end)
            local form = WWWForm()
            form:AddField("k", "v")
            C.Post(base .. "/update.json", form, function(text, bytes, isError)
                answers[#answers + 1] = {text = text, isError = isError}
            end)
            C.Post(base .. "/update.json", nil, function(text, bytes, isError)
                answers[#answers + 1] = {text = text, isError = isError}
            end)
            api.WaitForIo(function() return #answers == 3 end, "three answers")
            for i, a in ipairs(answers) do api.Eq(a.isError, false, "answer " .. i .. " isError") end
        end,
        GetTexture = function(C)
            local got = {}
            C.GetTexture(FileUrl("Icon.png"), false, function(tex, isError, err) got.free = tex or err end)
            local owner = GameObject("ApiTextureOwner"):AddComponent(TimeEvent)
            C.GetTexture(owner, FileUrl("Icon.png"), true, function(tex) got.tied = tex end)
            api.WaitForIo(function() return got.free and got.tied end, "both textures")
            api.True(got.free.width > 0 and got.tied.height > 0, "decoded textures")
            local image = GameObject("ApiRawImage"):AddComponent(RawImage)
            image.texture = got.free
            api.Eq(image.texture, got.free, "the image shows the download")
        end,
        GetAudioClip = function(C)
            local clip
            C.GetAudioClip(FileUrl("api_tone.wav"), 20, function(c, isError, err) clip = c or err end)
            api.WaitForIo(function() return clip ~= nil end, "the clip")
            api.True(type(clip) ~= "string", "a clip, not the error " .. tostring(clip))
            api.True(clip.length > 0, "clip length")
        end,
    },
}
