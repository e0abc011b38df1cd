#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>

#include "src/common/Log.h"

// The lock of the queues and of the thread pool.
using Mutex = std::mutex;

// One command between the network worker and the main thread; the connection manager defines
// the kinds and what the payload points to.
struct IOCmd {
    uint32_t kind;
    void* payload;
};

// First-in-first-out queue of chunks of N elements, one mutex held for each whole push or pop.
// A drained chunk is kept as the spare, so one producer and one consumer in step allocate nothing.
template <class T, class M, int N>
class FastQueue {
public:
    FastQueue() {
        m_readChunk = m_writeChunk = newChunk();
        LOG_ASSERT(m_readChunk != NULL);
    }

    ~FastQueue() {
        // Elements are dropped; what their payloads point to belongs to whoever queued them.
        Chunk* chunk = m_readChunk;
        while (chunk) {
            Chunk* next = chunk->next;
            delete chunk;
            chunk = next;
        }
        delete m_spare;
    }

    FastQueue(const FastQueue&) = delete;
    FastQueue& operator=(const FastQueue&) = delete;

    void push(const T& element) {
        std::lock_guard<M> lock(m_mutex);
        if (m_writeCount == N) {
            Chunk* const end_chunk = m_writeChunk;
            end_chunk->next = m_spare ? m_spare : newChunk();
            m_spare = nullptr;
            LOG_ASSERT(end_chunk->next != NULL);
            end_chunk->next->prev = end_chunk;
            end_chunk->next->next = nullptr;
            m_writeChunk = end_chunk->next;
            m_writeCount = 0;
        }
        m_writeChunk->items[m_writeCount] = element;
        if (m_readIndex == -1) m_readIndex = m_writeCount;
        ++m_writeCount;
    }

    // Takes the oldest element into `out`; false (and `out` untouched) when the queue is empty.
    bool pop(T& out) {
        std::lock_guard<M> lock(m_mutex);
        if (m_readIndex == -1) return false;
        out = m_readChunk->items[m_readIndex++];
        if (m_readChunk == m_writeChunk && m_readIndex == m_writeCount) {
            m_readIndex = -1;
            m_writeCount = 0;
        } else if (m_readIndex == N) {
            Chunk* const drained = m_readChunk;
            m_readChunk = drained->next;
            m_readChunk->prev = nullptr;
            m_readIndex = 0;
            delete m_spare;
            drained->next = nullptr;
            m_spare = drained;
        }
        return true;
    }

    // For tests and diagnostics: the elements waiting, whether a drained chunk is held for reuse, and
    // whether reading and writing happen in the same chunk.
    size_t size() const {
        std::lock_guard<M> lock(m_mutex);
        if (m_readIndex == -1) return 0;
        if (m_readChunk == m_writeChunk) return size_t(m_writeCount - m_readIndex);
        size_t count = size_t(N - m_readIndex) + size_t(m_writeCount);
        for (const Chunk* chunk = m_readChunk->next; chunk != m_writeChunk; chunk = chunk->next) count += N;
        return count;
    }
    bool hasSpareChunk() const {
        std::lock_guard<M> lock(m_mutex);
        return m_spare != nullptr;
    }
    bool readsWriteChunk() const {
        std::lock_guard<M> lock(m_mutex);
        return m_readChunk == m_writeChunk;
    }

private:
    struct Chunk {
        T items[N];
        Chunk* prev = nullptr;
        Chunk* next = nullptr;
    };

    static Chunk* newChunk() { return new (std::nothrow) Chunk(); }

    mutable M m_mutex;  // guards every field below
    Chunk* m_readChunk;
    int m_readIndex = -1;  // -1: empty
    Chunk* m_writeChunk;
    int m_writeCount = 0;  // elements stored in the write chunk
    Chunk* m_spare = nullptr;
};
