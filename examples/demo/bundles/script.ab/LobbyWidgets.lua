-- The lobby's widget tour: a carousel of heroes, a bag slot whose sword drags onto a weapon
-- slot, a typewriter line, a tutorial hook and a one-time hint (the screen "WidgetsPanel",
-- whose tables are LobbyWidgetsPanel and LobbyHeroCell). Every step it sees is logged as
-- "WIDGETS <what>". The tutorial hooks report to the global table "Lobby".
--
-- With the preference "DemoTour" at 1 (make run and the tests set it) the lobby waits until
-- the tour is complete (a hero tapped, the sword dropped on the slot, the line typed, the
-- tutorial done), or gives up after 30 seconds of game time; otherwise it does not wait.
local M = {state = {}}
local state = M.state

function M.Note(what) print("WIDGETS " .. what) end

function M.Open(parent)
    Lobby = Lobby or {}
    function Lobby.getPlayerLV() return 1 end
    function Lobby.saveTeach(track, step, serverStep)
        M.Note(string.format("saveTeach track %d step %d server step %d", track, step, serverStep))
        state.tutorial = true
    end
    function Lobby.saveGuide(id) M.Note("saveGuide " .. id) end
    state.waits = PlayerPrefs.GetInt("DemoTour", 0) == 1
    state.openedAt = Time.time
    local panel = ResMgr.Inst:InstantiateUI("WidgetsPanel")
    if not panel then
        print("widgets: the template WidgetsPanel is missing")
        state.waits = false
        return nil
    end
    panel.transform:SetParent(parent, false)
    return panel
end

function M.Complete() return state.tapped and state.equipped and state.typed and state.tutorial end

-- Whether the lobby may quit as far as the tour is concerned.
function M.Done()
    if not state.waits or M.Complete() then return true end
    if Time.time - state.openedAt > 30 then
        M.Note("the tour did not complete: no scripted input?")
        state.waits = false
        return true
    end
    return false
end

return M
