// The wait handle on a pipe that holds at most one byte: the byte is there exactly while the
// handle is signalled.
#pragma once

#include "core/KRecursiveMutex.h"
#include "core/KWaitHandle.h"

K_CLASS_STATICS(KWaitHandlePosix);

class KWaitHandlePosix : public KInherits<KWaitHandle, KWaitHandlePosix_statics::typeNameVal> {
public:
    KWaitHandlePosix() = default;
    ~KWaitHandlePosix() override;

    void reset() override;
    KResult waitWithTimeout(double seconds) override;
    void signal() override;
    KResult open() override;
    int32_t readHandle() override;
    int32_t nativeHandle() override;

private:
    // Guards the flag and the descriptors; never held while waiting.
    KRecursiveMutex m_mutex;
    bool m_signalled = false;
    int m_readEnd = -1;
    int m_writeEnd = -1;
};
