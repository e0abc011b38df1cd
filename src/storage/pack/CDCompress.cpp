#include "src/storage/pack/CDCompress.h"

#include <lzma/LzmaDec.h>
#include <lzma/LzmaEnc.h>

#include <cstdlib>
#include <mutex>

namespace LZMA {
unsigned char outProps[5] = {0, 0, 0, 0, 0};
int outPropsSize = 5;
}  // namespace LZMA

namespace {

constexpr unsigned int kDictionarySize = 0x1000000;
const unsigned char kFixedProps[LZMA_PROPS_SIZE] = {0x5D, 0x00, 0x00, 0x00, 0x01};

void* SzAlloc(void*, size_t size) {
    return std::malloc(size);
}
void SzFree(void*, void* address) {
    std::free(address);
}
ISzAlloc g_SystemAlloc = {SzAlloc, SzFree};

// The encoder allocates its match finder tables (about 200 MB of address space for a 16 MiB
// dictionary) on every call and zeroes a 32 MB hash table in them; in fresh memory that costs
// page faults worth far more than compressing a small file. Blocks the encoder frees are kept
// and handed back to the next call of the same size: the encoder initialises what it reads, so
// the stream is unchanged.
class EncoderBlockCache {
public:
    ~EncoderBlockCache() {
        for (Block& b : m_Blocks) {
            if (b.address) std::free(static_cast<size_t*>(b.address) - 1);
        }
    }
    void* Alloc(size_t size) {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            for (Block& b : m_Blocks) {
                if (b.address && b.size == size) {
                    void* address = b.address;
                    b = Block();
                    return address;
                }
            }
        }
        void* address = std::malloc(size + sizeof(size_t));
        if (!address) return nullptr;
        *static_cast<size_t*>(address) = size;
        return static_cast<size_t*>(address) + 1;
    }
    void Free(void* address) {
        if (!address) return;
        void* block = static_cast<size_t*>(address) - 1;
        const size_t size = *static_cast<size_t*>(block);
        if (size >= kMinCachedSize) {
            std::lock_guard<std::mutex> lock(m_Lock);
            for (Block& b : m_Blocks) {
                if (!b.address) {
                    b.address = address;
                    b.size = size;
                    return;
                }
            }
        }
        std::free(block);
    }

private:
    struct Block {
        void* address = nullptr;  // as handed to the encoder
        size_t size = 0;
    };
    static constexpr size_t kMinCachedSize = 1 << 20;
    std::mutex m_Lock;  // guards m_Blocks
    Block m_Blocks[4];
};

EncoderBlockCache g_EncoderBlocks;
void* EncoderAlloc(void*, size_t size) {
    return g_EncoderBlocks.Alloc(size);
}
void EncoderFree(void*, void* address) {
    g_EncoderBlocks.Free(address);
}
ISzAlloc g_EncoderAlloc = {EncoderAlloc, EncoderFree};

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
                                &g_EncoderAlloc, &g_EncoderAlloc);
    LZMA::outPropsSize = static_cast<int>(propsSize);
    if (res != SZ_OK) return 0;
    *dstLen = static_cast<unsigned int>(outLen);
    return 1;
}

int CD_Decompress(unsigned char* src, unsigned int srcLen, unsigned char* dst, unsigned int* dstLen) {
    if (!dstLen || !dst || !src) return 0;
    SizeT outLen = *dstLen;
    SizeT inLen = srcLen;
    ELzmaStatus status;
    const SRes res =
        LzmaDecode(dst, &outLen, src, &inLen, kFixedProps, LZMA_PROPS_SIZE, LZMA_FINISH_ANY, &status, &g_SystemAlloc);
    *dstLen = static_cast<unsigned int>(outLen);
    return res == SZ_OK ? 1 : 0;
}
