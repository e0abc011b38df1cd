/*
 * Carries out the pack tool's operations: packing a folder, merging, comparing and extracting
 * archives. They share one manager, which Pak_Initialize must create first; without it they return
 * 1. Merge and compare open their inputs in separate managers, scan them with ScanAllPack, and let
 * CopyChangedElem put new or changed elements into a slot of the shared manager, which is then
 * closed to write the result. Extraction scans the shared manager itself. Operations return 0 for
 * success, except PackCombin, which returns 1.
 */
#include "src/storage/packbuild/CCPackTool.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/base/Log.h"
#include "src/storage/files/CCFileSystem.h"
#include "src/storage/tables/CCIniFile.h"

// CheckArgs fills entry 0 from its own argument. The caller must fill entries 1 to 3 before that,
// and an empty string counts as not given.
char g_szPakArgs[kPakArgCount][kPakArgSize];

namespace {

constexpr int kProgressStep = 100;
// A longer archive name in a list makes the whole list fail; it is not skipped.
constexpr size_t kMaxListValue = 63;

// The process-wide manager of the tool operations.
CCPackFileManager* g_pPakManager = nullptr;

// Slot and index in an element's info mean something only to the manager that filled them in, so
// the two travel together.
struct ElemSide {
    CCPackFileManager* manager;
    const ELEM_FILE_INFO* info;
};

// CRC-32 of an element's stored bytes; false when they cannot be read.
bool StoredCrc(const ElemSide& side, unsigned int& crc) {
    // The stored size comes from the archive's index, so it is checked against the file before
    // that much memory is allocated.
    if (!side.manager->IsElemInFile(side.info->nPakIndex, side.info->nElemIndex)) return false;
    std::vector<unsigned char> bytes(side.info->uStoreSize);
    if (side.manager->GetElemStoreDataInPak(side.info->nPakIndex, side.info->nElemIndex, bytes.data(),
                                            static_cast<unsigned int>(bytes.size())) != bytes.size()) {
        return false;
    }
    crc = static_cast<unsigned int>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
    return true;
}

// Same element size and either the same non-zero CRC or, when a CRC is missing, the same stored
// bytes: a changed element of the same size is never taken for the old one.
bool SameElement(const ElemSide& a, const ElemSide& b) {
    if (a.info->uSize != b.info->uSize) return false;
    if (a.info->uCRC && b.info->uCRC) return a.info->uCRC == b.info->uCRC;
    // Without both CRCs only the stored form can be compared, so equal content compressed in
    // another way counts as changed and is copied.
    if (a.info->uStoreSize != b.info->uStoreSize || a.info->uCompressFlag != b.info->uCompressFlag) return false;
    unsigned int crcA, crcB;
    return StoredCrc(a, crcA) && StoredCrc(b, crcB) && crcA == crcB;
}

// State handed through ScanAllPack's void pointer. In CombinePak the reference and the target are
// the same manager, so an element the target archive already holds unchanged is skipped and a
// changed one is replaced.
struct CopyContext {
    CCPackFileManager* source;     // the side being scanned
    CCPackFileManager* reference;  // elements found the same here are skipped
    CCPackFileManager* target;
    int targetSlot;
    int failed;  // elements that had to be copied but could not be
};

// Copies an element's stored bytes into the target unless the reference holds the same element.
// A failed copy is counted and the scan goes on, so the target still gets every other element.
int CopyChangedElem(ELEM_FILE_INFO& info, void* context) {
    CopyContext& ctx = *static_cast<CopyContext*>(context);
    ELEM_FILE_INFO known;
    if (ctx.reference->GetElemInfo(info.uId, known) && SameElement({ctx.reference, &known}, {ctx.source, &info})) {
        return 1;
    }
    std::vector<unsigned char> bytes;
    if (ctx.source->IsElemInFile(info.nPakIndex, info.nElemIndex)) bytes.resize(info.uStoreSize);
    // The buffer is empty when the range check failed and also when the stored size is 0; both
    // count as failed copies.
    if (bytes.empty() || ctx.source->GetElemStoreDataInPak(info.nPakIndex, info.nElemIndex, bytes.data(),
                                                           info.uStoreSize) != info.uStoreSize) {
        engine::log("Error: cannot read elem %x [%s]", info.uId, info.szFileName);
        ++ctx.failed;
        return 1;
    }
    // The target slot belongs to another manager than the scanned one, so it is set in a copy and
    // the scan's own info stays as it was.
    ELEM_FILE_INFO copy = info;
    copy.nPakIndex = ctx.targetSlot;
    if (!ctx.target->AddElemToPak(copy, bytes.data())) {
        engine::log("Error: cannot copy elem %x [%s]", info.uId, info.szFileName);
        ++ctx.failed;
    }
    return 1;
}

// Scans source into the target slot and closes it: 0 when every copy and the close succeeded.
int CopyAndClose(CCPackFileManager* source, CCPackFileManager* reference, int targetSlot) {
    CopyContext ctx{source, reference, g_pPakManager, targetSlot, 0};
    int count = 0;
    source->ScanAllPack(CopyChangedElem, &ctx, count, nullptr);
    // The slot is closed even after failed copies, which frees it and writes the elements that did
    // arrive; the result is still 1 then.
    const bool closed = g_pPakManager->ClosePack(targetSlot);
    return closed && ctx.failed == 0 ? 0 : 1;
}

// Writes what the new side has and the old side lacks or holds differently. With old A, B and new
// A, changed B, C, the output holds changed B and C. Elements found only on the old side leave no
// trace in it.
int DiffManagers(const char* out, CCPackFileManager* oldSide, CCPackFileManager* newSide) {
    const int slot = g_pPakManager->CreatePack(out, 0, 0);
    return slot < 0 ? 1 : CopyAndClose(newSide, oldSide, slot);
}

// Gives the archive a manager of its own, so that a scan covers this archive alone. The caller
// must end it with Release, which also destroys it.
CCPackFileManager* OpenSingle(const char* path) {
    CCPackFileManager* manager = new CCPackFileManager();
    if (manager->OpenPackToRead(path) >= 0) return manager;
    manager->Release();
    return nullptr;
}

void ReleaseManager(CCPackFileManager* manager) {
    if (manager) manager->Release();
}

bool MakeParentFolders(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::error_code error;
    // create_directories returns false without an error when the folder already exists, so that
    // case is told apart by the error code.
    return parent.empty() || std::filesystem::create_directories(parent, error) || !error;
}

// The partner-list name as a path inside the output folder, or empty when it is absolute,
// climbs with "..", or is empty.
std::string SafeRelativeName(const char* recorded) {
    std::string name = recorded;
    // Both separators are treated alike, so "\data\a.txt" becomes "data/a.txt" once the leading
    // one is removed below.
    for (char& c : name) {
        if (c == '\\') c = '/';
    }
    // Recorded names begin with the separator that followed the element root.
    if (!name.empty() && name[0] == '/') name.erase(0, 1);
    if (name.empty() || name[0] == '/') return std::string();
    size_t start = 0;
    // Running up to and including the size makes a trailing separator visible as an empty part:
    // "a/" is split into "a" and "" and refused, while "a/b" ends after "b".
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, end - start);
        if (part == ".." || part.empty() || part == ".") return std::string();
        start = end + 1;
    }
    return name;
}

// The folder must end in '/', since ExtractElem appends the relative name directly; ExtractPak
// sees to that.
struct ExtractContext {
    CCPackFileManager* manager;
    std::string folder;
    int written;
    int failed;
};

// Returns 1 after a failure too, so one bad element doesn't stop the others; ExtractPak reads the
// failed count afterwards.
int ExtractElem(ELEM_FILE_INFO& info, void* context) {
    ExtractContext& ctx = *static_cast<ExtractContext*>(context);
    const std::string relative = SafeRelativeName(info.szFileName);
    if (relative.empty()) {
        engine::log("Error: elem %x has no usable name [%s]", info.uId, info.szFileName);
        ++ctx.failed;
        return 1;
    }
    const std::string path = ctx.folder + relative;
    if (!MakeParentFolders(path) ||
        !ctx.manager->UnpackElemByIndex(info.nPakIndex, static_cast<unsigned int>(info.nElemIndex), path.c_str())) {
        engine::log("Error: cannot extract [%s]", info.szFileName);
        ++ctx.failed;
        return 1;
    }
    if (++ctx.written % kProgressStep == 0) {
        engine::log("Extracted %d files", ctx.written);
    }
    return 1;
}

bool HasArg(int i) {
    return g_szPakArgs[i][0] != '\0';
}

// Whether the whole file can be read, on disk or in a pack.
bool IsReadable(const char* path) {
    ICCFile* file = CCf_OpenFile(path, "rb", false);
    if (!file) return false;
    // An empty file counts as readable without asking for its buffer; for any other size a null
    // buffer means the content could not be read.
    const bool ok = file->GetSize() == 0 || file->GetBuffer() != nullptr;
    file->Release();
    return ok;
}

}  // namespace

int Pak_Initialize() {
    if (!g_pPakManager) g_pPakManager = new CCPackFileManager();
    return 1;
}

void Pak_Unitialize() {
    ReleaseManager(g_pPakManager);
    // With the pointer cleared, a second call does nothing, later operations return 1, and
    // Pak_Initialize can create a new manager.
    g_pPakManager = nullptr;
}

int CombinePak(const char* target, const char* source) {
    if (!g_pPakManager) return 1;
    // The source is opened first, so a source that cannot be read fails before the target is
    // opened for editing.
    CCPackFileManager* sourceManager = OpenSingle(source);
    if (!sourceManager) return 1;
    const int slot = g_pPakManager->CreatePack(target, 1, 0);
    if (slot < 0) {
        sourceManager->Release();
        return 1;
    }
    const int result = CopyAndClose(sourceManager, g_pPakManager, slot);
    sourceManager->Release();
    return result;
}

int PackCombin(const char* target, const char* source, int /*unused*/) {
    if (!CCf_IsFileExist(target, false) || !CCf_IsFileExist(source, false)) return 0;
    // Uses the shared manager and destroys it at the end, even one the caller had created before,
    // so Pak_Initialize is needed again before other operations. The result is turned round:
    // CombinePak's 0 becomes 1.
    Pak_Initialize();
    const int result = CombinePak(target, source);
    Pak_Unitialize();
    return result == 0 ? 1 : 0;
}

int DiffPak(const char* out, const char* oldPack, const char* newPack) {
    if (!g_pPakManager) return 1;
    CCPackFileManager* oldSide = OpenSingle(oldPack);
    // The new archive is opened only if the old one could be, and ReleaseManager accepts the null
    // that a failed open leaves.
    CCPackFileManager* newSide = oldSide ? OpenSingle(newPack) : nullptr;
    const int result = newSide ? DiffManagers(out, oldSide, newSide) : 1;
    ReleaseManager(oldSide);
    ReleaseManager(newSide);
    return result;
}

int UpdatePak(const char* out, const char* oldList, const char* newList) {
    if (!g_pPakManager) return 1;
    // Works like DiffPak, but each side is a set of archives named in an INI list. When several
    // archives of the new list hold the same id, the scan delivers it from the first.
    CCPackFileManager* oldSide = LoadPackFileList(oldList, "Package");
    CCPackFileManager* newSide = oldSide ? LoadPackFileList(newList, "Package") : nullptr;
    const int result = newSide ? DiffManagers(out, oldSide, newSide) : 1;
    ReleaseManager(oldSide);
    ReleaseManager(newSide);
    return result;
}

int ExtractPak(const char* pack, const char* folder, const char* element, const char* outPath) {
    if (!g_pPakManager) return 1;
    const int slot = g_pPakManager->OpenPackToRead(pack);
    if (slot < 0) return 1;
    bool ok;
    // With an element name, that one element goes to outPath and folder is ignored; otherwise
    // everything goes below folder.
    if (element && *element) {
        ok = g_pPakManager->UnpackElem(slot, element, outPath);
    } else {
        ExtractContext ctx{g_pPakManager, folder ? folder : "", 0, 0};
        if (!ctx.folder.empty() && ctx.folder.back() != '/') ctx.folder += '/';
        int count = 0;
        // An empty folder fails without scanning. The scan covers every slot of the shared
        // manager, so elements of another slot still open would be extracted too.
        ok = !ctx.folder.empty() && g_pPakManager->ScanAllPack(ExtractElem, &ctx, count, nullptr);
        engine::log("Extracted %d files", ctx.written);
        ok = ok && ctx.failed == 0;
    }
    // ClosePack stands first in the expression so that the slot is freed even when extraction
    // failed.
    ok = g_pPakManager->ClosePack(slot) && ok;
    return ok ? 0 : 1;
}

int PakFolder(const char* pack, const char* root, const char* folder) {
    if (!g_pPakManager) return 1;
    // The root has to be set before AddFolderToPak, which looks for the folder below it.
    g_pPakManager->SetElemFileRootPath(root);
    const int slot = g_pPakManager->CreatePack(pack, 0, 0);
    if (slot < 0) return 1;
    const bool added = g_pPakManager->AddFolderToPak(slot, folder, AddFileToPakFilter);
    // Closing doesn't depend on the outcome of adding, so the slot is freed either way, but both
    // must succeed for a result of 0.
    const bool closed = g_pPakManager->ClosePack(slot);
    return added && closed ? 0 : 1;
}

int AddFileToPakFilter(const char* name) {
    const char* point = name ? std::strrchr(name, '.') : nullptr;
    // Takes names with an extension other than "scc", compared with case: "a.txt" and "a.SCC"
    // pass, "a.scc" and "README" don't.
    return (point && std::strcmp(point + 1, "scc") != 0) ? 1 : 0;
}

int CheckArgs(PACK_OPER_INDEX index, char* arg) {
    // An index outside the known operations is handed back unchanged and unchecked. For the others
    // the result is the index when the needed arguments are there and 0 when one is missing.
    if (index < PACK_OPER_PAK_FOLDER || index > PACK_OPER_EXTRACT) return index;
    if (!arg || !*arg) return 0;
    bool present = false;
    switch (index) {
        case PACK_OPER_PAK_FOLDER:
        case PACK_OPER_DIFF:
        case PACK_OPER_UPDATE:
            present = HasArg(1) && HasArg(2);
            break;
        case PACK_OPER_COMBINE:
            present = HasArg(1);
            break;
        case PACK_OPER_EXTRACT:
            // Entry 1 alone is enough, otherwise 2 and 3 are needed together, in line with the
            // folder and single-element forms of ExtractPak.
            present = HasArg(1) || (HasArg(2) && HasArg(3));
            break;
        default:
            break;
    }
    if (!present) return 0;
    if (index == PACK_OPER_PAK_FOLDER) {
        CCf_SetRootPath(g_szPakArgs[1]);
        CCf_GetFullPath(g_szPakArgs[0], arg);
    } else if (arg != g_szPakArgs[0]) {
        // Reached only when arg is not the entry itself, because snprintf must not read from the
        // buffer it writes. Longer text is cut to fit.
        std::snprintf(g_szPakArgs[0], kPakArgSize, "%s", arg);
    }
    return index;
}

CCPackFileManager* LoadPackFileList(const char* iniPath, const char* section) {
    if (!iniPath || !*iniPath || !section) return nullptr;
    // The INI store reads a missing file as an empty one; a list that cannot be read is an error,
    // not a list of no archives.
    if (!IsReadable(iniPath)) {
        engine::log("Error: cannot read list [%s]", iniPath);
        return nullptr;
    }
    CCIniFile* ini = CCf_OpenIniFile(iniPath);
    if (!ini) return nullptr;
    std::string prefix(iniPath);
    // Archive names are relative to the list's own folder plus its optional Path value:
    // "lists/old.ini" with Path "packs" and entry "a.pak" opens "lists/packs/a.pak".
    const size_t separator = prefix.find_last_of("/\\");
    prefix = separator == std::string::npos ? std::string() : prefix.substr(0, separator + 1);
    char value[1024] = "";
    if (ini->GetString(section, "Path", "", value, sizeof(value)) && value[0]) {
        prefix += value;
        if (prefix.back() != '/' && prefix.back() != '\\') prefix += '/';
    }
    CCPackFileManager* manager = new CCPackFileManager();
    bool ok = true;
    // Keys count up from 0 and the first missing or empty one ends the list, so with keys 0, 1 and
    // 3 only two archives are opened. A list without entries gives a manager with no archives, not
    // null.
    for (int i = 0; ok; ++i) {
        value[0] = '\0';
        if (!ini->GetString(section, std::to_string(i).c_str(), "", value, sizeof(value)) || !value[0]) break;
        // One archive that fails refuses the whole list. If it were left out of the old side, its
        // elements would look new to the comparison.
        ok = std::strlen(value) <= kMaxListValue && manager->OpenPackToRead((prefix + value).c_str()) >= 0;
        if (!ok) engine::log("Error: cannot open pack [%s] of list [%s]", value, iniPath);
    }
    ini->Release();
    if (ok) return manager;
    manager->Release();
    return nullptr;
}
