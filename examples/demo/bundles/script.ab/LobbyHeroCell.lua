-- One cell of the hero carousel: its name label shows the hero (with a star when selected);
-- a tap on its face is logged.
local W = require("LobbyWidgets")
local Cell = {}

function Cell:Awake()
    self.Face.onClick:AddListener(function()
        W.Note("hero tapped: " .. tostring(self.hero))
        W.state.tapped = true
    end)
end

function Cell:UpdateContent(hero, selected)
    self.hero = hero.name
    self.Name.text = hero.name .. (selected and " *" or "")
end

return Cell
