#pragma once

class ICCFile;
class CCAloneFile;
class XPackList;

// The file layer: one open call over loose files and the elements of the packs in the runtime's
// file layer (CCFileLayer: pack list, pack root path, find-file mode), set from the main thread.
// With no runtime running (the tools that build packs) there are no packs: loose files still open,
// pack lookups find nothing and the root and mode setters do nothing; loading a pack list fails
// with a log line.

// The live runtime's pack list; null (with a log line) when no runtime is running.
XPackList* CCf_GetPackList();
// Copies path (up to 1023 bytes) as the pack root: pack lookups hash root + name.
void CCf_SetRootPath(const char* path);
// 1 when path is null or does not begin with "/".
int CCf_PathIsRelative(const char* path);
// A relative src resolved by the engine's full-path resolution, an absolute one unchanged; dst
// holds 1024 bytes.
char* CCf_GetFullPath(char* dst, const char* src);
// Disk then packs (find-file mode 0) or packs then disk (mode 1); diskOnly skips the packs.
// The object comes back with count 0: one Release destroys it.
ICCFile* CCf_OpenFile(const char* name, const char* mode, bool diskOnly);
CCAloneFile* CCf_CreateFile(const char* name);
// Disk first whatever the find-file mode, then (unless diskOnly) the packs.
int CCf_IsFileExist(const char* name, bool diskOnly);
int CCf_IsFileExistInPack(const char* name);
int CCf_SetFindFileMode(int mode);
int CCf_LoadPackageFiles(const char* listPath, const char* section);
void CCf_ClearPackageFiles();
