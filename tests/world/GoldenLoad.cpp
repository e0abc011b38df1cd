/*
 * Saves a generated map as TMX and loads it through a template kept in the fixture.
 */
#include "GoldenLoad.h"

#include "MapFixture.h"

void LoadRandomMap(MapFixture& fixture, const RandomMap& map) {
    fixture.templ = fixture.Template(1, MAP_KIND_TILE_MAP, fixture.WriteFile("random.tmx", map.Tmx()));
    fixture.map.Initial(&fixture.templ);
}
