-- Voice chat in the demo lobby: joins a room, opens speaker and microphone once in, and logs
-- what the voice service reports about the members (the local service's simulated members
-- take turns talking when gamehost runs with --voice-bots N).
local LobbyVoice = {room = "demo-lobby"}

local statusText = {[0] = "stopped talking", [1] = "started talking", [2] = "is talking"}

function LobbyVoice:OnJoinRoomVoice(code, memberId)
    if code ~= VoiceCompleteCode.RoomJoined then
        print("voice: joining " .. self.room .. " failed with code " .. code)
        return
    end
    print("voice: joined " .. self.room .. " as member " .. memberId)
    VoiceSystem.OpenSpeaker()
    VoiceSystem.OpenMic()
end

function LobbyVoice:OnQuitRoomVoice(code, memberId)
    print("voice: left " .. self.room .. " (code " .. code .. ", member " .. memberId .. ")")
end

function LobbyVoice:OnMemberVoice(memberId, status)
    -- "is talking" repeats while someone talks; the changes are enough for the log.
    if status ~= 2 then print("voice: member " .. memberId .. " " .. (statusText[status] or ("status " .. status))) end
end

function LobbyVoice.Start()
    VoiceSystem.JoinRoom(LobbyVoice.room, LobbyVoice)
end

function LobbyVoice.Stop()
    VoiceSystem.CloseMic()
    VoiceSystem.QuitRoom(LobbyVoice.room)
end

return LobbyVoice
