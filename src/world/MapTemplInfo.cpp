#include "src/world/MapTemplInfo.h"

#include "src/storage/tables/ZCsv.h"

namespace {
const char* kMapTable = "res/mapinfo.csv";

// Columns: id, map file, music file, map kind, picture folder. A number cell that holds no number keeps
// the previous line's value; a line without a map file is skipped.
bool ReadRows(ZCsv& csv, std::map<int, MapTemplInfo>& table) {
    int id = 0;
    int kind = 0;
    char mapFile[1024], musicFile[1024], picFolder[1024];
    while (!csv.IsEnd()) {
        id = csv.ReadValue(id);
        csv.ReadString(mapFile, sizeof(mapFile));
        csv.ReadString(musicFile, sizeof(musicFile));
        kind = csv.ReadValue(kind);
        csv.ReadString(picFolder, sizeof(picFolder));
        csv.ReadLine();
        if (mapFile[0] == '\0') continue;
        MapTemplInfo row;
        row.m_iId = id;
        row.m_strMapFile = mapFile;
        row.m_strMusicFile = musicFile;
        row.m_iMapKind = kind;
        row.m_strPicFolder = picFolder;
        const size_t slash = row.m_strPicFolder.rfind('/');
        row.m_strPicName = slash == std::string::npos ? row.m_strPicFolder : row.m_strPicFolder.substr(slash + 1);
        table[id] = row;
    }
    return csv.GetLength() > 0;
}
}  // namespace

bool MapTemplInfo::LoadTable(std::map<int, MapTemplInfo>& table) {
    ZCsv csv(kMapTable);
    return ReadRows(csv, table);
}

bool MapTemplInfo::LoadTableFromText(const std::string& text, std::map<int, MapTemplInfo>& table) {
    ZCsv csv(reinterpret_cast<const unsigned char*>(text.data()), text.size(), kMapTable);
    return ReadRows(csv, table);
}
