#pragma once

// LZMA for pack elements, with fixed settings (level 5, 16 MiB dictionary, lc 3, lp 0, pb 2,
// 32 fast bytes). Streams carry no header, no properties and no end marker; the decoder always
// uses the properties 5D 00 00 00 01 and accepts streams with or without an end marker.
namespace LZMA {
// Where the compressor leaves the five property bytes of its last stream.
extern unsigned char outProps[5];
extern int outPropsSize;
}  // namespace LZMA

// *dstLen is the capacity on entry and the compressed length on return; 1 on success. The level
// is not used: the settings are fixed so that every pack holds the same kind of stream.
int CD_Compress(unsigned char* src, unsigned int srcLen, unsigned char* dst, unsigned int* dstLen, int level);

// *dstLen is the capacity on entry and the decoded length on return; 1 when the decoder reports
// success. Never writes past the capacity; callers check the decoded length themselves.
int CD_Decompress(unsigned char* src, unsigned int srcLen, unsigned char* dst, unsigned int* dstLen);
