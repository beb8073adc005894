// The second reader of a KSourceStreamDoubler: it reads the copy of what the first reader took.
// It never learns of the source's end or errors: with the copy empty it answers KResultNoData, whatever
// the source's state, so a readFully on it ends with a time-out.
//
// Several of them over one doubler share its copy, each byte going to whichever takes it
// first. Lock order: this stream's m_streamMutex, then the doubler's.
#pragma once

#include "core/KInputStream.h"
#include "core/KRecursiveMutex.h"

class KSourceStreamDoubler;

K_CLASS_STATICS(KDoublerInputStream);

class KDoublerInputStream : public KInherits<KInputStream, KDoublerInputStream_statics::typeNameVal> {
public:
    // The doubler must not be null; it is retained.
    explicit KDoublerInputStream(KSourceStreamDoubler* doubler);
    ~KDoublerInputStream() override;

    static KSmartPtr<KDoublerInputStream> inputStreamWithDoubler(KSourceStreamDoubler* doubler);

    // At once: 0 when the copy holds a byte, else KResultNoData. The time-out is not used.
    KResult waitForData(double timeout) override;
    KResult read(void* buffer, uint64_t capacity, uint64_t* length) override;

private:
    KRecursiveMutex m_streamMutex;
    KSmartPtr<KSourceStreamDoubler> m_doubler;
};
