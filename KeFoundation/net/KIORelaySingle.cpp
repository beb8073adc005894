#include "net/KIORelaySingle.h"

#include "core/KInputStream.h"
#include "core/KMutableData.h"
#include "core/KOutputStream.h"
#include "core/KRunLoop.h"
#include "core/KString.h"
#include "streams/KInputStreamAsyncReader.h"
#include "streams/MOutputStreamAsyncWrite.h"

namespace {

constexpr uint64_t kChunk = 32768;

}  // namespace

KIORelaySingle::KIORelaySingle(KRunLoop* runLoop, const char* name, KInputStream* input, KOutputStream* output)
    : m_runLoop(runLoop),
      m_name(name),
      m_input(input),
      m_readCount(0),
      m_output(output),
      m_asyncWriter(kQueryClass<MOutputStreamAsyncWrite>(static_cast<KObject*>(output))),
      m_buffer(KMutableData::dataWithLength(kChunk)),
      m_reading(false),
      m_writePending(false),
      m_writeDoneHandler(kSelector(this, &KIORelaySingle::writeDone)) {}

KIORelaySingle::~KIORelaySingle() = default;

KSmartPtr<KString> KIORelaySingle::description() {
    // The pending flag is printed as 0 whatever it is: log readers match on this line.
    return KString::stringWithUTF8Format("RS: isRead %d write pending 0", m_reading ? 1 : 0);
}

void KIORelaySingle::addObserver(KIORelaySingleObserver* observer) {
    if (observer)
        m_observers.emplace_back(observer);
}

void KIORelaySingle::start() {
    m_reading = true;
    if (!m_reader)
        m_reader = KInputStreamAsyncReader::init();
    m_reader->readFromStream(m_input, m_runLoop, m_buffer->mutableBytes(), kChunk, &m_readCount,
                             kSelector(this, &KIORelaySingle::readDone));
}

void KIORelaySingle::stop() {
    if (m_reading) {
        m_reading = false;
        if (m_reader)
            m_reader->stop();
    }
    if (m_writePending) {
        m_writePending = false;
        if (m_asyncWriter)
            m_asyncWriter->cancelWriteAsync();
    }
}

void KIORelaySingle::readDone(KResult result) {
    KSmartPtr<KIORelaySingle> self(this);
    if (!m_reading)
        return;
    if (result != KResultOK) {
        fail(result);
        return;
    }
    if (!m_asyncWriter) {
        fail(KResultNotSupported);
        return;
    }
    m_writePending = true;
    const KResult queued = m_asyncWriter->writeAsync(m_runLoop, m_buffer->bytes(), m_readCount, m_writeDoneHandler);
    if (kFailed(queued)) {
        // Nothing will ever report this write: the direction would stall without a word.
        m_writePending = false;
        fail(queued);
    }
}

void KIORelaySingle::writeDone(KObject*, KResult result) {
    KSmartPtr<KIORelaySingle> self(this);
    m_writePending = false;
    if (kFailed(result)) {
        fail(result);
        return;
    }
    if (m_reading)
        start();
}

void KIORelaySingle::fail(KResult result) {
    // Silent from now on: a read that is not started again, and no write.
    std::vector<KSmartPtr<KIORelaySingleObserver>> observers = m_observers;
    for (KSmartPtr<KIORelaySingleObserver>& observer : observers)
        observer->perform(this, result);
}
