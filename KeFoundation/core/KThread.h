// A named framework thread. The process's first thread never has one: "the main thread" is any
// thread without a KThread, including threads the framework did not start.
//
// Threads are made with threadWithSelector and started with start; the body performs the
// selector once and the thread ends when it returns. A registered thread keeps its selector's
// target alive while it runs and is waited for by the class factory at shut-down.
//
// Cancelling is cooperative: it sets the cancelled flag, stops the run loop that the thread's
// dictionary holds under KThreadRunLoopKey and calls the registered cancel handlers; the system
// thread is never killed.
//
// Lock order: a thread's mutex may be taken before the class factory's (start registers under
// it); cancel runs the run loop's stop and the handlers with the mutex released.
#pragma once

#include "core/KDictionary.h"
#include "core/KObject.h"
#include "core/KPointerVector.h"
#include "core/KRecursiveMutex.h"
#include "core/KResult.h"
#include "core/KSelector.h"
#include "core/MCancellable.h"

#include <cstdint>

K_CLASS_STATICS(KThread);

// The dictionary key reserved for the run loop that a thread's body runs. cancel stops the
// KRunLoop stored there.
inline constexpr char KThreadRunLoopKey[] = "--runloop--";

// The raw monotonic clock (never set, never slewed); -1 when it cannot be read.
int64_t monotonicTimeMicroseconds();
int64_t monotonicTimeNanoseconds();

class KThread : public KInheritsImplements1<KObject, MCancellable, KThread_statics::typeNameVal> {
public:
    KThread();
    ~KThread() override;

    // A new, unstarted thread that will perform `selector` (a bound closure). `name` is a
    // constant text, neither copied nor freed.
    static KSmartPtr<KThread> threadWithSelector(KSelector* selector, const char* name, bool registered);
    static KSmartPtr<KThread> threadWithName(const char* name, bool registered);

    // The calling thread's object, borrowed; null on the main thread and on foreign threads.
    static KThread* currentThreadObject();
    static KSmartPtr<KThread> currentThread();
    static bool isMainThread();
    // "Main" on a thread without a KThread.
    static const char* currentThreadName();
    static bool isCurrentThreadCancelled();
    // Negative and NaN intervals sleep zero; an interrupted sleep is not resumed.
    static void sleepForTimeInterval(double seconds);

    bool isCancelled();
    bool isFinished();

    // The operations below are the thread's; the base gives what a thread without a system
    // thread can answer.
    virtual KSmartPtr<KSelector> selector();
    // 0 is time-critical (round-robin at the highest priority), 1 leaves the scheduling alone.
    // Before start the value is kept for start.
    virtual KResult setPriority(int32_t priority);
    virtual void setSelector(KSelector* selector);
    virtual void start();
    // Always false: the main thread has no KThread to ask (see the static isMainThread). The
    // thread's own question cannot share that name: C++ allows no static and member function of
    // one name with the same parameters.
    virtual bool representsMainThread();
    virtual const char* name();
    virtual void setName(const char* name);
    virtual KSmartPtr<KMutableDictionary> dictionary();
    virtual void lock();
    virtual void unlock();
    // Waits for the thread's body to end; returns at once for a thread that never started, was
    // already joined or detached, or is the calling thread itself.
    virtual void join() = 0;
    // Handlers are retained and called by cancel in the order they were added; one added twice
    // is called twice.
    virtual void addCancelHandler(MCancellable* handler);
    // Removes the first entry of `handler`; nothing when absent.
    virtual void removeCancelHandler(MCancellable* handler);
    // MCancellable::cancel, the same operation through either pointer.
    void cancel() override;

protected:
    explicit KThread(const char* name);

    void setFinished();
    // Called by the body of a thread on itself only.
    static void setCurrentThreadObject(KThread* thread);

    // Guards every field of the thread and of its implementation.
    KRecursiveMutex m_mutex;
    const char* m_name;

private:
    KSmartPtr<KMutableDictionary> m_dictionary;
    bool m_cancelled;
    bool m_finished;
    KPointerVector m_cancelHandlers;  // MCancellable pointers, each retained
};
