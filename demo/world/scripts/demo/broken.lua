-- Fails while it runs: the client logs the error and goes on with the next script.
DemoJournal.write("broken.lua: about to fail")
error("broken.lua fails on purpose")
