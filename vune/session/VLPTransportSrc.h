// What a VUNE session receives. Before the switch to transport packets the source reads message
// frames straight from the stream, taking exactly the bytes of each frame (the stream may change
// under it to the decrypting one after the encryption reply); after it, transport packets:
// channel 0 carries the message frames, the other channels go to their handlers, and the control
// packets are acted on here (acknowledgements, the recording's records). The source has no
// thread: its owner calls readOnce in a loop, and every listener and handler runs on that thread.
//
// Recordings are played through the same parser: openPlayback checks the header and the trailer
// and paces every timestamped record by the playback clock.
//
// Lock: one mutex guards every field; it is released for every blocking read and wait and while
// listeners and channel handlers run.
#pragma once

#include "session/VLPWire.h"

#include "MMultichannelSource.h"

#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KInputStream.h"
#include "core/KObject.h"
#include "core/MCancellable.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class VLPTransportDest;

K_CLASS_STATICS(MVLPTransportCallback);

// How a channel's bytes reach its module.
class MVLPTransportCallback : public MObject {
    K_INTERFACE(MVLPTransportCallback, MObject)
public:
    virtual void channelDataReceived(uint64_t channel, const uint8_t* bytes, uint64_t length) = 0;
    virtual void channelEvent() = 0;
};

K_CLASS_STATICS(MVLPChannelCallback);

// How a module learns the server's answer to its channel open, and the channel's end.
class MVLPChannelCallback : public MObject {
    K_INTERFACE(MVLPChannelCallback, MObject)
public:
    virtual void channelOpened(VLPTransportDest* destination, uint64_t channel, KResult result) = 0;
    virtual void channelClosed() = 0;
};

K_CLASS_STATICS(VLPTransportChannelInfo);

class VLPTransportChannelInfo : public KInherits<KObject, VLPTransportChannelInfo_statics::typeNameVal> {
public:
    uint64_t channel = 0;
    // The handler's object keeps the interface alive.
    KSmartPtr<KObject> owner;
    MVLPTransportCallback* handler = nullptr;
    KSmartPtr<KData> name;
};

K_CLASS_STATICS(VLPTransportSrc);

class VLPTransportSrc : public KInheritsImplements1<KObject, MCancellable, VLPTransportSrc_statics::typeNameVal> {
public:
    enum : uint32_t { statePaused = 0, stateRunning = 1, stateCancelled = 3 };

    typedef std::function<void(uint32_t type, const uint8_t* body, uint64_t length)> MessageListener;
    typedef std::function<void(uint8_t type, uint64_t channel, const uint8_t* data, uint64_t length)> Subscriber;

    // The source keeps its own lock rather than sharing its owner's: whoever pauses, resumes or
    // cancels it, or restarts a playback (signal), wakes the reading thread through it, and no
    // caller's lock is ever held while the source waits or calls out.
    explicit VLPTransportSrc(VLPTransportDest* destination);
    ~VLPTransportSrc() override;

    void setInputStream(KInputStream* input);
    KSmartPtr<KInputStream> inputStream();
    void enableVarintFraming();
    void enableTransportPackets();
    bool usesVarintFraming();
    // The next frame read straight from the stream must be of one of these types: one of another
    // type, or one whose header does not decode, ends the read step with `failure` as soon as its
    // header shows it, before its body is waited for. For the server's first answer, and the
    // first frame through a newly switched cipher, where bytes of any other kind mean that the
    // peer is not what it should be.
    void checkNextFrame(std::vector<uint32_t> types, KResult failure);

    // One read step: 0 when something was delivered or nothing came within the timeout,
    // KResultCancelled once stopped, else the read's or the protocol's error.
    KResult readOnce(double timeout);

    void addMessageListener(MessageListener listener);
    // Recorded channel open (129), close (130), reconnect marker (131) and recording end (132).
    void addSubscriber(uint8_t type, Subscriber subscriber);

    void addHandler(uint64_t channel, KObject* owner, MVLPTransportCallback* handler, KData* name);
    void removeHandler(uint64_t channel);
    KSmartPtr<VLPTransportChannelInfo> channelInfoForChannel(uint64_t channel);
    // The next channel number of a module; numbers are never reused.
    uint64_t takeNextChannel();

    void pause();
    void resume();
    bool isPaused();
    bool isStopped();
    bool recordingEnded();
    void cancel() override;
    // Wakes a pacing wait, as the owner does after resuming.
    void signal();

    // Channel-data payload bytes received so far, on every channel.
    uint64_t receivedBytes();

    // ---- Playback of a recording.
    // KResultVLPBadPlaybackFile for a file whose header or trailer does not read.
    KResult openPlayback(KInputStream* input, int32_t version[3], KSmartPtr<KDictionary>* info);
    int64_t playbackTime();
    void setPlaybackSpeed(int64_t numerator, int64_t denominator);

    // ---- The packet parser, open for tests and the fuzz targets: the bytes as if read.
    KResult dispatchTransportPackets(const uint8_t* bytes, uint64_t length);

private:
    typedef std::unique_lock<std::mutex> Lock;

    KResult readMessageFrame(Lock& lock, double timeout);
    // With the mutex held: the checked frame's fault as the check's code, a frame type the check
    // does not allow as that code too, and the check ended once a frame passed it.
    KResult checkedFault(KResult fault);
    KResult checkFrameType(uint32_t type);
    KResult readTransportPackets(Lock& lock, double timeout);
    KResult readSocketChannels(Lock& lock, double timeout);
    KResult appendAndParse(Lock& lock, const uint8_t* bytes, uint64_t length);
    KResult parsePending(Lock& lock);
    KResult handleTransportPacket(Lock& lock, const VLPPacket& packet);
    KResult dispatchMessageFrames(Lock& lock);
    void notifySubscribers(Lock& lock, uint8_t type, uint64_t channel, const uint8_t* data, uint64_t length);
    KResult deliverMessage(Lock& lock, uint32_t type, const uint8_t* body, uint64_t length);
    KResult pace(Lock& lock, int64_t timestamp);
    void waitWhilePaused(Lock& lock);
    double timeUntilNextAck();
    void sendAckIfDue();
    bool stopped() const { return m_state > stateRunning; }
    int64_t playbackTimeLocked();

    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_varintFraming;
    bool m_transportPackets;
    KSmartPtr<KInputStream> m_input;
    // The socket's own channel reader (a KUDP socket's), found with the input stream.
    KSmartPtr<MMultichannelSource> m_multichannelSource;
    KSmartPtr<VLPTransportDest> m_destination;
    std::vector<uint8_t> m_pending;
    std::vector<uint8_t> m_messageBytes;
    // The bytes of a frame header read so far in the direct form.
    std::vector<uint8_t> m_header;
    // checkNextFrame's types and code; no check while the code is 0.
    std::vector<uint32_t> m_checkedTypes;
    KResult m_checkFailure = KResultOK;
    uint64_t m_nextChannel;
    std::vector<KSmartPtr<VLPTransportChannelInfo>> m_handlers;
    bool m_acking;
    int64_t m_ackInterval;
    uint64_t m_receivedBytes;
    int64_t m_lastDataTime;
    int64_t m_lastAckTime;
    uint32_t m_state;
    bool m_playback;
    bool m_recordingEnded;
    bool m_clockStarted;
    int64_t m_baseTimestamp;
    int64_t m_baseTime;
    int64_t m_speedNumerator;
    int64_t m_speedDenominator;
    bool m_frozen;
    int64_t m_frozenValue;
    std::vector<MessageListener> m_listeners;
    std::vector<std::pair<uint8_t, Subscriber>> m_subscribers;
};
