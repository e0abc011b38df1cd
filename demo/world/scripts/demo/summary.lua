-- What the world holds once every listed script ran.
local perPlace = {}
for _, person in ipairs(DemoPeople) do
  perPlace[person.place] = (perPlace[person.place] or 0) + 1
end
for i, place in ipairs(DemoPlaces) do
  DemoJournal.write("summary.lua: %s has %d people", place, perPlace[i] or 0)
end
