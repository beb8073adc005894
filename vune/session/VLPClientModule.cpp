#include "session/VLPClientModule.h"

#include "session/VLPControlMessages.h"
#include "session/VLPWire.h"

VLPClientModule::VLPClientModule() : m_channel(-1) {}

VLPClientModule::~VLPClientModule() = default;

KResult VLPClientModule::startWithTransport(VLPTransportSrc* source, VLPTransportDest* destination, KData* name,
                                            int64_t* channelOut, int64_t recordedChannel) {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    m_source = source;
    const uint64_t channel = recordedChannel >= 0 ? uint64_t(recordedChannel) : source->takeNextChannel();
    m_channel = int64_t(channel);
    if (channelOut)
        *channelOut = m_channel;
    // The handler is in place before the open goes out: the answer may be read on another thread
    // at once.
    source->addHandler(channel, this, this, name);
    if (destination) {
        m_destination = destination;
        destination->writeMessage(VLPMessageChannelOpen, VLPChannelOpenMessage(int64_t(channel), name));
    }
    return KResultOK;
}

KResult VLPClientModule::stopChannel(int64_t channel) {
    KSmartPtr<KOutputStream> stream;
    {
        std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
        if (m_destination) {
            m_destination->writeMessage(VLPMessageChannelClose, VLPChannelCloseMessage(channel));
        }
        if (m_source)
            m_source->removeHandler(uint64_t(channel));
        stream = m_channelStream;
    }
    if (stream)
        stream->cancel();
    return KResultOK;
}

void VLPClientModule::sendMessageData(const uint8_t* bytes, uint64_t length) {
    KSmartPtr<KOutputStream> stream;
    {
        std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
        stream = m_channelStream;
    }
    if (!stream)
        return;
    VLPWriter w;
    w.counted(bytes, length);
    stream->write(w.bytes.data(), w.bytes.size());
}

int64_t VLPClientModule::channel() {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    return m_channel;
}

void VLPClientModule::addErrorSubscriber(ErrorSubscriber subscriber) {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    m_errorSubscribers.push_back(std::move(subscriber));
}

void VLPClientModule::reportError(KResult code, const char* text) {
    KSmartPtr<VLPClientModule> held(this);
    std::vector<ErrorSubscriber> subscribers = m_errorSubscribers;
    for (ErrorSubscriber& subscriber : subscribers)
        subscriber(this, code, text);
}

void VLPClientModule::channelDataReceived(uint64_t, const uint8_t* bytes, uint64_t length) {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    // A message longer than a frame can hold is never completed: the server's bytes must not
    // pile up waiting for it, so such a stream fails as a decoding failure.
    if (m_pending.size() + length > kVLPMaximumFrameLength + 16) {
        m_pending.clear();
        reportError(KResultVLPFrameTooLarge, "decoding message fail");
        return;
    }
    m_pending.insert(m_pending.end(), bytes, bytes + length);
    uint64_t offset = 0;
    KResult failure = KResultOK;
    while (offset < m_pending.size()) {
        VLPReader reader(m_pending.data() + offset, m_pending.size() - offset);
        int64_t size = 0;
        const KResult r = reader.readVarint(&size);
        if (r == KResultInsufficientData)
            break;
        if (r < 0 || size < 0 || uint64_t(size) > kVLPMaximumFrameLength) {
            failure = r < 0 ? r : size < 0 ? KResultVLPNegativeLength : KResultVLPFrameTooLarge;
            break;
        }
        if (reader.remaining() < uint64_t(size))
            break;
        const KResult handled = handleMessage(reader.current(), uint64_t(size));
        if (handled < 0) {
            failure = handled;
            break;
        }
        offset += reader.position + uint64_t(size);
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + int64_t(offset));
    if (failure < 0)
        reportError(failure, "decoding message fail");
}

void VLPClientModule::channelOpened(VLPTransportDest* destination, uint64_t channel, KResult result) {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    if (result < 0) {
        reportError(result, "open channel fail");
        return;
    }
    if (destination)
        m_channelStream = destination->outputStreamForChannel(channel);
}

void VLPClientModule::channelClosed() {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    reportError(KResultEndOfStream, "channel closed");
}
