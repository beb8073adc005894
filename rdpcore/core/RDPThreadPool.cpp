#include "RDPThreadPool.h"

#include "RDPSystemInfo.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

struct TP_CALLBACK_INSTANCE {
    int unused;
};

// All state of a pool and of its works is guarded by the pool's lock.
struct TP_POOL {
    std::mutex lock;
    std::condition_variable wake;
    std::deque<TP_WORK*> queue;
    std::vector<std::thread> threads;  // every worker ever started, joined when the pool closes
    uint32_t live = 0;                 // workers running
    uint32_t initial = 0;              // workers started when the first work comes, one a processor
    uint32_t minimum = 0;
    uint32_t maximum = 500;
    bool stopping = false;
};

struct TP_WORK {
    TP_POOL* pool;
    PTP_WORK_CALLBACK callback;
    void* context;
    uint32_t outstanding = 0;  // runs queued or running
    bool closed = false;
    std::condition_variable finished;
};

namespace {

void finishRun(TP_WORK* work) {
    if (--work->outstanding == 0) {
        work->finished.notify_all();
        if (work->closed) {
            delete work;
        }
    }
}

void workerLoop(TP_POOL* pool) {
    std::unique_lock<std::mutex> guard(pool->lock);
    for (;;) {
        pool->wake.wait(guard, [pool] { return pool->stopping || !pool->queue.empty() || pool->live > pool->maximum; });
        if (pool->live > pool->maximum || (pool->queue.empty() && pool->stopping)) {
            pool->live--;
            return;
        }
        TP_WORK* work = pool->queue.front();
        pool->queue.pop_front();
        guard.unlock();
        TP_CALLBACK_INSTANCE instance{0};
        work->callback(&instance, work->context, work);
        guard.lock();
        finishRun(work);
    }
}

// Starts workers until `count` run; false when one cannot be started. Called with the lock held.
bool startWorkers(TP_POOL* pool, uint32_t count) {
    while (pool->live < count) {
        try {
            pool->threads.emplace_back(workerLoop, pool);
        } catch (const std::system_error&) {
            return false;
        } catch (const std::bad_alloc&) {
            return false;
        }
        pool->live++;
    }
    return true;
}

TP_POOL* defaultPool() {
    // Lives as long as the process: its workers may still run while statics are destroyed.
    static TP_POOL* pool = CreateThreadpool();
    return pool;
}

}  // namespace

// The workers start with the first work: a session whose server never sends what the pool
// decodes starts none, and a decoder made and dropped costs no threads.
PTP_POOL CreateThreadpool() {
    auto* pool = new (std::nothrow) TP_POOL();
    if (pool == nullptr) {
        return nullptr;
    }
    SYSTEM_INFO info{};
    GetNativeSystemInfo(&info);
    pool->initial = std::max<uint32_t>(info.dwNumberOfProcessors, 1);
    return pool;
}

void CloseThreadpool(PTP_POOL pool) {
    if (pool == nullptr) {
        return;
    }
    {
        std::lock_guard<std::mutex> guard(pool->lock);
        pool->stopping = true;
    }
    pool->wake.notify_all();
    for (std::thread& t : pool->threads) {
        t.join();
    }
    {
        // Runs left without a worker (a maximum of 0) are dropped; their waiters are released.
        std::lock_guard<std::mutex> guard(pool->lock);
        while (!pool->queue.empty()) {
            TP_WORK* work = pool->queue.front();
            pool->queue.pop_front();
            finishRun(work);
        }
    }
    delete pool;
}

bool SetThreadpoolThreadMinimum(PTP_POOL pool, uint32_t count) {
    if (pool == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> guard(pool->lock);
    pool->minimum = count;
    pool->maximum = std::max(pool->maximum, count);
    pool->initial = std::max(pool->initial, count);
    // Before the first work the minimum waits for it with the other workers.
    return pool->live == 0 || startWorkers(pool, count);
}

void SetThreadpoolThreadMaximum(PTP_POOL pool, uint32_t count) {
    if (pool == nullptr) {
        return;
    }
    {
        std::lock_guard<std::mutex> guard(pool->lock);
        pool->maximum = count;
        pool->minimum = std::min(pool->minimum, count);
    }
    pool->wake.notify_all();
}

void InitializeThreadpoolEnvironment(PTP_CALLBACK_ENVIRON environment) {
    if (environment != nullptr) {
        environment->pool = nullptr;
    }
}

void SetThreadpoolCallbackPool(PTP_CALLBACK_ENVIRON environment, PTP_POOL pool) {
    if (environment != nullptr) {
        environment->pool = pool;
    }
}

void DestroyThreadpoolEnvironment(PTP_CALLBACK_ENVIRON environment) { (void)environment; }

PTP_WORK CreateThreadpoolWork(PTP_WORK_CALLBACK callback, void* context, PTP_CALLBACK_ENVIRON environment) {
    if (callback == nullptr) {
        return nullptr;
    }
    TP_POOL* pool = environment != nullptr && environment->pool != nullptr ? environment->pool : defaultPool();
    if (pool == nullptr) {
        return nullptr;
    }
    auto* work = new (std::nothrow) TP_WORK();
    if (work == nullptr) {
        return nullptr;
    }
    work->pool = pool;
    work->callback = callback;
    work->context = context;
    return work;
}

void SubmitThreadpoolWork(PTP_WORK work) {
    if (work == nullptr) {
        return;
    }
    TP_POOL* pool = work->pool;
    {
        std::unique_lock<std::mutex> guard(pool->lock);
        const uint32_t wanted = std::min(pool->initial, pool->maximum);
        if (!startWorkers(pool, wanted) && pool->live == 0) {
            // No worker can be started: the run is done here, so that its waiter is not left
            // waiting for a worker that never comes.
            work->outstanding++;
            guard.unlock();
            TP_CALLBACK_INSTANCE instance{0};
            work->callback(&instance, work->context, work);
            guard.lock();
            finishRun(work);
            return;
        }
        try {
            pool->queue.push_back(work);
        } catch (const std::bad_alloc&) {
            return;
        }
        work->outstanding++;
    }
    pool->wake.notify_one();
}

void WaitForThreadpoolWorkCallbacks(PTP_WORK work, bool cancelPending) {
    if (work == nullptr) {
        return;
    }
    TP_POOL* pool = work->pool;
    std::unique_lock<std::mutex> guard(pool->lock);
    if (cancelPending) {
        const auto before = pool->queue.size();
        pool->queue.erase(std::remove(pool->queue.begin(), pool->queue.end(), work), pool->queue.end());
        work->outstanding -= uint32_t(before - pool->queue.size());
    }
    work->finished.wait(guard, [work] { return work->outstanding == 0; });
}

void CloseThreadpoolWork(PTP_WORK work) {
    if (work == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> guard(work->pool->lock);
    if (work->outstanding == 0) {
        delete work;
        return;
    }
    work->closed = true;
}
