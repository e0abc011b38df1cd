#pragma once

#include "src/storage/packbuild/CCPackFileManager.h"

// The pack tool operations over one process-wide manager (Pak_Initialize / Pak_Unitialize).
// Results: 0 on success, 1 on failure, except PackCombin (1 on success).

enum PACK_OPER_INDEX : int {
    PACK_OPER_NONE = 0,
    PACK_OPER_PAK_FOLDER = 1,  // table: [0] archive, [1] element root, [2] folder
    PACK_OPER_COMBINE = 2,     // [0] target, [1] source
    PACK_OPER_DIFF = 3,        // [0] output, [1] old archive, [2] new archive
    PACK_OPER_UPDATE = 4,      // [0] output, [1] old list, [2] new list
    PACK_OPER_EXTRACT = 5,     // [0] archive, then [1] folder or [2] element and [3] output file
};

constexpr int kPakArgCount = 4;
constexpr int kPakArgSize = 1024;
// The operation's path strings, filled by the caller and by CheckArgs.
extern char g_szPakArgs[kPakArgCount][kPakArgSize];

int Pak_Initialize();
void Pak_Unitialize();

int CombinePak(const char* target, const char* source);
int PackCombin(const char* target, const char* source, int unused);
int DiffPak(const char* out, const char* oldPack, const char* newPack);
int UpdatePak(const char* out, const char* oldList, const char* newList);
// With an element name, writes that element to outPath; with an empty one, writes every element
// under folder by its partner-list name.
int ExtractPak(const char* pack, const char* folder, const char* element, const char* outPath);
int PakFolder(const char* pack, const char* root, const char* folder);

// Takes a file whose name has an extension other than "scc".
int AddFileToPakFilter(const char* name);
// Checks that the strings operation index needs are in g_szPakArgs and stores arg as the first;
// 0 when arg is empty or a string is missing. Other indexes come back unchanged.
int CheckArgs(PACK_OPER_INDEX index, char* arg);
// The archives named in an INI list: the keys "0", "1", ... of section below the folder of
// iniPath plus the section's "Path" value. Null when the list or an archive cannot be opened.
CCPackFileManager* LoadPackFileList(const char* iniPath, const char* section);
