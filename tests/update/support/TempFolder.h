#pragma once

#include <string>

// A fresh folder below /tmp for one test, deleted with everything in it when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, ending in "/".
    const std::string& path() const { return m_path; }
    // path() + relative; writes a file there (making its folders) with the given bytes.
    std::string write(const std::string& relative, const std::string& bytes) const;

private:
    std::string m_path;
};

// Reads a whole file; empty when it cannot be read.
std::string readFileBytes(const std::string& path);
bool fileExists(const std::string& path);
