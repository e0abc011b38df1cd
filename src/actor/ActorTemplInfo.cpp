/*
 * Reads the actor table row by row into templates keyed by body id; the cells are read in column
 * order, so the reads can't be reordered.
 */
#include "src/actor/ActorTemplInfo.h"

#include "src/storage/tables/ZCsv.h"

namespace {
const size_t kTextSize = 128;  // 127 bytes and the terminator
}

bool ActorTemplInfo::LoadTable(ZCsv& csv, Table& table) {
    // Empty id and batch cells keep the previous row's values.
    int id = 0;
    int batch = 0;
    char name[kTextSize], armature[kTextSize], path[kTextSize];
    while (!csv.IsEnd()) {
        std::unique_ptr<ActorTemplInfo> row(new ActorTemplInfo);
        id = csv.ReadValue(id);
        csv.ReadString(name, sizeof(name));
        row->m_iKind = csv.ReadValue(1);
        csv.ReadString(armature, sizeof(armature));
        csv.ReadString(path, sizeof(path));
        batch = csv.ReadValue(batch);
        row->m_bNoFlip = csv.ReadValue(0) != 0;
        row->m_iWidth = csv.ReadValue(100);
        row->m_iHeight = csv.ReadValue(100);
        row->m_iHue = csv.ReadValue(0);
        row->m_fScale = csv.ReadValue(1.0f);
        csv.ReadLine();
        // A nameless row is dropped, but its id and batch still carry over: id 7 without a name,
        // then a named row with an empty id, is stored under 7.
        if (name[0] == '\0') continue;
        row->m_iId = id;
        row->m_iBatch = batch;
        row->m_strName = name;
        row->m_strArmatureName = armature;
        row->m_strPath = path;
        table[id] = std::move(row);
    }
    return csv.GetLength() > 0;
}
