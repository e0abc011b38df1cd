#pragma once

#include <string>

namespace test_support {

// A fresh folder below /tmp, removed with everything in it when the object goes.
class TempFolder {
public:
    // The folder is named /tmp/<prefix>-XXXXXX, so a leftover one says which test made it.
    explicit TempFolder(const std::string& prefix = "bramble-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, without a trailing "/"; empty when it could not be made.
    const std::string& path() const { return m_path; }
    // path() + "/" + relative.
    std::string operator/(const std::string& relative) const { return m_path + "/" + relative; }
    // Writes a file at *this / relative (making its folders) and returns that path.
    std::string write(const std::string& relative, const std::string& bytes) const;

private:
    std::string m_path;
};

// Removes a file or a folder with everything in it; links are removed, never followed. True when
// nothing is left at the path.
bool removeTree(const std::string& path);

}  // namespace test_support
