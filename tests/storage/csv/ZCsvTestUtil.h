#pragma once

#include <string>
#include <vector>

#include "src/storage/tables/ZCsv.h"

// A table read from text, with the bytes held in a buffer of exactly their size so a read past the
// data is caught under AddressSanitizer.
inline ZCsv* makeCsv(const std::string& text, char separator = ',') {
    std::vector<unsigned char> bytes(text.begin(), text.end());
    return new ZCsv(bytes.empty() ? nullptr : bytes.data(), bytes.size(), "test.csv", separator);
}

// Every row as its items, `columns` items a row.
inline std::vector<std::vector<std::string>> readAll(ZCsv& csv, int columns) {
    std::vector<std::vector<std::string>> rows;
    while (!csv.IsEnd()) {
        std::vector<std::string> row;
        for (int i = 0; i < columns; ++i) row.push_back(csv.ReadItem().GetItem());
        rows.push_back(row);
        csv.ReadLine();
    }
    return rows;
}
