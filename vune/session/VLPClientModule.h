// The base of every channel module of a VUNE session (sound, video, input, clipboard, files): it
// takes a channel number from the transport source, announces the channel to the server
// (message 50), receives the channel's bytes and cuts them into messages (zv length, then the
// message), sends messages on the channel stream once the server has confirmed the channel, and
// closes it (message 52). A module adds the decoding of its messages (handleMessage) and its
// answer to the channel's opening (MVLPChannelCallback).
//
// Lock: one recursive mutex per module; it is never held while writing to the channel stream,
// and each message goes out in one write, so messages of different threads never interleave.
#pragma once

#include "session/VLPTransportDest.h"
#include "session/VLPTransportSrc.h"

#include "core/KData.h"
#include "core/KOutputStream.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

K_CLASS_STATICS(VLPClientModule);

class VLPClientModule : public KInheritsImplementsN<KObject, VLPClientModule_statics::typeNameVal,
                                                    MVLPTransportCallback, MVLPChannelCallback> {
public:
    typedef std::function<void(VLPClientModule* module, KResult code, const char* text)> ErrorSubscriber;

    VLPClientModule();
    ~VLPClientModule() override;

    // `destination` is null for a recorded channel: nothing is announced. A played channel keeps
    // the number it had in the recording (`recordedChannel`); a live one takes the next number.
    KResult startWithTransport(VLPTransportSrc* source, VLPTransportDest* destination, KData* name, int64_t* channelOut,
                               int64_t recordedChannel = -1);
    KResult stopChannel(int64_t channel);
    // One message on the channel stream; nothing before the channel has opened or after it stopped.
    void sendMessageData(const uint8_t* bytes, uint64_t length);
    int64_t channel();
    void addErrorSubscriber(ErrorSubscriber subscriber);

    // MVLPTransportCallback
    void channelDataReceived(uint64_t channel, const uint8_t* bytes, uint64_t length) override;
    void channelEvent() override {}

    // MVLPChannelCallback: the base keeps the channel stream on success and reports a failure.
    void channelOpened(VLPTransportDest* destination, uint64_t channel, KResult result) override;
    void channelClosed() override;

    // One message of the module's channel; a negative result is a decoding failure.
    virtual KResult handleMessage(const uint8_t* bytes, uint64_t length) = 0;

protected:
    void reportError(KResult code, const char* text);

    std::recursive_mutex m_moduleMutex;
    KSmartPtr<VLPTransportSrc> m_source;
    KSmartPtr<VLPTransportDest> m_destination;
    KSmartPtr<KOutputStream> m_channelStream;
    int64_t m_channel;

private:
    std::vector<uint8_t> m_pending;
    std::vector<ErrorSubscriber> m_errorSubscribers;
};
