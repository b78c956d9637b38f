-- The cell table of the ApiCarousel template: records each item it is given.
local ApiCell = {}
function ApiCell:UpdateContent(item, selected)
    if item then ApiCarouselShown[item.name] = selected end
end
return ApiCell
