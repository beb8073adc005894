// An output stream that appends everything written to it to a KMutableData: the spill target of
// KWriteByteBuffer, the output of the binary property-list writer and of messages built in memory.
#pragma once

#include "core/KOutputStream.h"

class KMutableData;

K_CLASS_STATICS(KDataOutputStream);

class KDataOutputStream : public KInherits<KOutputStream, KDataOutputStream_statics::typeNameVal> {
public:
    // Appends to `data` (retained); a null data gives a stream whose writes fail.
    explicit KDataOutputStream(KMutableData* data);
    ~KDataOutputStream() override;

    static KSmartPtr<KDataOutputStream> initWithData(KMutableData* data);

    // 0, with the bytes appended; -1 without a data object. The base's byte counter stays as it
    // is, as do the cancelled flag and the time-out: memory neither blocks nor goes away.
    KResult write(const void* bytes, uint64_t length) override;

    KSmartPtr<KMutableData> data();

private:
    KSmartPtr<KMutableData> m_data;
};
