// A named framework thread. The process's first thread never has one: "the main thread" is any
// thread without a KThread.
//
// Cancelling is cooperative: it sets the cancelled flag, stops the run loop that the thread's
// dictionary holds under "--runloop--" and calls the registered cancel handlers; the system
// thread is never killed.
#pragma once

#include "KObject.h"
#include "MCancellable.h"

K_CLASS_STATICS(KThread);

class KThread : public KInheritsImplements1<KObject, MCancellable, KThread_statics::typeNameVal> {
public:
    // The name given at creation, a constant text that is neither copied nor freed.
    virtual const char* name() = 0;
    // Waits for the thread's body to end; returns at once for a thread that never started or
    // was already joined or detached.
    virtual void join() = 0;
    // MCancellable::cancel, the same operation through either pointer.
    void cancel() override = 0;
};
