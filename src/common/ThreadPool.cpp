#include "src/common/ThreadPool.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "src/common/RuntimeServices.h"

CThreadPool* ThreadPool() {
    return RuntimeServices::Find(&RuntimeServices::threadPool, "ThreadPool");
}

bool ThreadBase::shutdownThread() {
    if (m_threadState.load() > 2) return false;
    m_threadState.store(STATE_STOPPED);
    return true;
}

CThreadPool::CThreadPool() {
    m_items = static_cast<ThreadItem**>(calloc(m_capacity, sizeof(ThreadItem*)));
    LOG_ASSERT(m_items != NULL);
}

CThreadPool::~CThreadPool() {
    // A thread that has let go of its body still takes the pool's lock to leave the list: the pool
    // waits for every thread to leave before it goes.
    shutdown();
    free(m_items);
}

void CThreadPool::startup() {}

void CThreadPool::execute(ThreadBase* body, int affinity) {
    (void)affinity;
    std::lock_guard<Mutex> lock(m_mutex);
    ThreadItem* item = new ThreadItem{this, body, pthread_t()};
    // The new thread removes its item under this same lock, so it cannot look for the item before
    // it has been appended below.
    const int rc = pthread_create(&item->handle, nullptr, threadMain, item);
    LOG_ASSERT(rc == 0);
    if (m_runningCount == m_capacity) {
        ThreadItem** threads = static_cast<ThreadItem**>(calloc(size_t(m_capacity) * 2, sizeof(ThreadItem*)));
        LOG_ASSERT(threads != NULL);
        std::memcpy(threads, m_items, sizeof(ThreadItem*) * size_t(m_capacity));
        free(m_items);
        m_items = threads;
        m_capacity *= 2;
    }
    m_items[m_runningCount++] = item;
}

void* CThreadPool::threadMain(void* arg) {
    ThreadItem* item = static_cast<ThreadItem*>(arg);
    CThreadPool* const pool = item->pool;
    ThreadBase* const body = item->body;
    // A body asked to stop before its thread got here stays stopped.
    body->markRunning();
    const int result = body->run();
    if (result == 0) body->setThreadState(ThreadBase::STATE_STOPPED);
    {
        // From here on the pool no longer touches this body: its owner (or the pool, below) may
        // delete it.
        // Told under the lock: once it is released a waiter may go on to destroy the pool.
        std::lock_guard<Mutex> lock(pool->m_mutex);
        item->body = nullptr;
        pool->m_released.notify_all();
    }
    if (result != 0) delete body;
    pool->finishItem(item);
    return nullptr;
}

void CThreadPool::finishItem(ThreadItem* item) {
    {
        std::lock_guard<Mutex> lock(m_mutex);
        int index = 0;
        while (index < m_runningCount && m_items[index] != item) ++index;
        if (index == m_runningCount) LOG_ASSERT(false);
        std::memmove(m_items + index, m_items + index + 1, sizeof(ThreadItem*) * size_t(m_runningCount - index - 1));
        m_items[--m_runningCount] = nullptr;
        m_released.notify_all();
    }
    // The pool may be gone from here on: only the item is touched.
    pthread_detach(item->handle);
    delete item;
}

void CThreadPool::shutdown() {
    {
        std::lock_guard<Mutex> lock(m_mutex);
        for (int i = 0; i < m_runningCount; ++i)
            if (m_items[i]->body) m_items[i]->body->shutdownThread();
    }
    std::unique_lock<Mutex> lock(m_mutex);
    while (m_runningCount > 0) {
        if (!m_released.wait_for(lock, std::chrono::seconds(1), [this] { return m_runningCount == 0; }))
            log_core(LOGLEVEL_INFO, 2, 0, "%u threads remaining ...", unsigned(m_runningCount));
    }
}

void CThreadPool::stop(ThreadBase* body) {
    std::unique_lock<Mutex> lock(m_mutex);
    if (!isRunning(body)) return;
    body->shutdownThread();
    m_released.wait(lock, [&] { return !isRunning(body); });
}

bool CThreadPool::isRunning(const ThreadBase* body) const {
    for (int i = 0; i < m_runningCount; ++i)
        if (m_items[i]->body == body) return true;
    return false;
}

int CThreadPool::getRunningCount() {
    std::lock_guard<Mutex> lock(m_mutex);
    return m_runningCount;
}

int CThreadPool::getCapacity() {
    std::lock_guard<Mutex> lock(m_mutex);
    return m_capacity;
}
