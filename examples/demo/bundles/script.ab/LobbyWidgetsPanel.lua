-- The widget tour's screen (template WidgetsPanel). LuaBehaviour hands it the carousel, the
-- typewriter's line, the weapon slot and the image showing what it holds, the tutorial's
-- overlay and the hint; its bag slot's DragMe reports drags and taps here.
local W = require("LobbyWidgets")
local heroes = {{name = "Ayla"}, {name = "Borin"}, {name = "Cato"}, {name = "Dara"}, {name = "Eron"}}

local Panel = {}

function Panel:Awake()
    -- Set before the carousel wakes: the carousel takes its callback when it is created.
    self.Carousel.OnSelectedIndexChanged = function(i)
        W.Note("hero selected: " .. i .. " " .. heroes[i + 1].name)
    end
    self.fullLine = self.Line.text
    self.slotColor = self.WeaponSlot.color
end

function Panel:Start()
    self.Carousel:UpdateData(heroes)
    W.Note("carousel holds " .. #heroes .. " heroes")
end

function Panel:Update()
    -- The line is complete again once the typewriter (which clears it first) has typed it all.
    if self.Line.text ~= self.fullLine then self.typing = true end
    if self.typing and not W.state.typed and self.Line.text == self.fullLine then
        W.state.typed = true
        W.Note("typewriter: " .. self.Line.text)
    end
    local showing = self.Overlay.activeSelf
    if showing and not self.tutorialShown then
        self.tutorialShown = true
        W.Note("tutorial shows")
    elseif not showing and self.tutorialShown and not self.tutorialHidden then
        self.tutorialHidden = true
        W.Note("tutorial done")
        Object.Destroy(self.Hint)  -- the hint was seen: its Guide reports it
    end
end

function Panel:OnBeginDrag(icon)
    W.Note("drag begins: " .. icon.name .. " showing " .. icon:GetComponent(Image).sprite.name)
end

function Panel:OnDrag(icon, eventData)
    local lit = self.WeaponSlot.color ~= self.slotColor
    if lit ~= (self.lit or false) then
        self.lit = lit
        W.Note(lit and "weapon slot lights up" or "weapon slot goes dark")
    end
    self.pointer = eventData.pointerId
end

function Panel:OnEndDrag(icon)
    local shown = self.Shown.overrideSprite
    W.Note("drag ends (pointer " .. tostring(self.pointer) .. "); weapon slot shows " .. (shown and shown.name or "nothing"))
    W.state.equipped = shown ~= nil
end

function Panel:OnClick() W.Note("bag slot tapped") end

return Panel
