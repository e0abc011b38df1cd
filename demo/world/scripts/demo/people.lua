-- People, each in one of the places.
DemoPeople = {
  { name = "Ada", place = 1 },
  { name = "Brin", place = 2 },
  { name = "Cole", place = 2 },
  { name = "Dara", place = 3 },
}
for _, person in ipairs(DemoPeople) do
  DemoJournal.write("people.lua: %s lives in %s", person.name, DemoPlaces[person.place])
end
