/*
 * Runs the external map builder through the fixture. One description must load to the same tiles,
 * regions and nodes in each of five layer encodings, and a faulty one must end in a non-zero
 * status and a single line of output.
 */
#include <gtest/gtest.h>

#include <string>

#include "MapFixture.h"
#include "engine/tilemap/TMXLayer.h"
#include "engine/tilemap/TMXTiledMap.h"

namespace {

// The fixture builder writes the same map in every layer encoding.
TEST(MapBuilder, EveryEncodingLoadsTheSameMap) {
    const std::string body = R"("size": [5, 4], "tile": [16, 16], "layers": ["ground"],
        "blocks": [[[10, 10], [40, 10], [40, 40]]], "dijk": [[[2, 2], [70, 50]]],
        "shadow": [[0, 0], [4, 3]], "limit": [[2, 1]], "effects": [[1, 2, 11]])";
    std::vector<std::vector<uint32_t>> reference;
    for (const char* encoding : {"csv", "base64", "zlib", "gzip", "zstd"}) {
        MapFixture f;
        f.Load(std::string("{\"encoding\": \"") + encoding + "\", " + body + "}");
        engine::TMXTiledMap* tiles = f.map.GetTileMap();
        ASSERT_NE(tiles, nullptr) << encoding;
        std::vector<std::vector<uint32_t>> layers;
        for (const char* name : {"ground", "shadow", "effects", "limit"}) {
            std::vector<uint32_t> ids;
            // Walks the file's rows from the top, so the tile at column c and row r lands at index
            // r * 5 + c, which the checks after the loop use.
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 5; ++c) ids.push_back(tiles->getLayer(name)->getTileGIDAt(c, r));
            layers.push_back(ids);
        }
        if (reference.empty()) reference = layers;
        EXPECT_EQ(layers, reference) << encoding;
        EXPECT_EQ(f.map.GetRegions().size(), 1u) << encoding;
        EXPECT_EQ(f.map.GetDijkNodes().size(), 2u) << encoding;
    }
    // Cells count from the bottom row; the file's rows from the top.
    EXPECT_EQ(reference[1][3 * 5 + 0], 1u);
    // Shadow cell [4, 3] lies in the top row of four, which is row 0 in the file.
    EXPECT_EQ(reference[1][0 * 5 + 4], 1u);
    // Effect cell [1, 2] becomes file row 4 - 1 - 2 = 1.
    EXPECT_NE(reference[2][1 * 5 + 1], 0u);
}

TEST(MapBuilder, ABadDescriptionFailsWithOneLine) {
    MapFixture f;
    // A 2 x 2 map has columns and rows 0 and 1, so cell [5, 5] is outside.
    const std::string json = f.WriteFile("bad.json", R"({"size": [2, 2], "shadow": [[5, 5]]})");
    std::string output;
    EXPECT_NE(f.RunBuilder(json, json + ".tmx", output), 0);
    EXPECT_EQ(output, "mapbuilder: cell [5, 5] lies outside the map\n");
}

}  // namespace
