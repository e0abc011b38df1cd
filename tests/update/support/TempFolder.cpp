/*
 * Gives a test its own folder made by mkdtemp; the destructor empties it before rmdir, which
 * removes only empty folders.
 */
#include "tests/update/support/TempFolder.h"

#include "src/update/FolderUtil.h"

#include <fstream>
#include <sstream>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

TempFolder::TempFolder() {
    char pattern[] = "/tmp/bramble-update-XXXXXX";
    const char* made = mkdtemp(pattern);
    m_path = made ? std::string(made) + "/" : std::string();
}

TempFolder::~TempFolder() {
    if (m_path.empty()) return;
    FolderUtil::RemoveContents(m_path);
    rmdir(m_path.c_str());
}

std::string TempFolder::write(const std::string& relative, const std::string& bytes) const {
    std::string full = m_path + relative;
    FolderUtil::Create(full.substr(0, full.find_last_of('/') + 1));
    // The stream is a temporary, closed at the end of this statement, so the bytes are written out
    // before the path is returned.
    std::ofstream(full, std::ios::binary) << bytes;
    return full;
}

std::string readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool fileExists(const std::string& path) {
    struct stat info;
    // lstat does not follow links, so a dangling link also counts as existing.
    return lstat(path.c_str(), &info) == 0;
}
