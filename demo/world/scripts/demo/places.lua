-- The places of the demo world.
DemoPlaces = { "Millford", "Thornwick", "Old Quarry" }
for i, place in ipairs(DemoPlaces) do
  DemoJournal.write("places.lua: place %d is %s", i, place)
end
