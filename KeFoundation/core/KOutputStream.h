// The abstract byte output stream.
#pragma once

#include "core/KRecursiveMutex.h"
#include "core/KResult.h"
#include "core/KStream.h"

#include <cstdint>

class KMutableData;
class KString;

K_CLASS_STATICS(KOutputStream);

class KOutputStream : public KInherits<KStream, KOutputStream_statics::typeNameVal> {
public:
    KOutputStream();
    ~KOutputStream() override;

    // 0 only when every byte was taken: there is no partial success and no count. Streams that
    // can be cancelled or time out answer KResultCancelled or KResultTimeout.
    virtual KResult write(const void* bytes, uint64_t length) = 0;
    // One-way, like the input side.
    void cancel() override;
    virtual void setTimeout(double seconds);

    uint64_t bytesWritten();

    // A file output stream on the file at the path, created or truncated with mode 0644; null
    // when the file cannot be opened.
    static KSmartPtr<KOutputStream> outputStreamToFileAtPath(KString* path);
    // As above, storing the stream only when the open succeeds; the open's result.
    static KResult openOutputStreamToFileAtPath(KString* path, KSmartPtr<KOutputStream>& stream);
    // A KDataOutputStream appending to `data` (defined with that class).
    static KSmartPtr<KOutputStream> outputStreamToData(KMutableData* data);

protected:
    KRecursiveMutex m_mutex;
    bool m_cancelled;
    // Kept by the subclasses that count, under m_mutex.
    uint64_t m_bytesWritten;
    double m_timeout;
};
