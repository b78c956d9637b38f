-- A row of the ranking: the list tells it which entry it shows now (and hands it the screen's
-- table), and it fills its label for that entry.
local RankCell = {}

function RankCell:ScrollCellIndex(index, screen)
    self.index = index
    self.Label.text = string.format("#%d  %s  %d", index + 1, screen.PlayerName(index), screen.Score(index))
end

return RankCell
