#pragma once

#include <cstddef>
#include <vector>

// Forward-only reader of the game's comma-separated tables. The whole table is held in one buffer
// and read in place, item by item and row by row, each column pulled with a typed read that
// carries a default. Rows starting with "#", "//", "\"#" or "\"//" are comments.
class ZCsv {
public:
    static const unsigned ITEM_SIZE = 4096;  // items keep at most ITEM_SIZE - 1 bytes
    static const unsigned NAME_SIZE = 256;

    // Loads "config/<name>" through the engine's file utilities; a missing file is an empty table.
    explicit ZCsv(const char* name, char separator = ',');
    // Copies `length` bytes of `data`; the caller keeps its buffer.
    ZCsv(const unsigned char* data, unsigned long length, const char* name, char separator = ',');
    ~ZCsv() = default;
    ZCsv(const ZCsv&) = delete;
    ZCsv& operator=(const ZCsv&) = delete;

    // Reads one item into the current item and steps over the separator after it (never over a
    // line break). Longer items are cut to ITEM_SIZE - 1 bytes and the rest is stepped over.
    ZCsv& ReadItem();
    // Skips the rest of the row, the line breaks and any comment rows after it.
    ZCsv& ReadLine();

    // Read one item as a number; `defaultValue` when it does not start (after blanks) with a digit
    // or "-". Integers accept 0x hexadecimal and leading-zero octal unless negative.
    int ReadValue(int defaultValue);
    unsigned int ReadValue(unsigned int defaultValue);
    float ReadValue(float defaultValue);

    // Reads one item into `dst`, which must hold it (up to ITEM_SIZE bytes; ReadString is the
    // bounded form).
    ZCsv& operator>>(char* dst);
    // Reads one item into `dst` of `dstSize` bytes, cut to fit and zero-terminated.
    ZCsv& ReadString(char* dst, size_t dstSize);
    // value = ReadValue(value): the variable's current value is the default.
    ZCsv& operator>>(unsigned int& value);

    // Back to the first byte of the data (before any leading comment rows).
    ZCsv& ResetReadPoint();

    // The last item read, zero-terminated.
    const char* GetItem() const { return m_item; }
    // True once the read position has reached the end of the data.
    bool IsEnd() const { return m_pos >= dataEnd(); }
    unsigned GetLength() const { return m_length; }
    const char* GetName() const { return m_name; }

private:
    void setName(const char* name);
    void adopt(const unsigned char* data, unsigned long length);
    void skipLeadingComments();
    bool isCommentRow(const char* p) const;
    const char* dataEnd() const { return m_data.data() + m_length; }
    // Reads an item and returns its number text (blanks skipped), or null when it holds no number.
    const char* readNumberText();

    unsigned m_length = 0;
    std::vector<char> m_data;  // m_length bytes and two zero bytes
    const char* m_pos = nullptr;
    char m_item[ITEM_SIZE] = {};
    unsigned m_itemLength = 0;
    char m_name[NAME_SIZE] = {};
    char m_separator;
};
