// Something whose work can be asked to stop: streams, sockets, threads and the singletons the
// class factory cancels at shut-down. Cancelling asks; it never waits for the work to end.
#pragma once

#include "core/KObject.h"

K_CLASS_STATICS(MCancellable);

class MCancellable : public MObject {
    K_INTERFACE(MCancellable, MObject)
public:
    virtual void cancel() = 0;
};
