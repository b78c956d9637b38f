-- A slot of the item grid: filled for the item index it shows now.
local ItemCell = {}

function ItemCell:ScrollCellIndex(index, screen)
    self.index = index
    self.Label.text = screen.ItemName(index)
end

return ItemCell
