#pragma once

#include <cstddef>
#include <vector>

// The partner list of a pack archive: one record per element (index, id, time, source name,
// sizes, flags, CRC), saved as tab-separated text beside the archive ("%s.txt").
// Records are added in any order and put in id order once, before the next lookup or save,
// so that building a large archive costs one sort instead of one shift per element.
class CCPackFilePartner {
public:
    static constexpr unsigned int kMaxElemCount = 200000;

    struct PACKPARTNER_ELEM_INFO {
        int nElemIndex = 0;
        unsigned int uId = 0;
        unsigned int uSize = 0;
        unsigned int uStoreSizeAndCompressFlag = 0;  // stored size, flags in the top 5 bits
        unsigned int uTime = 0;                      // seconds since 1970
        unsigned int uCRC = 0;
        char szFileName[256] = "";
    };

    bool Init();
    void Clear();
    // Adds a record, or replaces the record of the same id; false when the list is full.
    bool AddElem(const PACKPARTNER_ELEM_INFO& info);
    bool FindElem(unsigned int id, unsigned int& pos);
    bool GetElemInfo(unsigned int id, PACKPARTNER_ELEM_INFO& info);
    bool DeleteElemInPak(unsigned int id);
    bool Save(const char* path, unsigned int packTime, unsigned int crc);
    bool Load(const char* path);
    bool IsPartnerMatch(int count, unsigned int packTime, unsigned int crc) const;

    int GetElemCount();
    const PACKPARTNER_ELEM_INFO* GetElemAt(int pos);
    unsigned int GetPackTime() const { return m_uPackTime; }
    unsigned int GetCRC() const { return m_uCRC; }

private:
    // Puts pending records in id order (the last one added wins for an id) and renumbers them.
    void Sort();
    bool ParseLine(const char* line, size_t length, PACKPARTNER_ELEM_INFO& info) const;

    std::vector<PACKPARTNER_ELEM_INFO> m_Elems;
    size_t m_nSorted = 0;  // m_Elems[0, m_nSorted) are in id order, the rest are pending
    unsigned int m_uPackTime = 0;
    unsigned int m_uCRC = 0;
};
