#include "net/KIOPlistStream.h"

#include "core/KData.h"
#include "core/KInputStream.h"
#include "core/KLog.h"
#include "core/KOutputStream.h"
#include "net/KIOStream.h"
#include "net/KSocket.h"
#include "net/KSocketInputStream.h"
#include "net/KSocketOutputStream.h"
#include "serialization/KPropertyList.h"
#include "serialization/KPropertyListWriter.h"
#include "streams/KByteReader.h"
#include "streams/KByteWriter.h"

namespace {

const char kModule[] = "KIOPlistStream";
const uint64_t kLengthSize = 4;

}  // namespace

KIOPlistStream::KIOPlistStream(KRunLoop* runLoop, KInputStream* input, KOutputStream* output, const char* name)
    : m_pair(KIOStream::streamWithStreams(runLoop, input, output, name)),
      m_maximumLength(kDefaultMaximumLength),
      m_lengthHandler(kSelector(this, &KIOPlistStream::lengthRead)),
      m_bodyHandler(kSelector(this, &KIOPlistStream::bodyRead)),
      m_writeHandler(kSelector(this, &KIOPlistStream::written)),
      m_readFailure(KResultOK) {}

KIOPlistStream::~KIOPlistStream() { close(); }

KSmartPtr<KIOPlistStream> KIOPlistStream::streamWithStreams(KRunLoop* runLoop, KInputStream* input,
                                                            KOutputStream* output, const char* name) {
    return kNew<KIOPlistStream>(runLoop, input, output, name);
}

KSmartPtr<KIOPlistStream> KIOPlistStream::streamWithSocket(KRunLoop* runLoop, KSocket* socket, const char* name) {
    KSmartPtr<KInputStream> input = KSocketInputStream::inputStreamWithSocket(socket);
    KSmartPtr<KOutputStream> output = KSocketOutputStream::outputStreamWithSocket(socket);
    return streamWithStreams(runLoop, input, output, name);
}

KResult KIOPlistStream::startWithDelegate(KIOPlistStreamDelegate* delegate) {
    m_delegate = delegate;
    if (m_readFailure < 0)
        return m_readFailure;
    return m_pair->readLength(int64_t(kLengthSize), m_lengthHandler, nullptr);
}

void KIOPlistStream::deliver(KObject* object, KResult result) {
    KSmartPtr<KIOPlistStream> self(this);
    if (KSmartPtr<KIOPlistStreamDelegate> delegate = m_delegate)
        delegate->perform(this, object, result);
}

void KIOPlistStream::lengthRead(KIOStream*, KData* data, KResult result) {
    KSmartPtr<KIOPlistStream> self(this);
    if (result > 0)
        return;
    if (result == KResultOK) {
        uint32_t length = 0;
        if (!data || data->length() != kLengthSize) {
            result = KResultFail;
        } else {
            length = KByteReader(data->bytes(), kLengthSize).u32leAt(0);
            if (m_maximumLength != 0 && length > m_maximumLength) {
                logMessage(kModule, nullptr, kLogDebug, "corrupted");
                result = KResultFail;
            }
        }
        if (result == KResultOK) {
            // An empty body is there already; a read of nothing would wait for the next frame.
            if (length == 0) {
                deliver(nullptr, KResultFail);
                return;
            }
            result = m_pair->readLength(int64_t(length), m_bodyHandler, nullptr);
            if (result >= 0)
                return;
        }
    }
    m_readFailure = result;
    m_pair->stop();
    deliver(nullptr, result);
}

void KIOPlistStream::bodyRead(KIOStream*, KData* data, KResult result) {
    KSmartPtr<KIOPlistStream> self(this);
    if (result != KResultOK) {
        // Part of the body may have been read: the next length would be taken from inside it.
        m_readFailure = result < 0 ? result : KResultFail;
        deliver(nullptr, result);
        return;
    }
    KSmartPtr<KObject> object = data ? KPropertyList::propertyListWithData(data) : nullptr;
    deliver(object, object ? KResultOK : KResultFail);
}

KResult KIOPlistStream::sendPropertyList(KObject* object, KIOPlistStreamCompletion* completion) {
    KSmartPtr<KMutableData> frame = KMutableData::dataWithCapacity(256);
    if (!frame) {
        logMessage(kModule, nullptr, kLogDebug, "epic");
        if (completion) {
            KSmartPtr<KIOPlistStream> self(this);
            KSmartPtr<KIOPlistStreamCompletion> held(completion);
            held->perform(this, KResultFail);
        }
        return KResultFail;
    }
    const uint32_t zero = 0;
    frame->appendBytes(&zero, kLengthSize);
    if (object) {
        const KResult r = KPropertyListWriter::writeToData(object, frame);
        if (r < 0)
            return r;
    }
    const uint64_t bodyLength = frame->length() - kLengthSize;
    if (bodyLength > UINT32_MAX)
        return KResultOverflow;
    m_completion = completion;
    const uint32_t length = uint32_t(bodyLength);
    KByteWriter(frame->mutableBytes(), kLengthSize).u32le(length);
    return m_pair->writeBytes(frame->bytes(), frame->length(), m_writeHandler);
}

void KIOPlistStream::written(KIOStream*, KResult result) {
    KSmartPtr<KIOPlistStream> self(this);
    if (KSmartPtr<KIOPlistStreamCompletion> completion = m_completion)
        completion->perform(this, result);
}

void KIOPlistStream::close() {
    m_pair->stop();
    m_delegate = nullptr;
    m_completion = nullptr;
}

KSmartPtr<KSocket> KIOPlistStream::socket() {
    MStreamSocketInfo* info = kQueryClass<MStreamSocketInfo>(static_cast<KObject*>(m_pair->input()));
    return info ? info->socket() : nullptr;
}
