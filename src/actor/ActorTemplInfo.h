#pragma once

#include <map>
#include <memory>
#include <string>

class ZCsv;

// What an actor built from one body id looks like: one row of "res/actorinfo.csv".
struct ActorTemplInfo {
    int m_iId = 0;           // body id, the table key
    int m_iKind = 1;         // visual kind: 1 frame-part sprite, 2 armature, other values none
    int m_iBatch = 0;        // kept from the table; nothing here depends on it
    bool m_bNoFlip = false;  // never mirror the visual by direction
    int m_iWidth = 100;      // content size of the actor node in map units
    int m_iHeight = 100;
    int m_iHue = 0;                 // hue shift of the textures and armature colours
    float m_fScale = 1.0f;          // default flip scale of the armature, scale of the frame-part sprite
    std::string m_strName;          // the name column; a row without one is skipped
    std::string m_strArmatureName;  // armature name in its file; kind 1: prefix of animation names
    std::string m_strPath;          // resource folder (armatures) or frame-part sprite data name (kind 1)

    using Table = std::map<int, std::unique_ptr<ActorTemplInfo>>;

    // Reads the rows of the table into `table`; a later row with the same id replaces the earlier
    // one. Texts are cut to 127 bytes. Answers whether the table held any data.
    static bool LoadTable(ZCsv& csv, Table& table);
};
