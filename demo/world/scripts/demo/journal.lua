-- A journal every demo script writes to: numbered lines on standard output.
DemoJournal = {}
local lines = 0

function DemoJournal.write(format, ...)
  lines = lines + 1
  print(string.format("[demo] %02d %s", lines, string.format(format, ...)))
end

function DemoJournal.count()
  return lines
end

DemoJournal.write("journal.lua: the journal is open")
