-- The ranking screen: 10,000 entries in a vertical recycling list and 60 items in a 3-column
-- grid. The lists keep only the cells they show; each cell's script fills itself for the entry
-- it shows (RankCell, ItemCell). Its log shows, whenever it changes, which entries the lists
-- show and how many cells they keep. "Top" and "Bottom" jump the ranking to either end.
local RankingScreen = {}

local kEntries = 10000
local kItems = 60

-- Opens the screen under `parent`; nil (logged) without its template.
function RankingScreen.Open(parent)
    local go = ResMgr.Inst:InstantiateUI("RankingScreen")
    if go == nil then
        print("ranking: no RankingScreen template")
        return nil
    end
    go.transform:SetParent(parent, false)
    return go
end

-- Set once both lists have shown their first cells.
local shown = false

-- Whether the lobby may close the screen: once its lists have shown their cells, and not before
-- the preference "RankingDemoSeconds" (make run plays a scripted drag with gamehost --input).
function RankingScreen.Done()
    return shown and Time.unscaledTime >= PlayerPrefs.GetInt("RankingDemoSeconds", 0)
end

-- What the cells show.
function RankingScreen.PlayerName(index) return "player" .. (index * 7919 % kEntries) end
function RankingScreen.Score(index) return 2000000 - index * 173 end
function RankingScreen.ItemName(index) return "item " .. (index + 1) end

function RankingScreen:Start()
    self.Ranking.totalCount = kEntries
    self.Ranking:RefillCells(0)
    self.Items.totalCount = kItems
    self.Items:RefillCells(0)
    self.TopButton.onClick:AddListener(function()
        print("ranking: to the top")
        self.Ranking:RefillCells(0)
    end)
    self.BottomButton.onClick:AddListener(function()
        print("ranking: to the last entries")
        self.Ranking:RefillCells(kEntries - 10)
    end)
end

-- The first and last item a list's cells show, and how many cells it keeps.
local function Shown(list)
    local content = list.content
    local n = content.childCount
    if n == 0 then return nil end
    local function At(i) return content:GetChild(i).gameObject:GetComponent(LuaBehaviour).table.index end
    return At(0), At(n - 1), n
end

function RankingScreen:Report(label, list, total)
    local first, last, cells = Shown(list)
    if not first then return end
    local line = string.format("%s: entries %d..%d of %d shown, %d live cells", label, first + 1, last + 1, total, cells)
    if line ~= self[label] then
        self[label] = line
        print(line)
    end
end

function RankingScreen:Update()
    self:Report("ranking", self.Ranking, kEntries)
    self:Report("items", self.Items, kItems)
    if self.ranking and self.items then shown = true end
end

return RankingScreen
