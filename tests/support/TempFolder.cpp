/*
 * Makes a uniquely named folder for one test and deletes it with its contents when the object is
 * destroyed.
 */
#include "tests/support/TempFolder.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "tests/support/FileBytes.h"

namespace test_support {

TempFolder::TempFolder(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable buffer with a closing zero.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data())) m_path = name.data();
}

TempFolder::~TempFolder() {
    if (!m_path.empty()) removeTree(m_path);
}

std::string TempFolder::write(const std::string& relative, const std::string& bytes) const {
    const std::string full = *this / relative;
    writeFile(full, bytes);
    return full;
}

bool removeTree(const std::string& path) {
    // The error_code form keeps remove_all from throwing for file system errors, which matters
    // because the destructor calls this.
    std::error_code failed;
    std::filesystem::remove_all(path, failed);
    return !failed;
}

}  // namespace test_support
