#include "streams/KGUnZipStream.h"

#include "core/KData.h"
#include "streams/KZLibHelper.h"

namespace {

const uint64_t kSourceReadSize = 2048;
const uint64_t kInputBatch = 16384;

}  // namespace

KGUnZipStream::KGUnZipStream(int32_t format)
    : m_format(format),
      m_expectedLength(-1),
      m_consumed(0),
      m_zlib(kNew<KZLibHelper>()),
      m_input(KMutableData::mutableData()),
      m_pending(false),
      m_ended(false),
      m_sourceEnded(false),
      m_failure(KResultOK),
      m_produced(0),
      m_maximumLength(KZLibHelper::maximumDecompressedLength()) {
    m_input->growthFlags = KDataGrowthPowerOfTwo | KDataGrowthNeverShrink;
}

KGUnZipStream::~KGUnZipStream() = default;

KResult KGUnZipStream::setSourceStream(KInputStream* stream) {
    KLocker<KRecursiveMutex> lock(m_streamMutex);
    m_source = stream;
    return KResultOK;
}

void KGUnZipStream::resetWithLength(int64_t length) {
    KLocker<KRecursiveMutex> lock(m_streamMutex);
    m_expectedLength = length < 0 ? -1 : length;
    m_consumed = 0;
    m_pending = false;
}

bool KGUnZipStream::inputExhausted() const {
    return m_sourceEnded || (m_expectedLength >= 0 && m_consumed >= m_expectedLength);
}

KResult KGUnZipStream::fail(KResult code) {
    m_failure = code;
    m_pending = false;
    return code;
}

KResult KGUnZipStream::waitForData(double timeout) {
    KSmartPtr<KInputStream> source;
    {
        KLocker<KRecursiveMutex> lock(m_streamMutex);
        if (m_pending || m_ended || m_failure < 0 || inputExhausted() || !m_source)
            return KResultOK;
        source = m_source;
    }
    const KResult r = source->waitForData(timeout);
    return r == KResultEndOfStream ? KResultOK : r;
}

KResult KGUnZipStream::inflateStep(uint8_t* out, uint64_t space, uint64_t* produced) {
    *produced = 0;
    if (!m_pending || space == 0)
        return KResultOK;
    // Room for one byte past the limit: filling it is how a stream that goes on is told from one
    // that ends exactly at the limit.
    const uint64_t allowance = m_maximumLength - m_produced;
    if (allowance < space)
        space = allowance + 1;
    const uint8_t* source = static_cast<const uint8_t*>(m_input->bytes());
    uint64_t sourceLength = m_input->length();
    uint8_t* destination = out;
    uint64_t room = space;
    const KResult r =
        m_zlib->decompressBufferPart(&source, &sourceLength, &destination, &room, inputExhausted(), m_format);
    *produced = space - room;
    m_input->removeBytesInRange(0, m_input->length() - sourceLength);
    if (r < 0 && r != KResultEndOfStream) {
        m_pending = false;
        return r;
    }
    // Inflate stops short of filling the room only when it has taken all the input it was given.
    m_pending = room == 0;
    if (r == KResultEndOfStream)
        m_ended = true;
    return KResultOK;
}

KResult KGUnZipStream::read(void* buffer, uint64_t capacity, uint64_t* length) {
    KLocker<KRecursiveMutex> lock(m_streamMutex);
    if (m_ended)
        return KResultEndOfStream;
    if (m_failure < 0)
        return m_failure;
    if (!m_source)
        return KResultFail;
    if (capacity == 0) {
        if (length)
            *length = 0;
        return KResultOK;
    }
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint64_t total = 0;
    for (;;) {
        if (m_pending) {
            uint64_t produced = 0;
            const KResult r = inflateStep(out + total, capacity - total, &produced);
            total += produced;
            m_produced += produced;
            if (r < 0 && r != KResultZlibBufError)
                return fail(r);
            if (m_produced > m_maximumLength)
                return fail(KResultOverflow);
            if (m_ended || total == capacity)
                break;
            if (m_pending)
                continue;
        }
        // Inflate wants more input.
        if (inputExhausted()) {
            // What came out so far goes to the caller; the cut is reported by the next read.
            if (total)
                break;
            return fail(KResultFail);
        }
        // Several source reads go into one inflate call: each call of inflate costs a fixed
        // amount (among it, copying its output into the window), which pieces of 2048 bytes
        // alone would pay far too often.
        uint64_t gathered = 0;
        KResult sourceResult = KResultOK;
        while (gathered < kInputBatch && !inputExhausted()) {
            uint64_t want = kSourceReadSize;
            if (m_expectedLength >= 0 && uint64_t(m_expectedLength - m_consumed) < want)
                want = uint64_t(m_expectedLength - m_consumed);
            const uint64_t before = m_input->length();
            m_input->setLength(before + want);
            uint64_t n = 0;
            sourceResult = m_source->read(static_cast<uint8_t*>(m_input->mutableBytes()) + before, want, &n);
            if (sourceResult < 0 && sourceResult != KResultEndOfStream)
                n = 0;
            if (n > want)
                n = want;
            m_input->setLength(before + n);
            gathered += n;
            m_consumed += int64_t(n);
            if (sourceResult == KResultEndOfStream)
                m_sourceEnded = true;
            if (sourceResult < 0 || n == 0)
                break;
        }
        if (gathered) {
            m_pending = true;
            continue;
        }
        if (m_sourceEnded)
            continue;  // reported as a cut body above, or inflated to its end
        // Nothing yet (or a failure of the source): hand over what was inflated; with nothing,
        // the source's answer. A source that claims success with no bytes counts as nothing yet,
        // so the loop never spins on it.
        if (total)
            break;
        return sourceResult < 0 ? sourceResult : KResultNoData;
    }
    if (total == 0 && m_ended)
        return KResultEndOfStream;  // an empty compressed stream
    if (length)
        *length = total;
    return KResultOK;
}

KSmartPtr<MRunLoopSource> KGUnZipStream::runLoopSource() {
    KSmartPtr<KInputStream> source;
    {
        KLocker<KRecursiveMutex> lock(m_streamMutex);
        source = m_source;
    }
    return source ? source->runLoopSource() : nullptr;
}
