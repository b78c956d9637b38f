-- VoiceSystem: rooms and voice messages on the local voice service.
local api = require("ScriptApi")
local C = VoiceSystem
local room = "api-room"
local listener = {}
function listener:OnJoinRoomVoice(code, member) self.joined = code end
function listener:OnQuitRoomVoice(code, member) self.left = code end
function listener:OnMemberVoice(member, status) end

local messages = {}
local function Slot(name)
    return function(...) messages[name] = {...} end
end
local function Answer(name)
    api.WaitUntil(function() return messages[name] ~= nil end, 20, name)
    return table.unpack(messages[name])
end

-- Voice messages need a message mode; a room join switches back to real-time voice.
local function MessageMode() api.Eq(C.SetMode(1), 0, "SetMode(1)") end

local recorded
-- A recorded and uploaded message: its path and file id (made once).
local function Recorded()
    if recorded then return recorded end
    MessageMode()
    C.OnApplyMessageKeyComplete = Slot("key")
    api.Eq(C.ApplyMessageKey(5000), 0, "ApplyMessageKey")
    api.Eq(Answer("key"), VoiceCompleteCode.MessageKeyApplied, "the key's completion code")
    local path = Application.persistentDataPath .. "/api-message.wav"
    api.Eq(C.StartRecording(path), 0, "StartRecording")
    api.Wait(0.5)
    api.Eq(C.StopRecording(), 0, "StopRecording")
    C.OnUploadReccordFileComplete = Slot("upload")
    api.Eq(C.UploadRecordedFile(path, 5000), 0, "UploadRecordedFile")
    local code, _, fileId = Answer("upload")
    api.Eq(code, VoiceCompleteCode.UploadDone, "the upload's completion code")
    recorded = {path = path, fileId = fileId}
    return recorded
end

local function Downloaded()
    local r = Recorded()
    MessageMode()
    if r.copy then return r.copy end
    C.OnDownloadRecordFileComplete = Slot("download")
    local copy = Application.persistentDataPath .. "/api-message-copy.wav"
    api.Eq(C.DownloadRecordedFile(r.fileId, copy, 5000), 0, "DownloadRecordedFile")
    api.Eq(Answer("download"), VoiceCompleteCode.DownloadDone, "the download's completion code")
    r.copy = copy
    return copy
end

local function InRoom()
    if listener.joined then return end
    C.JoinRoom(room, listener)
    api.WaitUntil(function() return listener.joined end, 20, "joining the room")
    api.Eq(listener.joined, VoiceCompleteCode.RoomJoined, "the join's completion code")
end

local function Int(v, what) api.Eq(math.type(v), "integer", what or "the result") end

return {
    class = "VoiceSystem",
    hidden = {"Init", "voiceEngine", "listeners"},
    statics = {
        JoinRoom = function() InRoom() end,
        -- The listener goes first: the room-left event reaches no script.
        QuitRoom = function()
            InRoom()
            C.QuitRoom(room)
            listener.joined = nil
            api.Wait(1)
            api.Eq(listener.left, nil, "a room-left event for a listener that is gone")
            C.QuitRoom(nil)
        end,
        SetMode = function() Int(C.SetMode(0)) end,
        OpenMic = function() InRoom(); C.OpenMic() end,
        CloseMic = function() C.CloseMic() end,
        OpenSpeaker = function() C.OpenSpeaker() end,
        CloseSpeaker = function() C.CloseSpeaker() end,
        SetSpeakerVolume = function() C.SetSpeakerVolume(80) end,
        GetSpeakerVolume = function() Int(C.GetSpeakerVolume()) end,
        SetMicVolume = function() C.SetMicVolume(70) end,
        GetMicVolume = function() Int(C.GetMicVolume()) end,
        ApplyMessageKey = function() Recorded() end,
        StartRecording = function() Recorded() end,
        StopRecording = function() Recorded() end,
        UploadRecordedFile = function() api.Eq(type(Recorded().fileId), "string", "the uploaded file's id") end,
        DownloadRecordedFile = function() Downloaded() end,
        PlayRecordedFile = function()
            MessageMode()
            C.OnPlayRecordFilComplete = Slot("played")
            api.Eq(C.PlayRecordedFile(Downloaded()), 0, "PlayRecordedFile")
            api.Eq(Answer("played"), VoiceCompleteCode.PlayFileDone, "playing's completion code")
        end,
        StopPlayFile = function() Int(C.StopPlayFile()) end,
        SpeechToText = function()
            MessageMode()
            C.OnSpeechToText = Slot("text")
            api.Eq(C.SpeechToText(Recorded().fileId, 0, 5000), 0, "SpeechToText")
            Int(Answer("text"), "the completion code")
        end,
        SetMaxMessageLength = function() Int(C.SetMaxMessageLength(60000)) end,
        TestMic = function() Int(C.TestMic()) end,
    },
    staticFields = {
        OnApplyMessageKeyComplete = {"rw"},
        OnUploadReccordFileComplete = {"rw"},
        OnDownloadRecordFileComplete = {"rw"},
        OnPlayRecordFilComplete = {"rw"},
        OnSpeechToText = {"rw", function()
            local f = function() end
            C.OnSpeechToText = f
            api.Eq(C.OnSpeechToText, f, "the slot holds the function")
            C.OnSpeechToText = nil
        end},
    },
}
