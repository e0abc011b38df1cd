/*
 * Exercises FastQueue with chunks of 32 entries, first on one thread and then with a producer and
 * a consumer. Entries must come out in the order they went in, while the chunk queries show when
 * reading moves to another chunk and when an emptied one is kept as a spare.
 */
#include <gtest/gtest.h>

#include <thread>

#include "src/common/FastQueue.h"

namespace {

using CmdQueue = FastQueue<IOCmd, Mutex, 32>;

IOCmd cmd(uint32_t kind) {
    // The payload is a made-up address derived from the kind, such as 24 for kind 3. It is only
    // compared, never dereferenced.
    return IOCmd{kind, reinterpret_cast<void*>(uintptr_t(kind) * 8)};
}

TEST(FastQueue, ChunkHandOverAndSpareChunk) {
    CmdQueue queue;
    for (uint32_t i = 0; i < 33; ++i) queue.push(cmd(i));
    EXPECT_FALSE(queue.readsWriteChunk());  // the 33rd lives in a second chunk
    EXPECT_EQ(queue.size(), 33u);
    EXPECT_FALSE(queue.hasSpareChunk());

    IOCmd out{};
    for (uint32_t i = 0; i < 31; ++i) {
        ASSERT_TRUE(queue.pop(out));
        EXPECT_EQ(out.kind, i);
        EXPECT_EQ(out.payload, cmd(i).payload);
    }
    // One entry is still unread in the first chunk, so that chunk cannot become the spare yet. The
    // other remaining entry is the 33rd.
    EXPECT_FALSE(queue.hasSpareChunk());
    EXPECT_EQ(queue.size(), 2u);
    ASSERT_TRUE(queue.pop(out));  // the 32nd: reading moves on, the first chunk becomes the spare
    EXPECT_EQ(out.kind, 31u);
    EXPECT_TRUE(queue.readsWriteChunk());
    EXPECT_TRUE(queue.hasSpareChunk());
    ASSERT_TRUE(queue.pop(out));
    EXPECT_EQ(out.kind, 32u);
    EXPECT_EQ(queue.size(), 0u);
    EXPECT_FALSE(queue.pop(out));

    // Refilling past a chunk takes the spare instead of a new chunk, and order still holds.
    for (uint32_t i = 100; i < 170; ++i) queue.push(cmd(i));
    // Two chunks hold only 64 entries, so 70 need a third and the spare must have been used.
    EXPECT_FALSE(queue.hasSpareChunk());
    EXPECT_EQ(queue.size(), 70u);  // three chunks
    for (uint32_t i = 100; i < 170; ++i) {
        ASSERT_TRUE(queue.pop(out));
        EXPECT_EQ(out.kind, i);
    }
    EXPECT_FALSE(queue.pop(out));
}

TEST(FastQueue, EmptyPopLeavesOutputUntouched) {
    CmdQueue queue;
    IOCmd out = cmd(77);
    EXPECT_FALSE(queue.pop(out));
    EXPECT_EQ(out.kind, 77u);
    queue.push(cmd(1));
    ASSERT_TRUE(queue.pop(out));
    EXPECT_FALSE(queue.pop(out));
    // The failed second pop must not overwrite the value from the successful one.
    EXPECT_EQ(out.kind, 1u);
}

TEST(FastQueue, AlternatingPushPopStaysInFirstChunk) {
    CmdQueue queue;
    IOCmd out{};
    for (uint32_t i = 0; i < 1000; ++i) {
        queue.push(cmd(i));
        ASSERT_TRUE(queue.pop(out));
        ASSERT_EQ(out.kind, i);
        ASSERT_TRUE(queue.readsWriteChunk());
    }
    // 1000 entries are far more than 32, so a missing spare shows that slots are reused once the
    // queue is empty.
    EXPECT_FALSE(queue.hasSpareChunk());
}

TEST(FastQueue, OneProducerOneConsumerKeepOrder) {
    CmdQueue queue;
    const uint32_t count = 100000;
    std::thread producer([&] {
        for (uint32_t i = 0; i < count; ++i) queue.push(cmd(i));
    });
    uint32_t expected = 0;
    IOCmd out{};
    while (expected < count) {
        if (queue.pop(out)) {
            ASSERT_EQ(out.kind, expected);
            ++expected;
        } else {
            // An empty queue only means that the consumer has caught up, so it gives way and tries
            // again.
            std::this_thread::yield();
        }
    }
    // The producer uses the queue by reference and must finish before the queue goes out of scope.
    producer.join();
    EXPECT_FALSE(queue.pop(out));
}

}  // namespace
