#pragma once

// The 32-bit string hashes of the file layer. CC_GetFileNameHash names pack elements: it ignores
// letter case, treats "/" and "\" alike, drops a leading "./" and collapses separator runs, so the
// builder and the reader reach the same id from differently written paths.
unsigned int CC_StringHash(const char* text);
unsigned int CC_StringLowerHash(const char* text);
unsigned int CC_GetFileNameHash(const char* name);
