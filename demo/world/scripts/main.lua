-- The last start-up script: from here on the game's scripts drive the client.
local journal = DemoJournal
journal.write("main.lua: %d places, %d people, %d journal lines before this one",
  #DemoPlaces, #DemoPeople, journal.count())

local ok, err = pcall(function() return undeclaredName end)
journal.write("main.lua: strict mode %s", ok and "is off" or "caught an undeclared global")
journal.write("main.lua: the world is up")
