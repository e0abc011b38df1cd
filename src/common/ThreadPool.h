#pragma once

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>

#include "src/common/FastQueue.h"

// A long-lived thread body run by the pool.
class ThreadBase {
public:
    enum {
        STATE_CREATED = 0,
        STATE_RUNNING = 1,
        STATE_STOPPED = 3,  // asked to stop, or finished
    };

    ThreadBase() = default;
    virtual ~ThreadBase() = default;
    ThreadBase(const ThreadBase&) = delete;
    ThreadBase& operator=(const ThreadBase&) = delete;

    // Asks the body to stop: false when it is already stopping or stopped. Subclasses add their own
    // wake-up and call this.
    virtual bool shutdownThread();

    // The body. A non-zero result hands the body to the pool, which deletes it; with 0 the body
    // survives its thread and reads stopped afterwards.
    virtual int run() = 0;

    int32_t getThreadState() const { return m_threadState.load(); }
    void setThreadState(int32_t state) { m_threadState.store(state); }

    // Created -> running; leaves any other state alone.
    void markRunning() {
        int32_t expected = STATE_CREATED;
        m_threadState.compare_exchange_strong(expected, STATE_RUNNING);
    }

private:
    std::atomic<int32_t> m_threadState{STATE_CREATED};  // written by the body's thread and by shutdown
};

// Runs thread bodies on their own system threads and keeps the list of those still running.
class CThreadPool {
public:
    CThreadPool();
    // Asks the bodies still running to stop and waits until their threads have left the pool.
    ~CThreadPool();
    CThreadPool(const CThreadPool&) = delete;
    CThreadPool& operator=(const CThreadPool&) = delete;

    void startup();

    // Starts a thread running `body`. Affinity (-1: no preference) is accepted for callers that
    // name a core; this platform does not pin threads.
    void execute(ThreadBase* body, int affinity = -1);

    // Asks every running body to stop and returns once none is left, logging the count still
    // running once a second.
    void shutdown();

    // Asks `body` to stop and returns once its thread has let go of it (at once when the pool is not
    // running it), so its owner may then destroy it.
    void stop(ThreadBase* body);

    int getRunningCount();
    int getCapacity();

private:
    struct ThreadItem {
        CThreadPool* pool;
        ThreadBase* body;  // cleared once the body has finished, before it may be deleted
        pthread_t handle;
    };

    static void* threadMain(void* arg);
    void finishItem(ThreadItem* item);
    bool isRunning(const ThreadBase* body) const;  // under m_mutex

    Mutex m_mutex;                       // guards the fields below
    std::condition_variable m_released;  // with m_mutex: a body was let go of, or an item finished
    int m_runningCount = 0;
    int m_capacity = 32;
    ThreadItem** m_items;  // m_capacity slots, the first m_runningCount in use
};

// The live runtime's pool; null, with a log line, when no runtime is running.
CThreadPool* ThreadPool();
