-- A cell of the script API package's lists: keeps the item it shows and counts the fills in
-- the owner table.
local Cell = {}

function Cell:ScrollCellIndex(index, owner)
    self.index = index
    self.owner = owner
    owner.fills = (owner.fills or 0) + 1
end

return Cell
