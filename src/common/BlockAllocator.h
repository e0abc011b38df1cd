#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

// Fixed-block store of one class: chunks of BlocksPerChunk blocks threaded into a free list.
// Chunks go back to the system only when the store is destroyed at exit. No lock: the classes that
// use it are created and destroyed on the main thread only.
template <std::size_t BlockSize, int BlocksPerChunk>
class BlockStore {
public:
    BlockStore() = default;
    ~BlockStore() {
        for (void* chunk : m_chunks) std::free(chunk);
    }
    BlockStore(const BlockStore&) = delete;
    BlockStore& operator=(const BlockStore&) = delete;

    // One block, or null when the system has no memory for a new chunk.
    void* allocate() {
        if (!m_freeHead && !addChunk()) return nullptr;
        FreeBlock* block = m_freeHead;
        m_freeHead = block->next;
        return block;
    }

    void deallocate(void* p) {
        FreeBlock* block = static_cast<FreeBlock*>(p);
        block->next = m_freeHead;
        m_freeHead = block;
    }

    std::size_t chunkCount() const { return m_chunks.size(); }

private:
    struct FreeBlock {
        FreeBlock* next;
    };

    static const std::size_t kChunkAlign = 16;

    // A zero-filled chunk with room to start its first block on a 16-byte boundary; its blocks join
    // the free list in address order.
    bool addChunk() {
        void* raw = std::calloc(1, BlockSize * BlocksPerChunk + kChunkAlign - 1);
        if (!raw) return false;
        m_chunks.push_back(raw);
        const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(raw) + kChunkAlign - 1) & ~(kChunkAlign - 1);
        char* const base = reinterpret_cast<char*>(first);
        for (int i = 0; i < BlocksPerChunk; ++i) {
            FreeBlock* block = reinterpret_cast<FreeBlock*>(base + BlockSize * std::size_t(i));
            block->next = (i + 1 < BlocksPerChunk) ? reinterpret_cast<FreeBlock*>(base + BlockSize * std::size_t(i + 1))
                                                   : nullptr;
        }
        m_freeHead = reinterpret_cast<FreeBlock*>(base);
        return true;
    }

    FreeBlock* m_freeHead = nullptr;
    std::vector<void*> m_chunks;
};

// Base class that serves `operator new` and `operator delete` of T from T's own block store:
//   class Actor : public engine::Node, public BlockAllocator<Actor, 20, 4> { ... };
// Blocks are sizeof(T) rounded up to a multiple of Granularity (and big enough and aligned for the
// free-list link). An object bigger than a block (a subclass of T) is served by the global heap.
template <class T, int BlocksPerChunk, int Granularity>
class BlockAllocator {
public:
    static void* operator new(std::size_t size) noexcept {
        if (size > blockSize()) return ::operator new(size, std::nothrow);
        return store().allocate();
    }

    static void operator delete(void* p, std::size_t size) noexcept {
        if (!p) return;
        if (size > blockSize())
            ::operator delete(p);
        else
            store().deallocate(p);
    }

    // For tests and diagnostics: chunks taken from the system so far.
    static std::size_t chunkCount() { return store().chunkCount(); }

    static constexpr std::size_t blockSize() {
        return roundUp(sizeof(T) > sizeof(void*) ? sizeof(T) : sizeof(void*), unit());
    }

private:
    static constexpr std::size_t unit() {
        const std::size_t g = Granularity, a = alignof(T) > alignof(void*) ? alignof(T) : alignof(void*);
        return g > a ? g : a;
    }
    static constexpr std::size_t roundUp(std::size_t n, std::size_t m) { return (n + m - 1) / m * m; }

    static auto& store() {
        static BlockStore<blockSize(), BlocksPerChunk> s_store;
        return s_store;
    }
};
