-- Facts of the world, as the game's tables would give them.
DemoFacts = { name = "Bramble Vale", seasons = { "thaw", "bloom", "harvest", "frost" } }
DemoJournal.write("tables.lua: %s has %d seasons", DemoFacts.name, #DemoFacts.seasons)
