#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/common/BlockAllocator.h"

namespace {

struct Pooled : public BlockAllocator<Pooled, 20, 4> {
    virtual ~Pooled() = default;
    int32_t values[5] = {1, 2, 3, 4, 5};
};

// A subclass too big for Pooled's blocks.
struct BiggerPooled : public Pooled {
    char extra[64] = {};
};

TEST(BlockAllocator, ChunksOfTwentyAndReuse) {
    EXPECT_EQ(Pooled::blockSize() % 4, 0u);
    EXPECT_GE(Pooled::blockSize(), sizeof(Pooled));

    std::vector<Pooled*> objects;
    for (int i = 0; i < 20; ++i) objects.push_back(new Pooled);
    EXPECT_EQ(Pooled::chunkCount(), 1u);
    objects.push_back(new Pooled);
    EXPECT_EQ(Pooled::chunkCount(), 2u);

    // The first chunk's blocks are handed out in address order from a 16-byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(objects[0]) % 16, 0u);
    for (int i = 1; i < 20; ++i)
        EXPECT_EQ(reinterpret_cast<char*>(objects[i]) - reinterpret_cast<char*>(objects[i - 1]),
                  std::ptrdiff_t(Pooled::blockSize()));
    for (Pooled* p : objects) EXPECT_EQ(p->values[4], 5);

    Pooled* freed = objects[7];
    delete freed;
    Pooled* again = new Pooled;
    EXPECT_EQ(again, freed);
    objects[7] = again;

    // Freed blocks are reused before any new chunk is taken.
    for (int round = 0; round < 3; ++round) {
        for (Pooled*& p : objects) {
            delete p;
            p = new Pooled;
        }
    }
    EXPECT_EQ(Pooled::chunkCount(), 2u);
    for (Pooled* p : objects) delete p;
    delete static_cast<Pooled*>(nullptr);
}

TEST(BlockAllocator, OversizedSubclassUsesTheHeap) {
    const size_t chunksBefore = Pooled::chunkCount();
    std::vector<Pooled*> objects;
    for (int i = 0; i < 50; ++i) objects.push_back(new BiggerPooled);
    EXPECT_EQ(Pooled::chunkCount(), chunksBefore);
    for (Pooled* p : objects) delete p;  // through the base: the sized delete sends it back to the heap
}

}  // namespace
