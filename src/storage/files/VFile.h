#pragma once

class ICCFile;

// The stdio-like face of the file layer. Every function tolerates a null file.
ICCFile* vfopen(const char* name, const char* mode);
void vfclose(ICCFile* file);
// Returns bytes, not items.
unsigned long vfread(void* dst, unsigned long size, unsigned long count, ICCFile* file);
unsigned long vfwrite(const void* src, unsigned long size, unsigned long count, ICCFile* file);
long vfseek(ICCFile* file, long offset, int whence);
long vftell(ICCFile* file);
int vfeof(ICCFile* file);
unsigned long vfsize(ICCFile* file);
int vfexists(const char* name, bool diskOnly);
int vfexistsInPack(const char* name);
