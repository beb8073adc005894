// Output streams that buffer what they are given: how much waits, and a wait for room.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

K_CLASS_STATICS(MOutputStreamBufferInfo);

class MOutputStreamBufferInfo : public MObject {
    K_INTERFACE(MOutputStreamBufferInfo, MObject)
public:
    // Bytes written and not yet taken for sending.
    virtual uint64_t bufferedLength() = 0;
    // When more than `limit` bytes wait, waits once, at most `timeoutMicroseconds`, for the
    // sender to take some. 0 when at most `limit` bytes wait afterwards, KResultInProgress when
    // more still do, KResultCancelled once the stream was cancelled.
    virtual KResult waitForSpace(uint64_t limit, int64_t timeoutMicroseconds) = 0;
};
