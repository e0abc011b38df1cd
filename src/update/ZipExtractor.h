#pragma once

#include <string>

// Unpacks a zip archive below one folder (update packs, scene packs).
class ZipExtractor {
public:
    // Extracts every entry of the archive at zipPath below folder. True only when every entry was
    // accepted and written whole. The first refused or damaged entry stops the extraction and gives
    // false; its partly written file is deleted, entries written before it stay.
    static bool ExtractAll(const std::string& zipPath, const std::string& folder);

    // Whether an entry may be written below the folder: a relative name (no leading "/" or "\", no
    // drive letter), no ".." component whether separated by "/" or "\", no zero byte inside, and, for
    // archives made on Unix, a plain file or folder (no link or device). nameLength is the length the
    // archive records for the name.
    static bool IsSafeEntry(const char* name, unsigned long nameLength, unsigned long versionMadeBy,
                            unsigned long externalAttributes);
};
