#pragma once

#include <map>
#include <string>

// What a map file is, with the numbers the map table holds; any other number gives an empty map.
enum EMapKind : int {
    MAP_KIND_SCENE_FILE = 1,  // a scene file whose root's child carries the tile map
    MAP_KIND_PICTURE = 2,     // one picture, no tile map: no obstacles, never preloaded
    MAP_KIND_TILE_MAP = 3,    // a TMX tile map file
};

// One row of the map table "res/mapinfo.csv".
struct MapTemplInfo {
    int m_iId = 0;
    std::string m_strMapFile;    // TMX file, scene file or picture, by kind
    std::string m_strMusicFile;  // background music, may be empty
    int m_iMapKind = 0;          // an EMapKind as the table gives it (other values load nothing)
    std::string m_strPicFolder;  // folder of the background pictures, may be empty
    std::string m_strPicName;    // the picture folder after its last "/"

    // Reads "res/mapinfo.csv" into table (map id to row; a later row with the same id wins).
    // Answers whether the file held at least one row.
    static bool LoadTable(std::map<int, MapTemplInfo>& table);
    // The same from the text of such a table.
    static bool LoadTableFromText(const std::string& text, std::map<int, MapTemplInfo>& table);
};
