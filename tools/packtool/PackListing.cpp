/*
 * Opens an archive for reading and prints a tab-separated table: a header row, a row for each
 * element the scan hands to the callback, and a closing count. The manager travels to the callback
 * through the opaque context pointer, because the offset and method columns come from the index
 * entry and not from the element record.
 */
#include "tools/packtool/PackListing.h"

#include <cstdio>
#include <ctime>

#include "src/storage/packbuild/CCPackFileManager.h"

namespace {

struct ListContext {
    CCPackFileManager* manager;
};

int PrintElem(ELEM_FILE_INFO& info, void* context) {
    CCPackFileManager* manager = static_cast<ListContext*>(context)->manager;
    XPackIndexInfo entry;
    manager->GetIndexEntry(info.nPakIndex, static_cast<unsigned int>(info.nElemIndex), entry);
    const char* method = entry.Method() == XPackFormat::kMethodPlain  ? "plain"
                         : entry.Method() == XPackFormat::kMethodLzma ? "lzma"
                                                                      : "unknown";
    // A zero time, or one that localtime_r cannot convert, leaves the dash, so the row keeps its
    // eight columns.
    char when[32] = "-";
    if (info.uTime) {
        const time_t t = static_cast<time_t>(info.uTime);
        struct tm local;
        if (localtime_r(&t, &local)) std::strftime(when, sizeof(when), "%Y-%m-%d %H:%M:%S", &local);
    }
    std::printf("%08x\t%u\t%u\t%u\t%s\t%s\t%08x\t%s\n", info.uId, entry.uOffset, info.uSize, info.uStoreSize, method,
                when, info.uCRC, info.szFileName);
    return 1;
}

}  // namespace

bool ListPack(const char* path) {
    CCPackFileManager manager;
    const int slot = manager.OpenPackToRead(path);
    if (slot < 0) return false;
    std::printf("id\toffset\tsize\tstored\tmethod\ttime\tcrc\tname\n");
    ListContext context{&manager};
    int count = 0;
    manager.ScanAllPack(PrintElem, &context, count, nullptr);
    std::printf("%d elements\n", count);
    return true;
}
