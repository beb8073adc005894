// An input stream that inflates what it reads from a source stream: compressed HTTP bodies and
// compressed VNC payloads. The source is read in pieces of at most 2048 bytes and never past the
// expected compressed length, so the bytes after a body stay in the source for the next reader.
#pragma once

#include "core/KInputStream.h"

class KMutableData;
class KZLibHelper;

K_CLASS_STATICS(KGUnZipStream);

class KGUnZipStream : public KInherits<KInputStream, KGUnZipStream_statics::typeNameVal> {
public:
    // A compression format of KZLibHelper.h.
    explicit KGUnZipStream(int32_t format);
    ~KGUnZipStream() override;

    // 0; the source is retained.
    KResult setSourceStream(KInputStream* stream);
    // The compressed length of the body, or -1 to read the source until it ends. Once, after
    // construction.
    void resetWithLength(int64_t length);

    // 0 at once while inflated bytes or an answer (the end, a failure) are ready without the
    // source; otherwise the source's wait, without holding the stream's lock. The source's end
    // is answered as 0 too, since only inflating tells a complete body from a cut one.
    KResult waitForData(double timeout) override;
    // 0 with the bytes inflated so far; KResultNoData when the source has nothing yet and nothing was
    // inflated; KResultEndOfStream once the compressed stream ended. A compressed stream that stops before its
    // end, because its expected length is used up or its source ended, answers -1; corrupt data
    // KResultZlibError; more output than KZLibHelper's maximum KResultOverflow; these stay. A failure of the source is
    // handed on.
    KResult read(void* buffer, uint64_t capacity, uint64_t* length) override;
    KSmartPtr<MRunLoopSource> runLoopSource() override;

private:
    KResult inflateStep(uint8_t* out, uint64_t space, uint64_t* produced);
    // All compressed bytes there will be have been taken from the source.
    bool inputExhausted() const;
    KResult fail(KResult code);

    // Guards everything below. Held while the source is read, not while it is waited on.
    KRecursiveMutex m_streamMutex;
    int32_t m_format;
    KSmartPtr<KInputStream> m_source;
    int64_t m_expectedLength;
    int64_t m_consumed;
    KSmartPtr<KZLibHelper> m_zlib;
    // Compressed bytes not inflated yet.
    KSmartPtr<KMutableData> m_input;
    // Inflating may give more from m_input without reading the source.
    bool m_pending;
    bool m_ended;
    bool m_sourceEnded;
    KResult m_failure;
    uint64_t m_produced;
    uint64_t m_maximumLength;
};
