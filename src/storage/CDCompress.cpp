/*
 * Packs and unpacks whole buffers with the LZMA SDK. CD_Compress leaves the coding properties out
 * of dst and puts them in LZMA::outProps; CD_Decompress works from kFixedProps instead. Both take
 * the capacity of dst in dstLen and return 1 on success, 0 on failure.
 */
#include "src/storage/CDCompress.h"

#include <cstdlib>

#include <lzma/LzmaDec.h>
#include <lzma/LzmaEnc.h>

namespace LZMA {
unsigned char outProps[5] = {0, 0, 0, 0, 0};
int outPropsSize = 5;
}  // namespace LZMA

namespace {

constexpr unsigned int kDictionarySize = 0x1000000;
// Has to agree with the encoder settings in CD_Compress: changing lc, lp or pb there alone would
// make its output undecodable here.
const unsigned char kFixedProps[LZMA_PROPS_SIZE] = {0x5D, 0x00, 0x00, 0x00, 0x01};

void* SzAlloc(void*, size_t size) { return std::malloc(size); }
void SzFree(void*, void* address) { std::free(address); }
ISzAlloc g_SystemAlloc = {SzAlloc, SzFree};

}  // namespace

int CD_Compress(unsigned char* src, unsigned int srcLen, unsigned char* dst, unsigned int* dstLen, int /*level*/) {
  if (!dstLen || !dst || (!src && srcLen)) return 0;
  CLzmaEncProps props;
  LzmaEncProps_Init(&props);
  props.level = 5;
  props.dictSize = kDictionarySize;
  props.lc = 3;
  props.lp = 0;
  props.pb = 2;
  props.fb = 32;
  props.numThreads = 1;
  SizeT outLen = *dstLen;
  SizeT propsSize = LZMA_PROPS_SIZE;
  const SRes res = LzmaEncode(dst, &outLen, src, srcLen, &props, LZMA::outProps, &propsSize, 0, nullptr,
                              &g_SystemAlloc, &g_SystemAlloc);
  LZMA::outPropsSize = static_cast<int>(propsSize);
  // A failed compression leaves *dstLen at the capacity, whereas CD_Decompress stores the number
  // of bytes produced even when it fails.
  if (res != SZ_OK) return 0;
  *dstLen = static_cast<unsigned int>(outLen);
  return 1;
}

int CD_Decompress(unsigned char* src, unsigned int srcLen, unsigned char* dst, unsigned int* dstLen) {
  if (!dstLen || !dst || !src) return 0;
  SizeT outLen = *dstLen;
  SizeT inLen = srcLen;
  ELzmaStatus status;
  // LZMA_FINISH_ANY lets decoding stop once dst is full, so success does not prove that the stream
  // was read to its end.
  const SRes res = LzmaDecode(dst, &outLen, src, &inLen, kFixedProps, LZMA_PROPS_SIZE, LZMA_FINISH_ANY, &status,
                              &g_SystemAlloc);
  *dstLen = static_cast<unsigned int>(outLen);
  return res == SZ_OK ? 1 : 0;
}
