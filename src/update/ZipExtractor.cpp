#include "src/update/ZipExtractor.h"

#include <fcntl.h>
#include <minizip/unzip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "src/common/RuntimeServices.h"
#include "src/update/FolderUtil.h"

namespace {

constexpr unsigned long kMaxNameLength = 1023;  // file paths are handled in 1024-byte buffers
constexpr unsigned long kMadeOnUnix = 3;
constexpr unsigned long kEncryptedFlag = 1;
constexpr size_t kChunkSize = 256 * 1024;

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

// Writes the current entry's bytes to path, never more than the size the archive declares, and checks
// that exactly that many came and that the checksum held. The bytes go to a file beside path that
// is renamed over it when whole: a file that is open or mapped (an archive being read) keeps its old
// bytes until it is closed, and a failed entry leaves the old file as it was.
bool writeEntry(unzFile archive, const std::string& path, unsigned long long declaredSize, std::vector<char>& chunk) {
    struct stat existing;
    if (lstat(path.c_str(), &existing) == 0 && S_ISLNK(existing.st_mode)) return false;  // never replaced
    if (unzOpenCurrentFile(archive) != UNZ_OK) return false;
    // A name of its own beside the target (made exclusively, so never an entry written before).
    std::string part = path + ".XXXXXX";
    int fd = mkostemp(&part[0], O_CLOEXEC);
    bool ok = fd >= 0 && fchmod(fd, 0644) == 0;
    unsigned long long written = 0;
    while (ok) {
        int got = unzReadCurrentFile(archive, chunk.data(), static_cast<unsigned>(chunk.size()));
        if (got == 0) break;
        if (got < 0 || static_cast<unsigned long long>(got) > declaredSize - written) {
            ok = false;
            break;
        }
        for (int done = 0; ok && done < got;) {
            ssize_t put = write(fd, chunk.data() + done, static_cast<size_t>(got - done));
            ok = put > 0;
            done += ok ? static_cast<int>(put) : 0;
        }
        written += static_cast<unsigned long long>(got);
    }
    ok = ok && written == declaredSize;
    if (fd >= 0 && close(fd) != 0) ok = false;
    // Closing checks the CRC once the whole entry has been read.
    if (unzCloseCurrentFile(archive) != UNZ_OK) ok = false;
    if (ok && rename(part.c_str(), path.c_str()) != 0) ok = false;
    if (!ok && fd >= 0) FolderUtil::RemoveFile(part);
    return ok;
}

// Checks the current entry and writes it (a folder entry only makes its folder).
bool extractCurrent(unzFile archive, const std::string& base, const std::string& zipPath, std::vector<char>& chunk) {
    unz_file_info64 info;
    char name[kMaxNameLength + 2] = {0};
    if (unzGetCurrentFileInfo64(archive, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK ||
        !ZipExtractor::IsSafeEntry(name, info.size_filename, info.version, info.external_fa) ||
        (info.flag & kEncryptedFlag) != 0) {
        engine::log("ZipExtractor: refused entry \"%s\" in %s", name, zipPath.c_str());
        return false;
    }
    std::string relative = name;
    std::string target = base + relative;
    size_t lastSlash = relative.find_last_of('/');
    bool ok = FolderUtil::CreateBelow(base, lastSlash == std::string::npos ? "" : relative.substr(0, lastSlash)) &&
              (target.back() == '/' || writeEntry(archive, target, info.uncompressed_size, chunk));
    if (!ok) engine::log("ZipExtractor: cannot write \"%s\" from %s", name, zipPath.c_str());
    return ok;
}

}  // namespace

bool ZipExtractor::IsSafeEntry(const char* name, unsigned long nameLength, unsigned long versionMadeBy,
                               unsigned long externalAttributes) {
    if (!name || nameLength == 0 || nameLength > kMaxNameLength || strlen(name) != nameLength) return false;
    if (isSeparator(name[0]) || (nameLength >= 2 && name[1] == ':')) return false;
    for (unsigned long start = 0; start <= nameLength;) {
        unsigned long end = start;
        while (end < nameLength && !isSeparator(name[end])) ++end;
        if (end - start == 2 && name[start] == '.' && name[start + 1] == '.') return false;
        start = end + 1;
    }
    if ((versionMadeBy >> 8) == kMadeOnUnix) {
        unsigned long type = (externalAttributes >> 16) & S_IFMT;
        if (type != 0 && type != S_IFREG && type != S_IFDIR) return false;
    }
    return true;
}

bool ZipExtractor::ExtractAll(const std::string& zipPath, const std::string& folder) {
    unzFile archive = unzOpen64(zipPath.c_str());
    if (!archive) {
        engine::log("ZipExtractor: cannot open %s", zipPath.c_str());
        return false;
    }
    std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    std::vector<char> chunk(kChunkSize);
    bool ok = FolderUtil::Create(base);
    int step = ok ? unzGoToFirstFile(archive) : UNZ_END_OF_LIST_OF_FILE;
    while (ok && step == UNZ_OK) {
        ok = extractCurrent(archive, base, zipPath, chunk);
        step = unzGoToNextFile(archive);
    }
    if (step != UNZ_END_OF_LIST_OF_FILE) ok = false;
    unzClose(archive);
    // Files appeared in the folder: reads that found their names absent look again.
    if (RuntimeServices::Live()) engine::FileUtils::getInstance()->noteFoldersChanged();
    return ok;
}
