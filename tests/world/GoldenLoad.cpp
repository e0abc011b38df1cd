#include "GoldenLoad.h"

#include "MapFixture.h"

void LoadRandomMap(MapFixture& fixture, const RandomMap& map)
{
    fixture.templ = fixture.Template(1, 3, fixture.WriteFile("random.tmx", map.Tmx()));
    fixture.map.Initial(&fixture.templ);
}
