#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "src/common/ThreadPool.h"

namespace {

// Lets bodies wait until the test releases them.
struct Gate {
    void wait() {
        std::unique_lock<std::mutex> lock(mutex);
        cv.wait(lock, [&] { return open; });
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        cv.notify_all();
    }
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
};

class GatedBody : public ThreadBase {
public:
    GatedBody(Gate& gate, int result, std::atomic<int>& destroyed)
        : m_gate(gate), m_result(result), m_destroyed(destroyed) {}
    ~GatedBody() override { ++m_destroyed; }
    int run() override {
        m_stateSeen = getThreadState();
        m_gate.wait();
        return m_result;
    }
    std::atomic<int> m_stateSeen{-1};

private:
    Gate& m_gate;
    int m_result;
    std::atomic<int>& m_destroyed;
};

// Runs until asked to stop, as the network worker does.
class LoopingBody : public ThreadBase {
public:
    int run() override {
        while (getThreadState() != STATE_STOPPED) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 0;
    }
};

void waitUntilIdle(CThreadPool& pool) {
    for (int i = 0; i < 5000 && pool.getRunningCount() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(pool.getRunningCount(), 0);
}

TEST(ThreadPool, ResultDecidesWhetherTheBodyIsDeleted) {
    CThreadPool pool;
    Gate gate;
    std::atomic<int> destroyed{0};
    GatedBody* survivor = new GatedBody(gate, 0, destroyed);
    GatedBody* disposable = new GatedBody(gate, 1, destroyed);
    EXPECT_EQ(survivor->getThreadState(), ThreadBase::STATE_CREATED);
    pool.execute(survivor, -1);
    pool.execute(disposable, 2);
    EXPECT_EQ(pool.getRunningCount(), 2);
    gate.release();
    waitUntilIdle(pool);

    EXPECT_EQ(destroyed.load(), 1);
    EXPECT_EQ(survivor->m_stateSeen.load(), ThreadBase::STATE_RUNNING);
    EXPECT_EQ(survivor->getThreadState(), ThreadBase::STATE_STOPPED);
    EXPECT_FALSE(survivor->shutdownThread());
    delete survivor;
}

TEST(ThreadPool, ItemArrayGrowsPastItsCapacity) {
    CThreadPool pool;
    Gate gate;
    std::atomic<int> destroyed{0};
    EXPECT_EQ(pool.getCapacity(), 32);
    for (int i = 0; i < 33; ++i) pool.execute(new GatedBody(gate, 1, destroyed));
    EXPECT_EQ(pool.getRunningCount(), 33);
    EXPECT_EQ(pool.getCapacity(), 64);
    gate.release();
    waitUntilIdle(pool);
    EXPECT_EQ(destroyed.load(), 33);
}

// shutdown() may run before a new thread has marked its body running; the request must stick.
TEST(ThreadPool, ShutdownStopsRunningBodies) {
    LoopingBody body;
    EXPECT_TRUE(body.shutdownThread());  // created bodies can be asked to stop too
    body.setThreadState(ThreadBase::STATE_CREATED);

    CThreadPool pool;
    pool.startup();
    pool.execute(&body);
    pool.shutdown();
    EXPECT_EQ(pool.getRunningCount(), 0);
    EXPECT_EQ(body.getThreadState(), ThreadBase::STATE_STOPPED);
}

// stop() returns only once the body's thread has let go of it, so the owner may destroy it at once
// (AddressSanitizer sees any later touch); the other bodies keep running.
TEST(ThreadPool, StopJoinsOneBodyAndLeavesTheOthers) {
    CThreadPool pool;
    for (int round = 0; round < 20; ++round) {
        LoopingBody* stopped = new LoopingBody();
        LoopingBody other;
        pool.execute(stopped);
        pool.execute(&other);
        pool.stop(stopped);
        EXPECT_EQ(stopped->getThreadState(), ThreadBase::STATE_STOPPED);
        delete stopped;
        EXPECT_NE(other.getThreadState(), ThreadBase::STATE_STOPPED);
        pool.stop(&other);
        waitUntilIdle(pool);
    }
    LoopingBody never;
    pool.stop(&never);  // not on the pool: returns at once, and the body is left alone
    EXPECT_EQ(never.getThreadState(), ThreadBase::STATE_CREATED);
}

}  // namespace
