#pragma once

#include <map>
#include <string>

// One row of the map table "res/mapinfo.csv".
struct MapTemplInfo
{
    int m_iId = 0;
    std::string m_strMapFile;   // TMX file, scene file or picture, by kind
    std::string m_strMusicFile; // background music, may be empty
    int m_iMapKind = 0;         // 1 scene file, 2 single picture, 3 tile map file
    std::string m_strPicFolder; // folder of the background pictures, may be empty
    std::string m_strPicName;   // the picture folder after its last "/"

    // Reads "res/mapinfo.csv" into table (map id to row; a later row with the same id wins).
    // Answers whether the file held at least one row.
    static bool LoadTable(std::map<int, MapTemplInfo>& table);
    // The same from the text of such a table.
    static bool LoadTableFromText(const std::string& text, std::map<int, MapTemplInfo>& table);
};
