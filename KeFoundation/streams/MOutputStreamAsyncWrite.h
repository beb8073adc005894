// Queue-and-forget writes driven by a run loop: the bytes are copied at once and go out when the
// device can take them; one completion reports for everything queued so far.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"
#include "core/KSelector.h"

#include <cstdint>

class KRunLoop;

// Performed on the run loop's thread with (the stream, 0 when every queued byte went out, else
// the failure).
typedef KSelectorMethod<KObject*, KResult> KAsyncWriteCompletion;

K_CLASS_STATICS(MOutputStreamAsyncWrite);

class MOutputStreamAsyncWrite : public MObject {
    K_INTERFACE(MOutputStreamAsyncWrite, MObject)
public:
    // Copies the bytes, replaces an earlier completion that has not been performed yet (it is
    // then never performed) and registers with the run loop unless already registered. 0, or a
    // negative code when nothing was queued.
    virtual KResult writeAsync(KRunLoop* runLoop, const void* bytes, uint64_t length,
                               KAsyncWriteCompletion* completion) = 0;
    // Takes the registration out and drops the completion unperformed. Queued bytes stay and go
    // out with the next writeAsync.
    virtual void cancelWriteAsync() = 0;
};
