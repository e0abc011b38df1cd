// Loads the input's first part as the pack list ("ini/paklist.ini") of a running file layer, then
// plays its second part as lookups and reads: disk-first and pack-first opens of loose and packed
// names, existence checks, and seeks, reads and whole-buffer reads on the handles that come back.
// Input: the list text, a zero byte, then the operations, four bytes each.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "src/app/Runtime.h"
#include "src/storage/base/ICCFile.h"
#include "src/storage/files/CCFileSystem.h"
#include "tests/storage/StorageTestUtil.h"

namespace {

void quiet(void*, const char*) {}

// Names the operations pick from: on disk and packed, packed only, on disk only, in neither.
const char* const kNames[] = {"res/a.txt", "res/b.bin", "loose.txt", "missing.txt", "RES\\A.TXT", ""};

// A folder with two archives and a loose file, made once; it is the only search path, so the list
// names the archives as "a.pak" and "b.pak".
const std::string& Folder() {
    static const std::string folder = [] {
        const std::string path = "/tmp/fuzz-packlist-" + std::to_string(::getpid());
        using namespace storage_test;
        test_support::writeFile(path + "/a.pak", RawPack({Plain("assets/res/a.txt", ToBytes("packed a")),
                                                          Lzma("assets/res/b.bin", TextLike(3000, 7))}));
        test_support::writeFile(path + "/b.pak", RawPack({Plain("assets/res/a.txt", ToBytes("second a")),
                                                          Plain("assets/res/c.txt", Noise(700, 3))}));
        test_support::writeFile(path + "/res/a.txt", "loose a");
        test_support::writeFile(path + "/loose.txt", "loose only");
        return path;
    }();
    return folder;
}

void Exercise(ICCFile* file, const uint8_t* op) {
    if (!file) return;
    unsigned char buffer[4096];
    const long offset = static_cast<long>(static_cast<int8_t>(op[2])) * 37;
    file->Seek(offset, op[3] % 3);  // SEEK_SET, SEEK_CUR, SEEK_END
    const long at = file->Tell();
    const unsigned long size = file->GetSize();
    const unsigned long read = file->Read(buffer, (op[3] >> 2) * 97u % sizeof(buffer));
    if (read > sizeof(buffer) || (at >= 0 && static_cast<unsigned long>(at) + read > size && read > 0))
        __builtin_trap();
    const char* whole = static_cast<const char*>(file->GetBuffer());
    if (whole && size > 0) {
        volatile char last = whole[size - 1];
        static_cast<void>(last);
    }
    file->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogSink(quiet, nullptr);
    static Runtime runtime;  // the file layer's home, for the whole run
    const std::string& folder = Folder();
    engine::FileUtils::getInstance()->setSearchPaths({folder + "/"});
    CCf_SetRootPath("assets/");

    const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t listSize = split ? static_cast<size_t>(split - data) : size;
    const std::string listPath = folder + "/paklist.ini";
    if (!test_support::writeFile(listPath, data, listSize)) return 0;
    CCf_LoadPackageFiles(listPath.c_str(), "Package");

    const uint8_t* ops = split ? split + 1 : data + size;
    for (size_t left = static_cast<size_t>(data + size - ops); left >= 4; left -= 4, ops += 4) {
        std::string name = kNames[ops[0] % (sizeof(kNames) / sizeof(kNames[0]))];
        if (ops[0] & 0x80) name = folder + "/" + name;  // a full path: disk only, never a pack name
        CCf_SetFindFileMode(ops[1] & 1);
        const bool diskOnly = (ops[1] & 2) != 0;
        CCf_IsFileExist(name.c_str(), diskOnly);
        CCf_IsFileExistInPack(name.c_str());
        Exercise(CCf_OpenFile(name.c_str(), "rb", diskOnly), ops);
    }
    CCf_SetFindFileMode(0);
    CCf_ClearPackageFiles();
    return 0;
}
