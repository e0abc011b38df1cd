/*
 * Keeps the element records of a pack archive in memory and converts them to and from a
 * tab-separated text list. New records go to an unsorted tail of the vector, and lookups, indexed
 * access and Save call Sort first, which merges that tail into the id-ordered part and renumbers
 * it. Save writes a header line, a column line and one line per record; Load reads the same layout
 * back through ParseLine and stops at the first line that doesn't fit. IsPartnerMatch then
 * compares the loaded count, pack time and CRC with the values its caller passes.
 */
#include "src/storage/packbuild/CCPackFilePartner.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "src/storage/base/CCAloneFile.h"
#include "src/storage/files/CCFileSystem.h"
#include "src/storage/pack/XPackFormat.h"

namespace {

// Save writes its text once it is longer than this, so a block always ends at a line end and holds
// at most 10239 + 1023 bytes.
constexpr size_t kFlushThreshold = 10239;

bool ById(const CCPackFilePartner::PACKPARTNER_ELEM_INFO& a, const CCPackFilePartner::PACKPARTNER_ELEM_INFO& b) {
    return a.uId < b.uId;
}

struct tm LocalTime(unsigned int seconds) {
    const time_t t = static_cast<time_t>(seconds);
    struct tm local;
    // A time that cannot be converted leaves all fields zero, which Save prints as 1900-1-0 0:0:0.
    if (!localtime_r(&t, &local)) std::memset(&local, 0, sizeof(local));
    return local;
}

// Turns printed local date fields back into seconds, the inverse of LocalTime within the same time
// zone. A date mktime refuses, or one before 1970, gives 0.
unsigned int FromLocalTime(int year, int month, int day, int hour, int minute, int second) {
    struct tm local;
    std::memset(&local, 0, sizeof(local));
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving applied on that date; 0 would
    // shift summer times by an hour where it does.
    local.tm_isdst = -1;
    const time_t t = std::mktime(&local);
    return (t == static_cast<time_t>(-1) || t < 0) ? 0u : static_cast<unsigned int>(t);
}

// Splits one line at tabs; false when it has more fields than room.
size_t SplitTabs(const std::string& line, std::string* fields, size_t maxFields) {
    // The result is the number of fields, one more than the number of tabs: "a\tb" gives 2 and an
    // empty line gives 1. Text left after maxFields fields gives maxFields + 1, so a caller
    // comparing with the exact number refuses both short and long lines.
    size_t count = 0;
    size_t start = 0;
    while (count < maxFields) {
        const size_t tab = line.find('\t', start);
        fields[count++] = line.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        if (tab == std::string::npos) return count;
        start = tab + 1;
    }
    return maxFields + 1;
}

}  // namespace

bool CCPackFilePartner::Init() {
    Clear();
    return true;
}

void CCPackFilePartner::Clear() {
    m_Elems.clear();
    m_nSorted = 0;
    m_uPackTime = 0;
    m_uCRC = 0;
}

void CCPackFilePartner::Sort() {
    if (m_nSorted == m_Elems.size()) return;
    // Only the pending tail is sorted, then merged with the ordered front. Both steps must be
    // stable, so that of two equal ids the older record stays in front. With ids 3, 7 in order and
    // 5, 3 pending, the merge gives old 3, new 3, 5, 7, and the loop below keeps new 3, 5, 7 as
    // elements 0, 1, 2.
    std::stable_sort(m_Elems.begin() + static_cast<std::ptrdiff_t>(m_nSorted), m_Elems.end(), ById);
    std::inplace_merge(m_Elems.begin(), m_Elems.begin() + static_cast<std::ptrdiff_t>(m_nSorted), m_Elems.end(), ById);
    // Equal ids sit in the order they were added: keep the last of each run.
    size_t out = 0;
    for (size_t i = 0; i < m_Elems.size(); ++i) {
        if (i + 1 < m_Elems.size() && m_Elems[i + 1].uId == m_Elems[i].uId) continue;
        if (out != i) m_Elems[out] = m_Elems[i];
        m_Elems[out].nElemIndex = static_cast<int>(out);
        ++out;
    }
    m_Elems.resize(out);
    m_nSorted = out;
}

bool CCPackFilePartner::AddElem(const PACKPARTNER_ELEM_INFO& info) {
    // The size includes pending duplicates, so a full list is sorted first to fold them, and the
    // record is refused only if that frees no room. The index passed in must not be negative, but
    // its value is replaced by the next Sort that has pending records.
    if (info.nElemIndex < 0 || m_Elems.size() >= kMaxElemCount) {
        Sort();
        if (info.nElemIndex < 0 || m_Elems.size() >= kMaxElemCount) return false;
    }
    m_Elems.push_back(info);
    return true;
}

bool CCPackFilePartner::FindElem(unsigned int id, unsigned int& pos) {
    Sort();
    auto it = std::lower_bound(m_Elems.begin(), m_Elems.end(), id,
                               [](const PACKPARTNER_ELEM_INFO& e, unsigned int value) { return e.uId < value; });
    // On a miss, pos is the place where the id would be inserted: with ids 3, 5, 7, looking for 6
    // gives pos 2 and false.
    pos = static_cast<unsigned int>(it - m_Elems.begin());
    return it != m_Elems.end() && it->uId == id;
}

bool CCPackFilePartner::GetElemInfo(unsigned int id, PACKPARTNER_ELEM_INFO& info) {
    unsigned int pos;
    if (!FindElem(id, pos)) return false;
    info = m_Elems[pos];
    return true;
}

bool CCPackFilePartner::DeleteElemInPak(unsigned int id) {
    unsigned int pos;
    if (!FindElem(id, pos)) return false;
    m_Elems.erase(m_Elems.begin() + pos);
    // FindElem has already sorted everything, so closing the gap keeps the id order and only the
    // records from pos on need new indexes.
    for (size_t i = pos; i < m_Elems.size(); ++i) m_Elems[i].nElemIndex = static_cast<int>(i);
    m_nSorted = m_Elems.size();
    return true;
}

int CCPackFilePartner::GetElemCount() {
    Sort();
    return static_cast<int>(m_Elems.size());
}

const CCPackFilePartner::PACKPARTNER_ELEM_INFO* CCPackFilePartner::GetElemAt(int pos) {
    Sort();
    // The pointer goes straight into the vector, so use it before the next call that adds,
    // deletes, clears or loads records.
    return (pos >= 0 && static_cast<size_t>(pos) < m_Elems.size()) ? &m_Elems[pos] : nullptr;
}

bool CCPackFilePartner::Save(const char* path, unsigned int packTime, unsigned int crc) {
    Sort();
    m_uPackTime = packTime;
    m_uCRC = crc;
    CCAloneFile* file = CCf_CreateFile(path);
    if (!file) return false;
    std::string text;
    bool ok = true;
    auto flush = [&]() {
        // After one failed write no further write is tried, but the text is still cleared, so the
        // loop can run to its end without piling up memory.
        ok = ok && file->Write(text.data(), text.size()) == text.size();
        text.clear();
    };
    char line[1024];
    const struct tm packed = LocalTime(packTime);
    // Load matches this line with the same pattern, so both must change together. It takes the
    // pack time from the hexadecimal PakTimeSave field; the readable date is parsed but not used.
    std::snprintf(line, sizeof(line), "TotalFile:%d\tPakTime:%d-%d-%d %d:%d:%d\tPakTimeSave:%x\tCRC:%x\r\n",
                  static_cast<int>(m_Elems.size()), packed.tm_year + 1900, packed.tm_mon + 1, packed.tm_mday,
                  packed.tm_hour, packed.tm_min, packed.tm_sec, packTime, crc);
    text += line;
    text += "Index\tID\tTime\tFileName\tSize\tInPakSize\tComprFlag\tCRC\r\n";
    for (const PACKPARTNER_ELEM_INFO& e : m_Elems) {
        const struct tm t = LocalTime(e.uTime);
        std::snprintf(line, sizeof(line), "%d\t%x\t%d-%d-%d %d:%d:%d\t%s\t%d\t%d\t%x\t%x\r\n", e.nElemIndex, e.uId,
                      t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, e.szFileName,
                      static_cast<int>(e.uSize),
                      static_cast<int>(e.uStoreSizeAndCompressFlag & XPackFormat::kStoredSizeMask),
                      e.uStoreSizeAndCompressFlag >> XPackFormat::kFlagsShift, e.uCRC);
        text += line;
        if (text.size() > kFlushThreshold) flush();
    }
    flush();
    file->Release();
    return ok;
}

bool CCPackFilePartner::ParseLine(const char* line, size_t length, PACKPARTNER_ELEM_INFO& info) const {
    std::string text(line, length);
    if (!text.empty() && text.back() == '\r') text.pop_back();
    std::string fields[8];
    if (SplitTabs(text, fields, 8) != 8) return false;
    int index, year, month, day, hour, minute, second, size, stored;
    unsigned int id, flags, crc;
    char extra;
    // The trailing %c catches leftovers: "12" converts one item and passes, while "12x" converts
    // two and an empty field none, and both are refused.
    if (std::sscanf(fields[0].c_str(), "%d%c", &index, &extra) != 1 ||
        std::sscanf(fields[1].c_str(), "%x%c", &id, &extra) != 1 ||
        std::sscanf(fields[2].c_str(), "%d-%d-%d %d:%d:%d%c", &year, &month, &day, &hour, &minute, &second, &extra) !=
            6 ||
        std::sscanf(fields[4].c_str(), "%d%c", &size, &extra) != 1 ||
        std::sscanf(fields[5].c_str(), "%d%c", &stored, &extra) != 1 ||
        std::sscanf(fields[6].c_str(), "%x%c", &flags, &extra) != 1 ||
        std::sscanf(fields[7].c_str(), "%x%c", &crc, &extra) != 1) {
        return false;
    }
    // Indexes must run 0, 1, 2 without gaps, so Load has to append each record before it parses
    // the next. The name must leave room for its terminating zero.
    if (fields[3].size() >= sizeof(info.szFileName) || index != static_cast<int>(m_Elems.size())) return false;
    info.nElemIndex = index;
    info.uId = id;
    info.uTime = FromLocalTime(year, month, day, hour, minute, second);
    std::memcpy(info.szFileName, fields[3].c_str(), fields[3].size() + 1);
    // Save prints sizes as signed numbers, so one of 2 GB or more appears negative in the text;
    // this cast brings back the original value.
    info.uSize = static_cast<unsigned int>(size);
    info.uStoreSizeAndCompressFlag =
        (static_cast<unsigned int>(stored) & XPackFormat::kStoredSizeMask) | (flags << XPackFormat::kFlagsShift);
    info.uCRC = crc;
    return true;
}

bool CCPackFilePartner::Load(const char* path) {
    Clear();
    ICCFile* file = CCf_OpenFile(path, "rb", false);
    if (!file) return false;
    const char* data = static_cast<const char*>(file->GetBuffer());
    const size_t size = data ? file->GetSize() : 0;
    const char* end = data + size;
    const char* line = data;
    auto nextLine = [&](size_t& length) {
        // A last line without a newline runs to the end of the data, and a call at the end gives
        // length 0.
        const char* lineEnd = static_cast<const char*>(std::memchr(line, '\n', static_cast<size_t>(end - line)));
        length = static_cast<size_t>((lineEnd ? lineEnd : end) - line);
        const char* start = line;
        line = lineEnd ? lineEnd + 1 : end;
        return start;
    };
    int total = -1;
    if (data && size) {
        size_t length;
        const char* header = nextLine(length);
        const std::string first(header, std::min<size_t>(length, 1023));
        int year, month, day, hour, minute, second;
        unsigned int packTime, crc;
        if (length < 1024 &&
            std::sscanf(first.c_str(), "TotalFile:%d\tPakTime:%d-%d-%d %d:%d:%d\tPakTimeSave:%x\tCRC:%x", &total, &year,
                        &month, &day, &hour, &minute, &second, &packTime, &crc) == 9 &&
            total >= 0 && static_cast<unsigned int>(total) <= kMaxElemCount) {
            m_uPackTime = packTime;
            m_uCRC = crc;
            nextLine(length);  // the column line
            // Room for what the file can really hold: every record line takes more than 16 bytes.
            m_Elems.reserve(std::min(static_cast<size_t>(total), size / 16));
            while (line < end && m_Elems.size() < static_cast<size_t>(total)) {
                const char* record = nextLine(length);
                PACKPARTNER_ELEM_INFO info;
                if (length >= 1024 || !ParseLine(record, length, info)) break;
                m_Elems.push_back(info);
            }
        } else {
            total = -1;
        }
    }
    file->Release();
    m_nSorted = 0;
    // The count is taken before Sort because Sort drops repeated ids. Load succeeds only if the
    // announced total was read and no id appeared twice; on a later failure the records read so
    // far stay in the list.
    const size_t read = m_Elems.size();
    Sort();
    return total >= 0 && static_cast<size_t>(total) == read && m_Elems.size() == read;
}

bool CCPackFilePartner::IsPartnerMatch(int count, unsigned int packTime, unsigned int crc) const {
    // A pack time of 0, as Clear leaves it, never matches. This const method cannot sort, so the
    // count is exact only when nothing is pending, as after Load or Save.
    return m_uPackTime != 0 && static_cast<int>(m_Elems.size()) == count && m_uPackTime == packTime && m_uCRC == crc;
}
