-- The screen table of the script API package's lists (ApiList, ApiStrip): its control "List" is
-- the list component.
return {}
