// What a VUNE session sends. Message frames go straight to the stream until the switch to
// transport packets; from then on the destination's own multichannel writer carries them on
// channel 0 and the modules' channels beside them. Control packets (acknowledgements) are queued
// with the writer. A socket that carries channels itself (KUDP) needs no writer: frames go to its
// channel 0 from the start, the modules' channels are its own, and it has no control packets.
//
// Lock: one mutex guards the fields; frame writes to the stream are serialised by a second one
// so that frames of different threads never interleave, and neither is held by a caller's lock.
#pragma once

#include "session/VLPControlMessages.h"
#include "session/VLPMultichannelWriter.h"
#include "session/VLPWire.h"

#include "MMultichannelDest.h"
#include "MNetworkRateInfo.h"

#include "core/KOutputStream.h"
#include "core/KSelector.h"
#include "core/MCancellable.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

K_CLASS_STATICS(VLPProxyRateInfo);

// The rate figures a relay in the path reports in its rate packets, kept for the modules that
// pace their sending by them. All zero until the first packet.
class VLPProxyRateInfo : public KInheritsImplements1<KObject, MNetworkRateInfo, VLPProxyRateInfo_statics::typeNameVal> {
public:
    void setValues(int64_t rttMicroseconds, int64_t bytesPerSecond, int64_t bufferedBytes);
    NetworkRateInfo networkRateInfo() override;

private:
    std::mutex m_mutex;
    NetworkRateInfo m_info;
};

K_CLASS_STATICS(VLPTransportDest);

class VLPTransportDest : public KInheritsImplements1<KObject, MCancellable, VLPTransportDest_statics::typeNameVal> {
public:
    VLPTransportDest();
    ~VLPTransportDest() override;

    // With proxyRateInfo, the rate figures are the ones a relay reports (setProxyRateInfo)
    // instead of the socket's.
    void setOutputStream(KOutputStream* output, bool proxyRateInfo = false);
    // A relay's rate packet: kept when the output was set with proxy rate info, else dropped.
    void setProxyRateInfo(int64_t rttMicroseconds, int64_t bytesPerSecond, int64_t bufferedBytes);
    void enableVarintFraming();
    bool usesVarintFraming();
    // Switches to transport packets; message frames written before are on the wire first.
    void startMultichannel();
    bool isMultichannel();

    // One message frame in the current form; the write's result is returned for the handshake's
    // own checks, the transport itself drops it.
    KResult writeMessage(uint32_t type, const uint8_t* body, uint64_t length);
    KResult writeMessage(uint32_t type, const std::vector<uint8_t>& body) {
        return writeMessage(type, body.data(), body.size());
    }
    // The message's body, encoded, as one message frame.
    KResult writeMessage(uint32_t type, const VLPControlMessage& message);

    KSmartPtr<KOutputStream> outputStream();
    // The writer once multichannel output has started, else null.
    KSmartPtr<VLPMultichannelWriter> writer();
    // The socket's own multichannel destination (a KUDP socket's), found with the output stream.
    KSmartPtr<MMultichannelDest> multichannelDest();
    // The stream of one channel; null before multichannel output has started.
    KSmartPtr<KOutputStream> outputStreamForChannel(uint64_t channel);
    bool networkRateInfo(NetworkRateInfo* info);

    void queueControlPacket(uint8_t type, const uint8_t* payload, uint64_t length);
    void sendAck(int64_t now, uint64_t receivedBytes, int64_t lastDataTime);
    void processAck(const uint8_t* payload, uint64_t length);
    void cancel() override;
    bool isCancelled();

    // Told the code when the own writer's output fails (never once the destination is
    // cancelled), in the order added. A thread-method selector has the call posted to its run
    // loop; any other is performed on the writer's thread, which it must not block.
    typedef KSelectorMethod<KResult> FailureSubscriber;
    void addFailureSubscriber(FailureSubscriber* subscriber);

private:
    void writerFailed(KResult code);

    std::recursive_mutex m_mutex;
    std::mutex m_writeMutex;
    bool m_varintFraming;
    bool m_cancelled;
    KSmartPtr<KOutputStream> m_output;
    KSmartPtr<KOutputStream> m_messageOutput;
    KSmartPtr<VLPMultichannelWriter> m_writer;
    KSmartPtr<MMultichannelDest> m_socketDest;
    KSmartPtr<MNetworkRateInfo> m_socketRate;
    // Apart from the main mutex: the writer reports its failure holding its own lock, which the
    // destination takes under the main mutex.
    std::mutex m_failureMutex;
    bool m_failuresSilenced = false;
    std::vector<KSmartPtr<FailureSubscriber>> m_failureSubscribers;
};
