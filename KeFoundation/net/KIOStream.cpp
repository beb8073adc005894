#include "net/KIOStream.h"

#include "core/KData.h"
#include "core/KInputStream.h"
#include "core/KLog.h"
#include "core/KMutableData.h"
#include "core/KOutputStream.h"
#include "core/KRunLoop.h"
#include "core/MRunLoopSource.h"
#include "net/KSocket.h"
#include "net/KSocketInputStream.h"
#include "net/KSocketOutputStream.h"
#include "streams/MOutputStreamAsyncWrite.h"
#include "streams/MStreamSocketInfo.h"

namespace {

const char kModule[] = "KIOStream";

constexpr uint64_t kBufferCapacity = 32768;

}  // namespace

KIOStream::KIOStream(KRunLoop* runLoop, KInputStream* input, KOutputStream* output, const char* name)
    : m_input(input),
      m_output(output),
      m_asyncWriter(kQueryClass<MOutputStreamAsyncWrite>(static_cast<KObject*>(output))),
      m_name(name),
      m_runLoop(runLoop),
      m_outstanding(0),
      m_readSourceRegistered(false),
      m_writePending(false) {}

KIOStream::~KIOStream() { stop(); }

KSmartPtr<KIOStream> KIOStream::streamWithStreams(KRunLoop* runLoop, KInputStream* input, KOutputStream* output,
                                                  const char* name) {
    return kNew<KIOStream>(runLoop, input, output, name);
}

KSmartPtr<KIOStream> KIOStream::streamWithSocket(KRunLoop* runLoop, KSocket* socket, const char* name) {
    KSmartPtr<KInputStream> input = KSocketInputStream::inputStreamWithSocket(socket);
    KSmartPtr<KOutputStream> output = KSocketOutputStream::outputStreamWithSocket(socket);
    return streamWithStreams(runLoop, input, output, name);
}

KSmartPtr<KSocket> KIOStream::socketInfo() {
    if (KSocketInputStream* socketStream = kQueryClass<KSocketInputStream>(m_input))
        return socketStream->socket();
    return nullptr;
}

KSmartPtr<KIOStreamReadDelegate> KIOStream::takeDelegate() {
    KSmartPtr<KIOStreamReadDelegate> delegate = std::move(m_delegate);
    m_delegate = nullptr;
    return delegate;
}

// ---------------------------------------------------------------------------------------------
// Reading

void KIOStream::registerReadSource() {
    if (m_readSourceRegistered || !m_input || !m_runLoop)
        return;
    KSmartPtr<MRunLoopSource> source = m_input->runLoopSource();
    if (!source)
        return;
    if (!m_readableHandler)
        m_readableHandler = kSelector(this, &KIOStream::readable);
    if (kFailed(
            m_runLoop->addSource(source->object(), m_readableHandler, KRunLoopSourceRead, m_name ? m_name : kModule)))
        return;
    m_readSource = source;
    m_readSourceRegistered = true;
}

void KIOStream::removeReadSource() {
    if (!m_readSourceRegistered)
        return;
    m_readSourceRegistered = false;
    KSmartPtr<MRunLoopSource> source = std::move(m_readSource);
    m_readSource = nullptr;
    m_runLoop->removeSource(source->object(), KRunLoopSourceRead);
}

KResult KIOStream::readLength(int64_t length, KIOStreamReadDelegate* delegate, KIOStreamReadDelegate* chunkConsumer) {
    if (!delegate || length < 0)
        return KResultInvalidArguments;
    const bool extending = m_outstanding > 0;
    m_outstanding += length;
    m_delegate = delegate;
    m_chunkConsumer = chunkConsumer;
    if (!m_buffer)
        m_buffer = KMutableData::dataWithCapacity(kBufferCapacity);
    // The bytes of a read that is being extended belong to it: only a new read starts empty.
    if (!extending)
        m_buffer->setLength(0);
    if (m_input->waitForData(0) != KResultOK) {
        registerReadSource();
        return KResultOK;
    }
    removeReadSource();
    if (!m_deferredReadHandler)
        m_deferredReadHandler = kSelector(this, &KIOStream::deferredRead);
    m_runLoop->performSelector(m_deferredReadHandler->bind(), false);
    return KResultOK;
}

KResult KIOStream::readAvailable() {
    KSmartPtr<KIOStream> self(this);
    while (m_outstanding > 0) {
        uint64_t held = 0;
        uint64_t asked = uint64_t(m_outstanding);
        uint8_t* into;
        if (m_chunkConsumer) {
            // A consumer takes the bytes piece by piece: the buffer need not hold the whole read.
            if (asked > kBufferCapacity)
                asked = kBufferCapacity;
            m_buffer->setLength(asked);
            into = static_cast<uint8_t*>(m_buffer->mutableBytes());
        } else {
            held = m_buffer->length();
            m_buffer->setLength(held + asked);
            into = static_cast<uint8_t*>(m_buffer->mutableBytes()) + held;
        }
        uint64_t count = 0;
        const KResult result = m_input->read(into, asked, &count);
        if (result == KResultNoData) {
            m_buffer->setLength(held);
            break;
        }
        if (result != KResultOK) {
            m_buffer->setLength(held);
            logMessage(kModule, nullptr, kLogDebug, "ERROR %d", result);
            if (KSmartPtr<KIOStreamReadDelegate> delegate = takeDelegate())
                delegate->perform(this, nullptr, result);
            return result;
        }
        m_buffer->setLength(held + count);
        m_outstanding -= int64_t(count);
        if (m_chunkConsumer) {
            KSmartPtr<KIOStreamReadDelegate> consumer = m_chunkConsumer;
            consumer->perform(this, m_buffer, KResultOK);
        }
    }
    if (m_outstanding != 0) {
        registerReadSource();
        return KResultOK;
    }
    KSmartPtr<KIOStreamReadDelegate> delegate = takeDelegate();
    const bool chunked = m_chunkConsumer != nullptr;
    if (delegate)
        delegate->perform(this, chunked ? nullptr : static_cast<KData*>(m_buffer.get()), KResultOK);
    return KResultOK;
}

void KIOStream::deferredRead() {
    if (!m_delegate)
        return;
    KSmartPtr<KIOStream> self(this);
    const KResult result = readAvailable();
    if (kFailed(result) || m_outstanding == 0)
        removeReadSource();
}

void KIOStream::readable(KObject*, uint32_t events) {
    KSmartPtr<KIOStream> self(this);
    if (events & KRunLoopEventRead) {
        // Read first, whatever else the loop saw: bytes that came with the peer's close are
        // still there, and the stream answers the close (KResultEndOfStream) once they are read.
        const KResult result = readAvailable();
        if (kFailed(result)) {
            logMessage(kModule, nullptr, kLogDebug, "stopping reads");
            removeReadSource();
        } else if (m_outstanding == 0) {
            removeReadSource();
        }
        return;
    }
    if (events & (KRunLoopEventError | KRunLoopEventEndOfStream)) {
        if (KSmartPtr<KIOStreamReadDelegate> delegate = takeDelegate())
            delegate->perform(this, nullptr, (events & KRunLoopEventError) ? KResultFail : KResultEndOfStream);
        removeReadSource();
        return;
    }
    if (m_outstanding == 0)
        removeReadSource();
}

// ---------------------------------------------------------------------------------------------
// Writing

KResult KIOStream::writeBytes(const void* bytes, uint64_t length, KIOStreamWriteCompletion* completion) {
    if (!m_asyncWriter)
        return KResultNotSupported;
    m_completion = completion;
    m_writePending = true;
    const KResult result = m_asyncWriter->writeAsync(m_runLoop, bytes, length, kSelector(this, &KIOStream::writeDone));
    if (kFailed(result))
        m_writePending = false;
    return result;
}

void KIOStream::writeDone(KObject*, KResult result) {
    KSmartPtr<KIOStream> self(this);
    m_writePending = false;
    if (KSmartPtr<KIOStreamWriteCompletion> completion = m_completion)
        completion->perform(this, result);
}

void KIOStream::stop() {
    removeReadSource();
    // A deferred read still queued holds the pair, and the pair its loop.
    if (m_deferredReadHandler && m_runLoop)
        m_runLoop->cancelPerformSelectorsWithTarget(this);
    if (m_writePending) {
        m_writePending = false;
        if (m_asyncWriter)
            m_asyncWriter->cancelWriteAsync();
    }
    m_delegate = nullptr;
    m_completion = nullptr;
}
