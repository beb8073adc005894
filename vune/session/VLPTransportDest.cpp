#include "session/VLPTransportDest.h"

#include "core/KLog.h"
#include "core/KThread.h"
#include "net/KSocket.h"
#include "streams/KWriteByteBuffer.h"
#include "streams/MStreamSocketInfo.h"

namespace {
const char kModule[] = "VLPTransportDest";
}  // namespace

void VLPProxyRateInfo::setValues(int64_t rttMicroseconds, int64_t bytesPerSecond, int64_t bufferedBytes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_info.rttMicroseconds = rttMicroseconds;
    m_info.bytesPerSecond = bytesPerSecond;
    m_info.bufferedBytes = bufferedBytes;
    m_info.timeMicroseconds = monotonicTimeMicroseconds();
}

NetworkRateInfo VLPProxyRateInfo::networkRateInfo() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_info;
}

VLPTransportDest::VLPTransportDest() : m_varintFraming(false), m_cancelled(false) {}

VLPTransportDest::~VLPTransportDest() {
    if (m_writer)
        m_writer->cancel();
}

void VLPTransportDest::setOutputStream(KOutputStream* output, bool proxyRateInfo) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    logMessage(kModule, this, kLogDebug, "replacing output stream");
    m_output = output;
    m_socketDest = nullptr;
    m_socketRate = nullptr;
    MStreamSocketInfo* info = output ? kQueryClass<MStreamSocketInfo>(static_cast<KObject*>(output)) : nullptr;
    KSmartPtr<KSocket> socket = info ? info->socket() : nullptr;
    if (socket) {
        m_socketDest = kQueryClass<MMultichannelDest>(static_cast<KObject*>(socket.get()));
        m_socketRate = kQueryClass<MNetworkRateInfo>(static_cast<KObject*>(socket.get()));
    }
    if (proxyRateInfo)
        m_socketRate = kNew<VLPProxyRateInfo>();
    if (m_socketDest) {
        // The socket carries channels: message frames are its channel 0, before and after the
        // switch to transport packets.
        m_messageOutput = m_socketDest->outputStreamForChannel(0);
        return;
    }
    // Frames are written straight to the stream, one write each, rather than through a
    // streaming buffer: the handshake sees a failed write at once instead of a success, and
    // nothing written under the old cipher still waits in a buffer when the stream is switched.
    // After the switch to transport packets the writer's channel 0 is the message output.
    if (!m_writer)
        m_messageOutput = output;
}

void VLPTransportDest::enableVarintFraming() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_varintFraming = true;
}

bool VLPTransportDest::usesVarintFraming() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_varintFraming;
}

void VLPTransportDest::startMultichannel() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_writer || !m_output || m_socketDest)
        return;
    logMessage(kModule, this, kLogDebug, "socket does not support direct multichannel, let's create ours");
    // Direct writes are synchronous: everything written before is on the wire already.
    std::lock_guard<std::mutex> writes(m_writeMutex);
    m_writer = kNew<VLPMultichannelWriter>(m_output.get());
    // Not retained: the destination cancels its writer before it goes, and a cancelled writer
    // reports nothing.
    VLPTransportDest* self = this;
    m_writer->addFailureSubscriber([self](KResult code) { self->writerFailed(code); });
    m_messageOutput = m_writer->channelStream(0);
    m_writer->startThread();
}

bool VLPTransportDest::isMultichannel() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_writer != nullptr || m_socketDest != nullptr;
}

KSmartPtr<MMultichannelDest> VLPTransportDest::multichannelDest() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_socketDest)
        return m_socketDest;
    // Over a plain stream the own writer carries the channels once transport packets are on.
    return m_writer ? KSmartPtr<MMultichannelDest>(m_writer.get()) : nullptr;
}

KResult VLPTransportDest::writeMessage(uint32_t type, const uint8_t* body, uint64_t length) {
    KSmartPtr<KOutputStream> output;
    std::vector<uint8_t> frame;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (m_cancelled)
            return KResultCancelled;
        output = m_messageOutput;
        const KResult r = vlpEncodeFrame(m_varintFraming, type, body, length, &frame);
        if (r < 0)
            return r;
    }
    if (!output)
        return KResultFail;
    std::lock_guard<std::mutex> writes(m_writeMutex);
    return output->write(frame.data(), frame.size());
}

KResult VLPTransportDest::writeMessage(uint32_t type, const VLPControlMessage& message) {
    KWriteByteBuffer body;
    const KResult r = message.encode(&body);
    if (r < 0)
        return r;
    return writeMessage(type, body.bytes(), body.length());
}

KSmartPtr<KOutputStream> VLPTransportDest::outputStream() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_messageOutput;
}

KSmartPtr<VLPMultichannelWriter> VLPTransportDest::writer() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_writer;
}

KSmartPtr<KOutputStream> VLPTransportDest::outputStreamForChannel(uint64_t channel) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_socketDest)
        return channel <= 0xFFFF ? m_socketDest->outputStreamForChannel(uint32_t(channel)) : nullptr;
    if (!m_writer)
        return nullptr;
    return m_writer->channelStream(channel);
}

bool VLPTransportDest::networkRateInfo(NetworkRateInfo* info) {
    KSmartPtr<MNetworkRateInfo> socketRate;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        socketRate = m_socketRate;
    }
    if (socketRate) {
        *info = socketRate->networkRateInfo();
        return true;
    }
    KSmartPtr<VLPMultichannelWriter> writer = this->writer();
    if (!writer)
        return false;
    *info = writer->networkRateInfo();
    return true;
}

void VLPTransportDest::setProxyRateInfo(int64_t rttMicroseconds, int64_t bytesPerSecond, int64_t bufferedBytes) {
    KSmartPtr<MNetworkRateInfo> rate;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        rate = m_socketRate;
    }
    if (VLPProxyRateInfo* proxy = rate ? kQueryClass<VLPProxyRateInfo>(static_cast<MObject*>(rate.get())) : nullptr)
        proxy->setValues(rttMicroseconds, bytesPerSecond, bufferedBytes);
}

void VLPTransportDest::queueControlPacket(uint8_t type, const uint8_t* payload, uint64_t length) {
    KSmartPtr<VLPMultichannelWriter> writer = this->writer();
    if (!writer)
        return;
    std::vector<uint8_t> packet;
    vlpEncodePacket(type, 0, 0, payload, length, &packet);
    writer->queueControlPacket(packet.data(), packet.size());
}

void VLPTransportDest::sendAck(int64_t now, uint64_t receivedBytes, int64_t lastDataTime) {
    VLPWriter w;
    w.u32(uint32_t(receivedBytes));
    w.u32(uint32_t(lastDataTime));
    w.u32(uint32_t(now));
    queueControlPacket(VLPC_Ack, w.bytes.data(), w.bytes.size());
}

void VLPTransportDest::processAck(const uint8_t* payload, uint64_t length) {
    KSmartPtr<VLPMultichannelWriter> writer = this->writer();
    if (!writer || length < 12)
        return;
    VLPReader r(payload, length);
    uint32_t received = 0;
    uint32_t lastData = 0;
    uint32_t ackTime = 0;
    r.readU32(&received);
    r.readU32(&lastData);
    r.readU32(&ackTime);
    writer->processAck(received, lastData, ackTime);
}

void VLPTransportDest::addFailureSubscriber(FailureSubscriber* subscriber) {
    if (!subscriber)
        return;
    std::lock_guard<std::mutex> lock(m_failureMutex);
    m_failureSubscribers.emplace_back(subscriber);
}

// On the writer's thread. The session itself subscribes to nothing: its reads fail on their own
// once the stream is gone.
void VLPTransportDest::writerFailed(KResult code) {
    logMessage(kModule, this, kLogDebug, "mcwriter fail %d", int(code));
    std::vector<KSmartPtr<FailureSubscriber>> subscribers;
    {
        std::lock_guard<std::mutex> lock(m_failureMutex);
        if (m_failuresSilenced)
            return;
        subscribers = m_failureSubscribers;
    }
    for (const KSmartPtr<FailureSubscriber>& subscriber : subscribers)
        subscriber->perform(code);
}

void VLPTransportDest::cancel() {
    KSmartPtr<KOutputStream> output;
    KSmartPtr<KOutputStream> messageOutput;
    KSmartPtr<VLPMultichannelWriter> writer;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (m_cancelled)
            return;
        m_cancelled = true;
        {
            std::lock_guard<std::mutex> failures(m_failureMutex);
            m_failuresSilenced = true;
        }
        output = m_output;
        messageOutput = m_messageOutput;
        writer = m_writer;
        m_writer = nullptr;
    }
    if (output)
        output->cancel();
    if (messageOutput)
        messageOutput->cancel();
    if (writer)
        writer->cancel();
}

bool VLPTransportDest::isCancelled() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_cancelled;
}
