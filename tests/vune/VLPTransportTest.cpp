// The transport over bytes: message frames cut across channel-0 packets, channel data for known
// and unknown channels (and the byte count that includes both), unknown packet types, the cap on
// what a peer may make the source hold, a checked frame judged by its header, a pause that holds
// the packets after it, and the writer's chunks and rate samples.
#include "session/VLPMultichannelWriter.h"
#include "session/VLPTransportDest.h"
#include "session/VLPTransportSrc.h"

#include "core/KMutableData.h"
#include "core/KSelector.h"
#include "core/KThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

K_CLASS_STATICS(RecordingHandler);

class RecordingHandler
    : public KInheritsImplements1<KObject, MVLPTransportCallback, RecordingHandler_statics::typeNameVal> {
public:
    void channelDataReceived(uint64_t channel, const uint8_t* bytes, uint64_t length) override {
        received.emplace_back(channel, std::string(reinterpret_cast<const char*>(bytes), length));
    }
    void channelEvent() override {}
    std::vector<std::pair<uint64_t, std::string>> received;
};

struct SourceFixture : ::testing::Test {
    KSmartPtr<VLPTransportSrc> source = kNew<VLPTransportSrc>(nullptr);
    std::vector<std::pair<uint32_t, std::string>> messages;
    void SetUp() override {
        source->enableVarintFraming();
        source->enableTransportPackets();
        source->addMessageListener([this](uint32_t type, const uint8_t* body, uint64_t length) {
            messages.emplace_back(type, std::string(reinterpret_cast<const char*>(body), length));
        });
    }
    KResult feed(const std::vector<uint8_t>& bytes) {
        return source->dispatchTransportPackets(bytes.data(), bytes.size());
    }
};

TEST_F(SourceFixture, FramesSplitAcrossChannelZeroPacketsArriveWhole) {
    std::vector<uint8_t> frames;
    vlpEncodeFrame(true, 41, reinterpret_cast<const uint8_t*>("first"), 5, &frames);
    vlpEncodeFrame(true, 43, reinterpret_cast<const uint8_t*>("second"), 6, &frames);
    // Packets of three bytes each: every frame spans packets, one packet holds parts of both.
    for (size_t at = 0; at < frames.size(); at += 3) {
        const size_t n = std::min<size_t>(3, frames.size() - at);
        std::vector<uint8_t> packet;
        vlpEncodePacket(VLPC_ChannelData, 0, 0, frames.data() + at, n, &packet);
        EXPECT_EQ(feed(packet), KResultOK);
    }
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], std::make_pair(41u, std::string("first")));
    EXPECT_EQ(messages[1], std::make_pair(43u, std::string("second")));
}

TEST_F(SourceFixture, ChannelDataReachesItsHandlerAndUnknownChannelsAreCountedAndDropped) {
    KSmartPtr<RecordingHandler> handler = kNew<RecordingHandler>();
    const uint64_t channel = source->takeNextChannel();
    EXPECT_EQ(channel, 1u);
    EXPECT_EQ(source->takeNextChannel(), 2u);
    source->addHandler(channel, handler.get(), handler.get(), nullptr);
    std::vector<uint8_t> wire;
    vlpEncodePacket(VLPC_ChannelData, channel, 0, reinterpret_cast<const uint8_t*>("abc"), 3, &wire);
    vlpEncodePacket(VLPC_ChannelData, 7, 0, reinterpret_cast<const uint8_t*>("zz"), 2, &wire);
    // An unknown type is skipped and the packet after it still arrives.
    vlpEncodePacket(200, 0, 0, reinterpret_cast<const uint8_t*>("?"), 1, &wire);
    vlpEncodePacket(VLPC_ChannelData, channel, 0, reinterpret_cast<const uint8_t*>("d"), 1, &wire);
    EXPECT_EQ(feed(wire), KResultOK);
    ASSERT_EQ(handler->received.size(), 2u);
    EXPECT_EQ(handler->received[0].second, "abc");
    EXPECT_EQ(handler->received[1].second, "d");
    EXPECT_EQ(source->receivedBytes(), 6u);
    source->removeHandler(channel);
    source->removeHandler(99);
    EXPECT_EQ(feed(wire), KResultOK);
    EXPECT_EQ(handler->received.size(), 2u);
}

TEST_F(SourceFixture, APeerCannotMakeTheSourceHoldMoreThanTheCap) {
    // A packet that announces 32 MiB ends the stream at once, before anything is allocated.
    EXPECT_EQ(feed({0x00, 0x00, 0x80, 0x80, 0x80, 0x40}), KResultVLPFrameTooLarge);
    // A frame that announces 32 MiB inside channel-0 packets ends it too.
    KSmartPtr<VLPTransportSrc> other = kNew<VLPTransportSrc>(nullptr);
    other->enableVarintFraming();
    other->enableTransportPackets();
    std::vector<uint8_t> packet;
    const uint8_t header[] = {0x80, 0x80, 0x80, 0x40};
    vlpEncodePacket(VLPC_ChannelData, 0, 0, header, sizeof header, &packet);
    EXPECT_EQ(other->dispatchTransportPackets(packet.data(), packet.size()), KResultVLPFrameTooLarge);
}

TEST_F(SourceFixture, AWholePacketTooShortForItsTypeIsSkippedAndTheStreamGoesOn) {
    KSmartPtr<RecordingHandler> handler = kNew<RecordingHandler>();
    const uint64_t channel = source->takeNextChannel();
    source->addHandler(channel, handler.get(), handler.get(), nullptr);
    struct Case {
        const char* name;
        uint8_t type;
        std::vector<uint8_t> payload;
    };
    const Case cases[] = {
        {"an empty flag and text", VLPC_FlagAndText, {}},
        {"a text running past its packet", VLPC_FlagAndText, {0x01, 0x08, 'a'}},
        {"two flags without the second", VLPC_TwoFlagsAndValue, {0x01}},
        {"an ack request without its interval", VLPC_AckRequest, {}},
        {"a recorded open whose name runs past it", VLPC_RecordedChannelOpen, {0x02, 0x10, 'x'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handler->received.clear();
        std::vector<uint8_t> wire;
        vlpEncodePacket(c.type, 0, 0, c.payload.data(), c.payload.size(), &wire);
        vlpEncodePacket(VLPC_ChannelData, channel, 0, reinterpret_cast<const uint8_t*>("ok"), 2, &wire);
        EXPECT_EQ(feed(wire), KResultOK);
        ASSERT_EQ(handler->received.size(), 1u);
        EXPECT_EQ(handler->received[0].second, "ok");
    }
    // A packet still arriving is kept, as before, and delivered once it is whole.
    handler->received.clear();
    std::vector<uint8_t> wire;
    vlpEncodePacket(VLPC_ChannelData, channel, 0, reinterpret_cast<const uint8_t*>("late"), 4, &wire);
    EXPECT_EQ(feed({wire.begin(), wire.end() - 2}), KResultInsufficientData);
    EXPECT_TRUE(handler->received.empty());
    EXPECT_EQ(feed({wire.end() - 2, wire.end()}), KResultOK);
    ASSERT_EQ(handler->received.size(), 1u);
    EXPECT_EQ(handler->received[0].second, "late");
}

// A relay's rate packet replaces the figures of a destination set up for them; a destination over
// a plain stream keeps its own and the packet changes nothing.
TEST(VLPTransportSrc, ARelaysRatePacketGoesToADestinationThatKeepsProxyRates) {
    VLPWriter figures;
    figures.varint(2500);
    figures.varint(64000);
    figures.varint(300);
    std::vector<uint8_t> packet;
    vlpEncodePacket(VLPC_ProxyRateInfo, 0, 0, figures.bytes.data(), figures.bytes.size(), &packet);
    for (const bool proxy : {true, false}) {
        SCOPED_TRACE(proxy ? "proxy rates" : "a plain stream");
        KSmartPtr<KMutableData> written = KMutableData::mutableData();
        KSmartPtr<VLPTransportDest> destination = kNew<VLPTransportDest>();
        destination->setOutputStream(KOutputStream::outputStreamToData(written.get()).get(), proxy);
        KSmartPtr<VLPTransportSrc> source = kNew<VLPTransportSrc>(destination.get());
        source->enableVarintFraming();
        source->enableTransportPackets();
        NetworkRateInfo info;
        EXPECT_EQ(destination->networkRateInfo(&info), proxy);
        EXPECT_EQ(info.rttMicroseconds, 0);
        const int64_t before = monotonicTimeMicroseconds();
        EXPECT_EQ(source->dispatchTransportPackets(packet.data(), packet.size()), KResultOK);
        info = NetworkRateInfo{};
        EXPECT_EQ(destination->networkRateInfo(&info), proxy);
        EXPECT_EQ(info.rttMicroseconds, proxy ? 2500 : 0);
        EXPECT_EQ(info.bytesPerSecond, proxy ? 64000 : 0);
        EXPECT_EQ(info.bufferedBytes, proxy ? 300 : 0);
        EXPECT_TRUE(!proxy || info.timeMicroseconds >= before);
    }
}

TEST_F(SourceFixture, PauseAndResumeFollowTheirStates) {
    source->pause();
    EXPECT_TRUE(source->isPaused());
    source->pause();
    EXPECT_TRUE(source->isPaused());
    source->resume();
    EXPECT_FALSE(source->isPaused());
    source->cancel();
    EXPECT_TRUE(source->isStopped());
    EXPECT_EQ(source->readOnce(0.01), KResultCancelled);
}

// A handler that pauses the source on its first packet and notes, for every packet, whether the
// source was paused when it came.
K_CLASS_STATICS(PausingHandler);
class PausingHandler
    : public KInheritsImplements1<KObject, MVLPTransportCallback, PausingHandler_statics::typeNameVal> {
public:
    explicit PausingHandler(VLPTransportSrc* source) : m_source(source) {}
    void channelDataReceived(uint64_t, const uint8_t*, uint64_t) override {
        const bool paused = m_source->isPaused();
        std::lock_guard<std::mutex> lock(m_lock);
        pausedAtCall.push_back(paused);
        if (pausedAtCall.size() == 1)
            m_source->pause();
        m_changed.notify_all();
    }
    void channelEvent() override {}
    // Until a second packet came, or for a bound long enough that a source which goes on while
    // paused has delivered it.
    void waitForSecondPacket() {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait_for(lock, std::chrono::milliseconds(500), [&] { return pausedAtCall.size() >= 2; });
    }
    std::vector<bool> calls() {
        std::lock_guard<std::mutex> lock(m_lock);
        return pausedAtCall;
    }

private:
    VLPTransportSrc* m_source;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<bool> pausedAtCall;
};

TEST(VLPTransportSrc, APausedSourceHoldsThePacketsAfterThePauseUntilResumedOrCancelled) {
    for (const bool resume : {true, false}) {
        SCOPED_TRACE(resume ? "resumed" : "cancelled");
        KSmartPtr<VLPTransportSrc> src = kNew<VLPTransportSrc>(nullptr);
        src->enableTransportPackets();
        KSmartPtr<PausingHandler> handler = kNew<PausingHandler>(src.get());
        const uint64_t channel = src->takeNextChannel();
        src->addHandler(channel, handler.get(), handler.get(), nullptr);
        // Two packets of a live session read in one step; the first one pauses the session.
        std::vector<uint8_t> wire;
        vlpEncodePacket(VLPC_ChannelData, channel, 0, reinterpret_cast<const uint8_t*>("a"), 1, &wire);
        vlpEncodePacket(VLPC_ChannelData, channel, 0, reinterpret_cast<const uint8_t*>("b"), 1, &wire);
        std::thread viewer([&] {
            handler->waitForSecondPacket();
            if (resume)
                src->resume();
            else
                src->cancel();
        });
        const KResult result = src->dispatchTransportPackets(wire.data(), wire.size());
        viewer.join();
        EXPECT_EQ(result, resume ? KResultOK : KResultCancelled);
        // The second packet comes only once resumed, never while paused, and not after a cancel.
        EXPECT_EQ(handler->calls(), resume ? std::vector<bool>({false, false}) : std::vector<bool>({false}));
    }
}

// Collects what the writer puts on the wire.
K_CLASS_STATICS(CollectingStream);
class CollectingStream : public KInherits<KOutputStream, CollectingStream_statics::typeNameVal> {
public:
    KResult write(const void* bytes, uint64_t length) override {
        std::lock_guard<std::mutex> lock(m_lock);
        const uint8_t* p = static_cast<const uint8_t*>(bytes);
        writes.emplace_back(p, p + length);
        return KResultOK;
    }
    std::vector<std::vector<uint8_t>> snapshot() {
        std::lock_guard<std::mutex> lock(m_lock);
        return writes;
    }

private:
    std::mutex m_lock;
    std::vector<std::vector<uint8_t>> writes;
};

TEST(VLPMultichannelWriter, ChannelBytesGoOutInChunksOfAtMost65536) {
    KSmartPtr<CollectingStream> out = kNew<CollectingStream>();
    KSmartPtr<VLPMultichannelWriter> writer = kNew<VLPMultichannelWriter>(out.get());
    KSmartPtr<VLPMultichannelDest> channel = writer->channelStream(3);
    EXPECT_EQ(writer->outputStreamForChannel(3).get(), static_cast<KOutputStream*>(channel.get()));
    std::vector<uint8_t> data(200000, 0x5A);
    ASSERT_EQ(channel->write(data.data(), data.size()), KResultOK);
    EXPECT_EQ(channel->waitForSpace(131072, 10000), KResultInProgress);
    writer->startThread();
    std::vector<uint64_t> sizes;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (sizes.size() < 4 && std::chrono::steady_clock::now() < deadline) {
        sizes.clear();
        for (const std::vector<uint8_t>& w : out->snapshot()) {
            VLPPacket packet{};
            if (vlpDecodePacket(w.data(), w.size(), &packet) == KResultOK && packet.channel == 3)
                sizes.push_back(packet.length);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(sizes, (std::vector<uint64_t>{65536, 65536, 65536, 3392}));
    writer->cancel();
    EXPECT_EQ(channel->write("x", 1), KResultCancelled);
}

// A channel module keeps its stream after the session let go of the writer (its thread may hold
// the last reference): writes from other threads while and after the writer goes touch it no
// more (the address and thread checkers saw a wake of a freed writer before).
TEST(VLPMultichannelWriter, AStreamOutlivingItsWriterNoLongerWakesIt) {
    KSmartPtr<CollectingStream> out = kNew<CollectingStream>();
    KSmartPtr<VLPMultichannelWriter> writer = kNew<VLPMultichannelWriter>(out.get());
    KSmartPtr<VLPMultichannelDest> channel = writer->channelStream(4);
    std::atomic<bool> writing{true};
    std::atomic<uint64_t> written{0};
    std::thread writes([&] {
        while (writing) {
            channel->write("y", 1);
            ++written;
        }
    });
    // Writes go on before, while and after the writer goes.
    const auto writtenPast = [&](uint64_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (written < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        return written >= count;
    };
    EXPECT_TRUE(writtenPast(1000));
    writer = nullptr;
    EXPECT_TRUE(writtenPast(written + 1000));
    writing = false;
    writes.join();
    EXPECT_EQ(channel->write("z", 1), KResultOK);
    EXPECT_GT(channel->bufferedLength(), 0u);
}

// An output whose every write fails, as a stream whose peer went away.
K_CLASS_STATICS(RefusingStream);
class RefusingStream : public KInherits<KOutputStream, RefusingStream_statics::typeNameVal> {
public:
    KResult write(const void*, uint64_t) override { return KResultBrokenPipe; }
};

K_CLASS_STATICS(FailureWatch);
class FailureWatch : public KInherits<KObject, FailureWatch_statics::typeNameVal> {
public:
    void failed(KResult code) {
        last = code;
        ++calls;
    }
    std::atomic<int> calls{0};
    std::atomic<KResult> last{KResultOK};
};

// The destination's own writer reports a failed write to the destination's subscribers, each
// with the write's code; once the destination is cancelled nothing more is reported.
TEST(VLPTransportDest, AFailedWriteOfItsWriterReachesTheFailureSubscribers) {
    KSmartPtr<RefusingStream> out = kNew<RefusingStream>();
    KSmartPtr<VLPTransportDest> destination = kNew<VLPTransportDest>();
    KSmartPtr<FailureWatch> first = kNew<FailureWatch>();
    KSmartPtr<FailureWatch> second = kNew<FailureWatch>();
    destination->addFailureSubscriber(kSelector(first.get(), &FailureWatch::failed).get());
    destination->addFailureSubscriber(kSelector(second.get(), &FailureWatch::failed).get());
    destination->setOutputStream(out.get());
    destination->enableVarintFraming();
    destination->startMultichannel();
    ASSERT_TRUE(destination->writer());
    destination->writeMessage(VLPMessageClientInfo, std::vector<uint8_t>{1, 2, 3});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((first->calls == 0 || second->calls == 0) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(second->calls, 1);
    EXPECT_EQ(first->last, KResultBrokenPipe);
    EXPECT_EQ(second->last, KResultBrokenPipe);
    destination->cancel();
    EXPECT_EQ(first->calls, 1);
}

// Over a stream whose socket carries no channels the destination has no multichannel
// destination until transport packets start; then it is the own writer, whose channel 0 is
// where the message frames go.
TEST(VLPTransportDest, TheOwnWriterIsTheMultichannelDestinationOnceStarted) {
    KSmartPtr<RefusingStream> out = kNew<RefusingStream>();
    KSmartPtr<VLPTransportDest> destination = kNew<VLPTransportDest>();
    destination->setOutputStream(out.get());
    EXPECT_FALSE(destination->multichannelDest());
    destination->startMultichannel();
    KSmartPtr<VLPMultichannelWriter> writer = destination->writer();
    ASSERT_TRUE(writer);
    KSmartPtr<MMultichannelDest> channels = destination->multichannelDest();
    ASSERT_TRUE(channels);
    EXPECT_EQ(static_cast<MMultichannelDest*>(writer.get()), channels.get());
    EXPECT_EQ(channels->outputStreamForChannel(0).get(), destination->outputStream().get());
    destination->cancel();
}

TEST(VLPMultichannelWriter, RateSamplesNeedAnIntervalAndSmoothAfterTheFirst) {
    KSmartPtr<CollectingStream> out = kNew<CollectingStream>();
    KSmartPtr<VLPMultichannelWriter> writer = kNew<VLPMultichannelWriter>(out.get());
    writer->processAck(1000, 1000000, 1000010);  // the reference only
    EXPECT_EQ(writer->networkRateInfo().bytesPerSecond, 0);
    // Bytes acknowledged with the same last-data time: no interval, no sample (no division by 0).
    writer->processAck(5000, 1000000, 1000020);
    EXPECT_EQ(writer->networkRateInfo().bytesPerSecond, 0);
    writer->processAck(105000, 2000000, 2000010);  // 100000 bytes in one second
    EXPECT_EQ(writer->networkRateInfo().bytesPerSecond, 100000);
    writer->processAck(305000, 3000000, 3000010);  // 200000 a second, weighted 1 to 9
    EXPECT_EQ(writer->networkRateInfo().bytesPerSecond, 110000);
    // A wrap of the 32-bit count still counts the bytes between.
    writer->processAck(10, 4000000, 4000010);
    EXPECT_GT(writer->networkRateInfo().bytesPerSecond, 110000);
}

}  // namespace

namespace {

K_CLASS_STATICS(HeldInput);

// A peer's bytes, then nothing more while the connection is held: reads find no data and waits run
// out of time.
class HeldInput : public KInherits<KInputStream, HeldInput_statics::typeNameVal> {
public:
    explicit HeldInput(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    KResult waitForData(double timeout) override {
        if (m_at < m_bytes.size())
            return KResultOK;
        std::this_thread::sleep_for(std::chrono::milliseconds(int64_t(timeout * 1000)));
        return KResultTimeout;
    }
    KResult read(void* buffer, uint64_t capacity, uint64_t* length) override {
        const uint64_t n = std::min<uint64_t>(capacity, m_bytes.size() - m_at);
        std::copy(m_bytes.begin() + int64_t(m_at), m_bytes.begin() + int64_t(m_at + n), static_cast<uint8_t*>(buffer));
        m_at += n;
        *length = n;
        return n > 0 ? KResultOK : KResultNoData;
    }

private:
    std::vector<uint8_t> m_bytes;
    uint64_t m_at = 0;
};

}  // namespace

// A checked frame is judged by its header: one of another type, or one that does not frame, fails
// the read step with the check's code at once, without waiting for a body the peer never sends;
// a frame of an allowed type is delivered and ends the check.
TEST(VLPTransportSrc, ACheckedFrameIsJudgedByItsHeaderBeforeItsBody) {
    const std::vector<uint32_t> hello = {VLPMessageServerHello, VLPMessagePing, VLPMessageServerError};
    struct Case {
        const char* name;
        bool varint;
        bool checked;
        std::vector<uint8_t> wire;
        KResult expected;
        std::vector<uint32_t> delivered;
    } cases[] = {
        // Type 0x4242 announcing 65535 bytes, none of which come.
        {"another type, legacy", false, true, {0x42, 0x42, 0xFF, 0xFF}, KResultVLPNotVUNEServer, {}},
        // L = 1000, type 7, and 999 bytes that never come.
        {"another type, varint", true, true, {0xD0, 0x0F, 0x0E}, KResultVLPNotVUNEServer, {}},
        {"a negative length, checked", true, true, {0x05}, KResultVLPNotVUNEServer, {}},
        {"a negative length", true, false, {0x05}, KResultVLPNegativeLength, {}},
        {"an empty frame, checked", true, true, {0x00}, KResultVLPNotVUNEServer, {}},
        // A type varint that goes on past its frame of one byte.
        {"a type past its frame, checked", true, true, {0x02, 0x80}, KResultVLPNotVUNEServer, {}},
        // A ping (L = 1, type 62), then a frame of type 7 that the ended check lets through.
        {"an allowed type, then any", true, true, {0x02, 0x7C, 0x02, 0x0E}, KResultOK, {62, 7}},
        {"a hello, legacy", false, true, {0x01, 0x00, 0x01, 0x00, 0x2A}, KResultOK, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<VLPTransportSrc> source = kNew<VLPTransportSrc>(nullptr);
        if (c.varint)
            source->enableVarintFraming();
        std::vector<uint32_t> types;
        source->addMessageListener([&](uint32_t type, const uint8_t*, uint64_t) { types.push_back(type); });
        KSmartPtr<HeldInput> input = kNew<HeldInput>(c.wire);
        source->setInputStream(input.get());
        if (c.checked)
            source->checkNextFrame(hello, KResultVLPNotVUNEServer);
        const auto start = std::chrono::steady_clock::now();
        KResult result = KResultOK;
        const size_t steps = c.expected < 0 ? 1 : c.delivered.size();
        for (size_t step = 0; step < steps && result >= 0; ++step)
            result = source->readOnce(8.0);
        EXPECT_EQ(result, c.expected);
        if (c.expected < 0) {
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4)) << "the body was waited for";
        }
        EXPECT_EQ(types, c.delivered);
        source->cancel();
    }
}
