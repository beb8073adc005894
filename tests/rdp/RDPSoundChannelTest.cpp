// The sound output channel over a real channel manager, with an output that records what it is
// given: formats, training, waves and their confirms, close, volume, and PDUs cut short.
#include "RDPSoundChannel.h"
#include "ChannelTestSupport.h"

#include "media/KMediaSample.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace channeltest;

namespace {

constexpr uint32_t kWhole = kRDPChannelFlagFirst | kRDPChannelFlagLast;

K_CLASS_STATICS(RecordingAudioOut);

// An output that plays nothing: it answers like the ALSA one (16-bit PCM, 1 or 2 channels,
// 22050, 44100 or 48000 Hz) and records every call.
class RecordingAudioOut : public KInherits<KAudioOut, RecordingAudioOut_statics::typeNameVal> {
public:
    KSmartPtr<KArray> supportedTypes() override {
        KSmartPtr<KMutableArray> types = KMutableArray::array();
        for (int32_t rate : {22050, 44100, 48000})
            for (int32_t channels : {1, 2})
                types->addObject(KMediaType::pcmTypeWithChannels(channels, rate, 16));
        return types;
    }
    KResult setStartThreshold(double seconds) override {
        std::lock_guard<std::mutex> lock(mutex);
        threshold = seconds;
        return KResultOK;
    }
    double bufferedTime() override {
        std::lock_guard<std::mutex> lock(mutex);
        return buffered;
    }
    int32_t status() override { return 0; }
    KResult setState(int32_t state) override {
        std::lock_guard<std::mutex> lock(mutex);
        states.push_back(state);
        return KResultOK;
    }
    KResult setVolume(float value) override {
        std::lock_guard<std::mutex> lock(mutex);
        volumes.push_back(value);
        return KResultOK;
    }
    KResult setInputType(KMediaType* type) override {
        std::lock_guard<std::mutex> lock(mutex);
        inputTypes.push_back(type);
        return KResultOK;
    }
    KResult pushSample(KMediaSample* sample) override {
        std::lock_guard<std::mutex> lock(mutex);
        KMediaSampleBuffer* buffer = sample->buffer();
        samples.emplace_back(static_cast<const char*>(buffer->bytes()), size_t(buffer->length()));
        timestamps.push_back(sample->timestamp());
        return KResultOK;
    }

    std::mutex mutex;
    double buffered = 0;
    double threshold = -1;
    std::vector<int32_t> states;
    std::vector<float> volumes;
    std::vector<KSmartPtr<KMediaType>> inputTypes;
    std::vector<std::string> samples;
    std::vector<double> timestamps;
};

void u8(std::string& s, uint8_t v) { s.push_back(char(v)); }
void u16(std::string& s, uint16_t v) {
    u8(s, uint8_t(v));
    u8(s, uint8_t(v >> 8));
}
void u32(std::string& s, uint32_t v) {
    u16(s, uint16_t(v));
    u16(s, uint16_t(v >> 16));
}
uint16_t le16(const std::string& s, size_t at) { return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8); }

std::string pdu(uint8_t msgType, const std::string& body, int bodySize = -1) {
    std::string s;
    u8(s, msgType);
    u8(s, 0);
    u16(s, uint16_t(bodySize < 0 ? body.size() : size_t(bodySize)));
    return s + body;
}

std::string format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& extra = "") {
    std::string s;
    const uint16_t align = uint16_t(channels * bits / 8);
    u16(s, tag);
    u16(s, channels);
    u32(s, rate);
    u32(s, rate * align);
    u16(s, align);
    u16(s, bits);
    u16(s, uint16_t(extra.size()));
    return s + extra;
}

std::string serverFormats(const std::vector<std::string>& formats, uint16_t version, uint8_t lastBlock = 0) {
    std::string body;
    u32(body, 0);
    u32(body, 0);
    u32(body, 0);
    u16(body, 0);
    u16(body, uint16_t(formats.size()));
    u8(body, lastBlock);
    u16(body, version);
    u8(body, 0);
    for (const std::string& f : formats)
        body += f;
    return pdu(0x07, body);
}

std::string waveInfo(uint16_t timeStamp, uint16_t formatNo, uint8_t blockNo, const std::string& first4,
                     uint16_t waveLength) {
    std::string body;
    u16(body, timeStamp);
    u16(body, formatNo);
    u8(body, blockNo);
    body += std::string(3, '\0');
    body += first4;
    return pdu(0x02, body, 8 + waveLength);
}

std::string training(uint16_t timeStamp, uint16_t packSize) {
    std::string body;
    u16(body, timeStamp);
    u16(body, packSize);
    return pdu(0x06, body);
}

const std::string kStereo44 = format(1, 2, 44100, 16);

class SoundChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        output = kNew<RecordingAudioOut>();
        plugin = kNew<rdpsndPlugin>(uint16_t(2), output.get());
        fixture.manager->loadPlugin(plugin.get(), fixture.instance->settings());
        fixture.connect();
    }

    void send(const std::string& bytes) { fixture.chunk("rdpsnd", bytes, kWhole, bytes.size()); }

    // What the channel sent, waiting (bounded) until at least `count` messages went out.
    std::vector<std::string> sentMessages(size_t count, double seconds = 30.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        std::vector<std::string> out;
        for (;;) {
            fixture.manager->check(fixture.instance.get());
            out.clear();
            for (const SentMessage& m : fixture.sent())
                if (m.channelId == fixture.channelId("rdpsnd"))
                    out.push_back(m.bytes);
            if (out.size() >= count || std::chrono::steady_clock::now() > end)
                return out;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Lets the worker finish what it was given: a training round trip comes back after it.
    void settle() {
        const size_t before = sentMessages(0, 0).size();
        send(training(0x7777, 0));
        sentMessages(before + 1);
    }
    size_t sampleCount() {
        std::lock_guard<std::mutex> lock(output->mutex);
        return output->samples.size();
    }

    void negotiateStereo44() {
        send(serverFormats({kStereo44}, 6));
        ASSERT_EQ(sentMessages(2).size(), 2u);
    }

    LogCapture log;
    ManagerFixture fixture;
    KSmartPtr<RecordingAudioOut> output;
    KSmartPtr<rdpsndPlugin> plugin;
};

TEST_F(SoundChannelTest, AcceptsOnlyWhatTheOutputPlaysAndRepliesWithVersion6) {
    const std::string mono8 = format(1, 1, 8000, 8);
    const std::string adpcm = format(2, 2, 22050, 4, std::string("\x01\x02", 2));
    send(serverFormats({kStereo44, mono8, adpcm}, 6, 9));
    const std::vector<std::string> sent = sentMessages(2);
    ASSERT_EQ(sent.size(), 2u);
    const std::string& reply = sent[0];
    ASSERT_EQ(reply.size(), 4u + 20u + kStereo44.size());
    EXPECT_EQ(uint8_t(reply[0]), 0x07);
    EXPECT_EQ(le16(reply, 2), reply.size() - 4);
    EXPECT_EQ(uint8_t(reply[4]), 0x01);                                 // TSSNDCAPS_ALIVE
    EXPECT_EQ(le16(reply, 4 + 14), 1u);                                 // wNumberOfFormats
    EXPECT_EQ(le16(reply, 4 + 17), 6u);                                 // wVersion
    EXPECT_EQ(reply.substr(24), kStereo44);                             // the format as the server sent it
    EXPECT_EQ(sent[1], pdu(0x0C, std::string("\x02\x00\x00\x00", 4)));  // quality mode 2
}

TEST_F(SoundChannelTest, QualityModeOnlyForServersAboveVersion5) {
    send(serverFormats({kStereo44}, 5));
    settle();
    const std::vector<std::string> sent = sentMessages(2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(uint8_t(sent[0][0]), 0x07);
    EXPECT_EQ(uint8_t(sent[1][0]), 0x06);  // the training answer, no quality mode between
}

TEST_F(SoundChannelTest, NoFormatsGetsNoReply) {
    send(serverFormats({}, 6));
    settle();
    EXPECT_EQ(sentMessages(1).size(), 1u);
    EXPECT_EQ(log.count("rdpsnd: wNumberOfFormats is 0"), 1);
}

// The answer is queued on the plugin's worker; the session loop is woken to send it.
TEST_F(SoundChannelTest, QueuedAnswersWakeTheSessionLoop) {
    std::atomic<int> wakes{0};
    fixture.manager->setWakeup([&] { ++wakes; });
    send(training(0x0102, 0));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (wakes.load() == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(wakes.load(), 1);
    EXPECT_EQ(sentMessages(1).size(), 1u);
    fixture.manager->setWakeup(nullptr);
}

TEST_F(SoundChannelTest, TrainingIsEchoed) {
    send(training(0x1234, 0));
    const std::vector<std::string> sent = sentMessages(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], training(0x1234, 0));
}

TEST_F(SoundChannelTest, WaveIsPlayedWithItsFirstBytesAndConfirmed) {
    negotiateStereo44();
    std::string wave(1024, '\0');
    for (size_t i = 0; i < wave.size(); i++)
        wave[i] = char(i * 7);
    send(waveInfo(500, 0, 3, wave.substr(0, 4), 1024));
    std::string onWire = wave;
    onWire.replace(0, 4, "PADS");  // the wire's first four bytes are padding
    send(onWire);
    const std::vector<std::string> sent = sentMessages(3);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(uint8_t(sent[2][0]), 0x05);
    EXPECT_EQ(le16(sent[2], 2), 4u);
    EXPECT_NEAR(le16(sent[2], 4), 500, 50);  // wTimeStamp + elapsed + latency (0 here)
    EXPECT_EQ(uint8_t(sent[2][6]), 3);
    std::lock_guard<std::mutex> lock(output->mutex);
    ASSERT_EQ(output->samples.size(), 1u);
    EXPECT_EQ(output->samples[0], wave);
    EXPECT_DOUBLE_EQ(output->timestamps[0], 0.5);
    ASSERT_EQ(output->inputTypes.size(), 1u);
    EXPECT_TRUE(output->inputTypes[0]->isEqualToMediaType(KMediaType::pcmTypeWithChannels(2, 44100, 16).get()));
    ASSERT_FALSE(output->states.empty());
    EXPECT_EQ(output->states.back(), kKAudioStateRunning);
}

TEST_F(SoundChannelTest, ConfirmWaitsForWhatTheOutputHolds) {
    {
        std::lock_guard<std::mutex> lock(output->mutex);
        output->buffered = 0.2;
    }
    negotiateStereo44();
    const auto sentAt = std::chrono::steady_clock::now();
    send(waveInfo(1000, 0, 1, "abcd", 64));
    send(std::string(64, 'x'));
    const std::vector<std::string> sent = sentMessages(3);
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - sentAt).count();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_GE(waited, 0.18);
    EXPECT_NEAR(le16(sent[2], 4), 1200, 50);
}

TEST_F(SoundChannelTest, WaveOfAnotherSizeIsDroppedUnconfirmed) {
    negotiateStereo44();
    send(waveInfo(0, 0, 1, "abcd", 1024));
    send(std::string(1000, 'x'));
    settle();
    const std::vector<std::string> sent = sentMessages(3);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(uint8_t(sent[2][0]), 0x06);  // the training answer, no confirm before it
    EXPECT_EQ(sampleCount(), 0u);
    EXPECT_EQ(log.count("rdpsnd: size error"), 1);
}

TEST_F(SoundChannelTest, FormatNumberBeyondTheAcceptedOnesIsNotPlayed) {
    negotiateStereo44();
    send(waveInfo(0, 1, 1, "abcd", 8));
    send(std::string(8, 'x'));
    settle();
    EXPECT_EQ(sampleCount(), 0u);
    EXPECT_EQ(sentMessages(3).size(), 3u);  // formats, quality, training: no confirm
    // The next good block plays: the stream stayed in step.
    send(waveInfo(0, 0, 2, "abcd", 8));
    send(std::string(8, 'y'));
    EXPECT_EQ(sentMessages(4).size(), 4u);
    EXPECT_EQ(sampleCount(), 1u);
}

TEST_F(SoundChannelTest, ShortPDUsAreDroppedWithALogLine) {
    negotiateStereo44();
    const struct {
        std::string bytes;
        const char* line;
    } cases[] = {
        {std::string("\x02\x00", 2), "rdpsnd: short PDU (2 bytes) dropped"},
        {pdu(0x06, std::string("\x34", 1)), "rdpsnd: short training PDU dropped"},
        {pdu(0x03, std::string("\xFF\xFF", 2)), "rdpsnd: short volume PDU dropped"},
        {pdu(0x07, std::string(10, '\0')), "rdpsnd: short formats PDU (10 bytes) dropped"},
        {pdu(0x02, std::string(6, '\0'), 1032), "rdpsnd: short wave info PDU (BodySize 1032, 6 bytes) dropped"},
        {waveInfo(0, 0, 1, "abcd", 2).substr(0, 16), "rdpsnd: short wave info PDU (BodySize 10, 12 bytes) dropped"},
    };
    for (const auto& c : cases) {
        send(c.bytes);
        settle();
        EXPECT_EQ(log.count(c.line), 1) << c.line;
    }
    // A formats PDU that ends inside its second format keeps the first.
    send(serverFormats({kStereo44, kStereo44}, 6).substr(0, 24 + 18 + 5));
    settle();
    const std::vector<std::string> sent = sentMessages(2 + 6 + 3);
    ASSERT_GE(sent.size(), 2u + 6u + 1u);
    EXPECT_EQ(le16(sent[2 + 6], 4 + 14), 1u);
    EXPECT_EQ(sampleCount(), 0u);
}

TEST_F(SoundChannelTest, VolumeIsPerChannelFractionOfFullScale) {
    const struct {
        uint32_t dwVolume;
        float left, right;
    } cases[] = {
        {0x00000000, 0.0f, 0.0f}, {0xFFFFFFFF, 1.0f, 1.0f},         {0x0000FFFF, 1.0f, 0.0f},
        {0xFFFF0000, 0.0f, 1.0f}, {0x80008000, 0.50001f, 0.50001f}, {0x40000000, 0.0f, 0.25f},
    };
    for (const auto& c : cases) {
        float left = -1, right = -1;
        RDPSoundChannel::volumeOfChannels(c.dwVolume, &left, &right);
        EXPECT_NEAR(left, c.left, 1e-4) << std::hex << c.dwVolume;
        EXPECT_NEAR(right, c.right, 1e-4) << std::hex << c.dwVolume;
    }
    negotiateStereo44();
    std::string body;
    u32(body, 0x4000FFFF);
    send(pdu(0x03, body));
    settle();
    std::lock_guard<std::mutex> lock(output->mutex);
    ASSERT_EQ(output->volumes.size(), 1u);
    EXPECT_NEAR(output->volumes[0], 1.0f, 1e-4);  // the louder channel
}

TEST_F(SoundChannelTest, CloseStopsTheOutputTwoSecondsLaterUnlessAudioComesBack) {
    negotiateStereo44();
    send(waveInfo(0, 0, 1, "abcd", 8));
    send(std::string(8, 'x'));
    ASSERT_EQ(sentMessages(3).size(), 3u);
    auto stops = [&] {
        std::lock_guard<std::mutex> lock(output->mutex);
        size_t n = 0;
        for (int32_t s : output->states)
            n += s == kKAudioStateStopped;
        return n;
    };
    // A close, then audio again within the two seconds: nothing stops but the close's restart.
    send(pdu(0x01, ""));
    settle();
    const size_t afterClose = stops();
    EXPECT_EQ(afterClose, 1u);
    send(waveInfo(0, 0, 2, "abcd", 8));
    send(std::string(8, 'x'));
    std::this_thread::sleep_for(std::chrono::milliseconds(2300));
    EXPECT_EQ(stops(), afterClose);
    // A close and silence: stopped after two seconds, and the worker's interval ends.
    send(pdu(0x01, ""));
    settle();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (log.count("rdpsnd: processed close") == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(log.count("rdpsnd: processed close"), 1);
    EXPECT_EQ(stops(), afterClose + 2);
    while (plugin->interval() != 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(plugin->interval(), 0);
}

}  // namespace
