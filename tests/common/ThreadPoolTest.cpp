#include "src/common/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Lets bodies wait until the test releases them.
struct Gate
{
    void wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        cv.wait(lock, [&] { return open; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        cv.notify_all();
    }
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
};

class GatedBody : public ThreadBase
{
public:
    GatedBody(Gate& gate, int result, std::atomic<int>& destroyed) : m_gate(gate), m_result(result), m_destroyed(destroyed) {}
    ~GatedBody() override { ++m_destroyed; }
    int run() override
    {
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
class LoopingBody : public ThreadBase
{
public:
    int run() override
    {
        while (getThreadState() != STATE_STOPPED)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 0;
    }
};

void waitUntilIdle(CThreadPool& pool)
{
    for (int i = 0; i < 5000 && pool.getRunningCount() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(pool.getRunningCount(), 0);
}

TEST(ThreadPool, ResultDecidesWhetherTheBodyIsDeleted)
{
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

TEST(ThreadPool, ItemArrayGrowsPastItsCapacity)
{
    CThreadPool pool;
    Gate gate;
    std::atomic<int> destroyed{0};
    EXPECT_EQ(pool.getCapacity(), 32);
    for (int i = 0; i < 33; ++i)
        pool.execute(new GatedBody(gate, 1, destroyed));
    EXPECT_EQ(pool.getRunningCount(), 33);
    EXPECT_EQ(pool.getCapacity(), 64);
    gate.release();
    waitUntilIdle(pool);
    EXPECT_EQ(destroyed.load(), 33);
}

// shutdown() may run before a new thread has marked its body running; the request must stick.
TEST(ThreadPool, ShutdownStopsRunningBodies)
{
    LoopingBody body;
    EXPECT_TRUE(body.shutdownThread());  // created bodies can be asked to stop too
    body.setThreadState(ThreadBase::STATE_CREATED);

    ThreadPool.startup();
    ThreadPool.execute(&body);
    ThreadPool.shutdown();
    EXPECT_EQ(ThreadPool.getRunningCount(), 0);
    EXPECT_EQ(body.getThreadState(), ThreadBase::STATE_STOPPED);
}

} // namespace
