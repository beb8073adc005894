// The audio input channel over a stand-in for the dynamic channel manager and its channel: the
// version and formats exchange, open and its failures, the captured samples as incoming-data and
// data messages, format changes, messages cut short and closing. The last test captures a real
// tone through ALSA from a private PulseAudio server and checks its frequency in what is sent.
#include "RDPAudioInput.h"
#include "ChannelTestSupport.h"

#include "../KeFoundation/media/AudioSignal.h"
#include "../KeFoundation/media/PulseServer.h"

#include "media/KMediaSample.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace channeltest;

namespace {

using Bytes = std::vector<uint8_t>;

K_CLASS_STATICS(RecordingChannel);
K_CLASS_STATICS(RecordingManager);
K_CLASS_STATICS(ScriptedAudioIn);

// The open dynamic channel: every Write is recorded (any thread).
class RecordingChannel
    : public KInheritsImplements1<KObject, VLWTSVirtualChannel, RecordingChannel_statics::typeNameVal> {
public:
    int32_t Write(uint32_t size, const uint8_t* data) override {
        std::lock_guard<std::mutex> lock(mutex);
        writes.emplace_back(data, data + size);
        return failWrites ? 1 : 0;
    }
    int32_t Close() override { return 0; }
    uint32_t channelId() override { return 7; }

    std::vector<Bytes> taken() {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<Bytes> out;
        out.swap(writes);
        return out;
    }
    size_t count() {
        std::lock_guard<std::mutex> lock(mutex);
        return writes.size();
    }
    // The bytes of samples in the data messages written so far (kept).
    size_t sampleBytes() {
        std::lock_guard<std::mutex> lock(mutex);
        size_t bytes = 0;
        for (const Bytes& write : writes)
            if (!write.empty() && write[0] == 0x06)
                bytes += write.size() - 1;
        return bytes;
    }

    std::mutex mutex;
    std::vector<Bytes> writes;
    bool failWrites = false;
};

class RecordingManager
    : public KInheritsImplements1<KObject, VLWTSVirtualChannelManager, RecordingManager_statics::typeNameVal> {
public:
    int32_t CreateListener(const char* name, uint32_t flags, VLWTSListenerCallback* callback,
                           RDPDVCManListener**) override {
        listenerName = name;
        listenerFlags = flags;
        listener = callback;
        return 0;
    }
    int32_t PushEvent(ChannelEvent*) override { return 1; }
    KSmartPtr<VLWTSVirtualChannel> FindChannelById(uint32_t) override { return nullptr; }

    std::string listenerName;
    uint32_t listenerFlags = 99;
    VLWTSListenerCallback* listener = nullptr;
};

// A capture source that takes the PCM types the ALSA one takes (16-bit, 1 or 2 channels,
// 22050, 44100 or 48000 Hz) and delivers what the test gives it.
class ScriptedAudioIn : public KInherits<KAudioIn, ScriptedAudioIn_statics::typeNameVal> {
public:
    KResult setDevice(KObject*) override { return KResultOK; }
    KSmartPtr<KArray> supportedTypes() override {
        KSmartPtr<KMutableArray> types = KMutableArray::array();
        for (int32_t rate : {22050, 44100, 48000})
            for (int32_t channels : {1, 2})
                types->addObject(KMediaType::pcmTypeWithChannels(channels, rate, 16));
        return types;
    }
    KResult setMediaType(KMediaType* type) override {
        KSmartPtr<KArray> types = supportedTypes();
        for (uint64_t i = 0; i < types->count(); i++)
            if (!refuseAll && type->isEqualToMediaType(kQueryClass<KMediaType>(types->objectAtIndex(i)))) {
                mediaType = type;
                return KResultOK;
            }
        return KResultFail;
    }
    KResult setState(int32_t value) override {
        states.push_back(value);
        state = value;
        return KResultOK;
    }
    void deliver(const std::string& bytes) {
        KSmartPtr<KMediaSample> sample =
            KMediaSample::sampleWithBytes(mediaType.get(), bytes.data(), bytes.size(), 0, nullptr, -1);
        performSampleObservers(sample.get());
    }
    void fail(KResult result) { performErrorObservers(result); }

    KSmartPtr<KMediaType> mediaType;
    std::vector<int32_t> states;
    int32_t state = 0;
    bool refuseAll = false;
};

void u32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; i++)
        b.push_back(uint8_t(v >> (8 * i)));
}
uint32_t le32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
Bytes format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    Bytes f;
    const uint16_t align = uint16_t(channels * bits / 8);
    for (uint16_t v : {tag, channels})
        f.insert(f.end(), {uint8_t(v), uint8_t(v >> 8)});
    u32(f, rate);
    u32(f, rate * align);
    for (uint16_t v : {align, bits, uint16_t(0)})
        f.insert(f.end(), {uint8_t(v), uint8_t(v >> 8)});
    return f;
}
Bytes formatsMessage(const std::vector<Bytes>& formats, uint32_t count = UINT32_MAX) {
    Bytes m{0x02};
    u32(m, count == UINT32_MAX ? uint32_t(formats.size()) : count);
    u32(m, 0);
    for (const Bytes& f : formats)
        m.insert(m.end(), f.begin(), f.end());
    return m;
}
Bytes message(uint8_t id, std::initializer_list<uint32_t> values) {
    Bytes m{id};
    for (uint32_t v : values)
        u32(m, v);
    return m;
}

const Bytes kStereo44 = format(1, 2, 44100, 16);
const Bytes kMono11k8 = format(1, 1, 11025, 8);

class AudioInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        plugin = kNew<RDPAudinPlugin>([this]() -> KSmartPtr<KAudioIn> {
            if (noDevice)
                return nullptr;
            KSmartPtr<ScriptedAudioIn> input = kNew<ScriptedAudioIn>();
            input->refuseAll = refuseAll;
            inputs.push_back(input);
            return KSmartPtr<KAudioIn>(input.get());
        });
        manager = kNew<RecordingManager>();
        ASSERT_EQ(plugin->Initialize(manager.get()), 0);
        ASSERT_EQ(manager->listenerName, "AUDIO_INPUT");
        EXPECT_EQ(manager->listenerFlags, 0u);
        bool accept = true;
        ASSERT_EQ(manager->listener->OnNewChannelConnection(channel.get(), nullptr, &accept, &callback), 0);
        EXPECT_TRUE(accept);
        ASSERT_TRUE(callback);
    }
    void TearDown() override {
        if (callback)
            callback->OnClose();
        callback = nullptr;
        plugin->Terminated();
    }

    int32_t receive(const Bytes& m) { return callback->OnDataReceived(uint32_t(m.size()), m.data()); }
    void openStereo44() {
        ASSERT_EQ(receive(formatsMessage({kStereo44, kMono11k8})), 0);
        ASSERT_EQ(receive(message(0x03, {441, 0})), 0);
        ASSERT_EQ(channel->taken().size(), 4u);  // incoming data, formats, format change, open reply
    }

    LogCapture log;
    KSmartPtr<RDPAudinPlugin> plugin;
    KSmartPtr<RecordingManager> manager;
    KSmartPtr<RecordingChannel> channel = kNew<RecordingChannel>();
    KSmartPtr<VLWTSVirtualChannelCallback> callback;
    std::vector<KSmartPtr<ScriptedAudioIn>> inputs;
    bool noDevice = false;
    bool refuseAll = false;
};

TEST_F(AudioInputTest, VersionIsEchoed) {
    EXPECT_EQ(receive(message(0x01, {2})), 0);
    EXPECT_EQ(channel->taken(), (std::vector<Bytes>{message(0x01, {2})}));
}

TEST_F(AudioInputTest, FormatsTheCaptureTakesAreAnsweredAfterALoneIncomingDataByte) {
    EXPECT_EQ(receive(formatsMessage({kStereo44, kMono11k8})), 0);
    const std::vector<Bytes> sent = channel->taken();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], Bytes{0x05});
    Bytes expected = message(0x02, {1, uint32_t(9 + kStereo44.size())});
    expected.insert(expected.end(), kStereo44.begin(), kStereo44.end());
    EXPECT_EQ(sent[1], expected);
    EXPECT_EQ(inputs.size(), 1u);
}

TEST_F(AudioInputTest, FormatCountsOutsideOneToAThousandAreRefused) {
    const struct {
        uint32_t count;
        int32_t result;
        size_t writes;
    } cases[] = {{0, 1, 0}, {1001, 1, 0}, {1000, 0, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(receive(formatsMessage({kStereo44}, c.count)), c.result) << c.count;
        EXPECT_EQ(channel->taken().size(), c.writes) << c.count;
    }
    EXPECT_EQ(log.count("audin: bad NumFormats 1001"), 1);
    EXPECT_EQ(log.count("audin: formats message ends inside format 1 of 1000"), 1);
}

TEST_F(AudioInputTest, OpenStartsCaptureAndEverySampleIsTwoMessages) {
    openStereo44();
    ASSERT_EQ(inputs.size(), 1u);
    ScriptedAudioIn* input = inputs[0].get();
    EXPECT_EQ(input->state, kKAudioStateRunning);
    ASSERT_TRUE(input->mediaType);
    EXPECT_TRUE(input->mediaType->isEqualToMediaType(KMediaType::pcmTypeWithChannels(2, 44100, 16).get()));
    input->deliver("abcd");
    input->deliver("efghij");
    EXPECT_EQ(channel->taken(),
              (std::vector<Bytes>{{0x05}, {0x06, 'a', 'b', 'c', 'd'}, {0x05}, {0x06, 'e', 'f', 'g', 'h', 'i', 'j'}}));
    // A failed incoming-data write drops that sample.
    channel->failWrites = true;
    input->deliver("kl");
    EXPECT_EQ(channel->taken().size(), 1u);
    EXPECT_EQ(log.count("audin: epic fail"), 1);
    input->fail(-5);
    EXPECT_EQ(log.count("audin: audioin failed -5"), 1);
}

TEST_F(AudioInputTest, OpenRepliesAndFailures) {
    ASSERT_EQ(receive(formatsMessage({kStereo44})), 0);
    channel->taken();
    // An index equal to the accepted count: nothing is sent.
    EXPECT_EQ(receive(message(0x03, {441, 1})), 1);
    EXPECT_EQ(channel->count(), 0u);
    EXPECT_EQ(log.count("audin: invalid format index 1 (total 1)"), 1);
    // A capture that refuses the type (and no encoder bridges PCM): the format change, then
    // the failure.
    inputs[0]->refuseAll = true;
    EXPECT_EQ(receive(message(0x03, {441, 0})), 0);
    EXPECT_EQ(channel->taken(), (std::vector<Bytes>{message(0x07, {0}), message(0x04, {0x80004005})}));
    EXPECT_EQ(inputs[0]->state, 0);
}

TEST_F(AudioInputTest, WithoutACaptureDeviceNoFormatIsAccepted) {
    noDevice = true;
    EXPECT_EQ(receive(formatsMessage({kStereo44})), 0);
    const std::vector<Bytes> sent = channel->taken();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], message(0x02, {0, 9}));
}

TEST_F(AudioInputTest, AFormatChangeGoesOnCapturingInTheNewFormat) {
    openStereo44();
    EXPECT_EQ(receive(message(0x07, {2})), 1);
    EXPECT_EQ(channel->count(), 0u);
    EXPECT_EQ(receive(message(0x07, {0})), 0);
    EXPECT_EQ(channel->taken(), (std::vector<Bytes>{message(0x07, {0})}));
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[0]->state, kKAudioStateStopped);
    EXPECT_TRUE(inputs[0]->sampleObservers().empty());
    EXPECT_EQ(inputs[1]->state, kKAudioStateRunning);
    inputs[1]->deliver("zz");
    EXPECT_EQ(channel->taken(), (std::vector<Bytes>{{0x05}, {0x06, 'z', 'z'}}));
}

TEST_F(AudioInputTest, ShortMessagesAreDroppedWithALogLine) {
    ASSERT_EQ(receive(formatsMessage({kStereo44})), 0);
    channel->taken();
    const struct {
        Bytes bytes;
        const char* line;
    } cases[] = {
        {{0x01, 0x02, 0x00}, "audin: short version message dropped"},
        {{0x02, 1, 0, 0, 0, 9}, "audin: short formats message dropped"},
        {{0x03, 1, 0, 0, 0, 0, 0}, "audin: short open message dropped"},
        {{0x07, 0}, "audin: short format change message dropped"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(receive(c.bytes), 12) << c.line;
        EXPECT_EQ(log.count(c.line), 1) << c.line;
    }
    EXPECT_EQ(callback->OnDataReceived(0, nullptr), 12);
    EXPECT_EQ(receive({0x09}), 1);
    EXPECT_EQ(channel->count(), 0u);
    // A format cut inside its extra data ends the list there.
    Bytes cut = formatsMessage({kStereo44, format(1, 1, 22050, 16)});
    cut[cut.size() - 2] = 40;  // cbSize of the second format: 40 bytes that are not there
    EXPECT_EQ(receive(cut), 0);
    const std::vector<Bytes> sent = channel->taken();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(le32(sent[1], 1), 1u);
}

TEST_F(AudioInputTest, ClosingStopsCaptureAndALaterChannelStartsAfresh) {
    openStereo44();
    ScriptedAudioIn* first = inputs[0].get();
    EXPECT_EQ(callback->OnClose(), 0);
    EXPECT_EQ(first->state, kKAudioStateStopped);
    EXPECT_TRUE(first->sampleObservers().empty());
    EXPECT_TRUE(first->errorObservers().empty());
    EXPECT_FALSE(plugin->input());
    first->deliver("late");
    EXPECT_EQ(channel->count(), 0u);
    // The server opens the channel again.
    bool accept = true;
    KSmartPtr<VLWTSVirtualChannelCallback> again;
    ASSERT_EQ(manager->listener->OnNewChannelConnection(channel.get(), nullptr, &accept, &again), 0);
    callback = again;
    ASSERT_EQ(receive(formatsMessage({kStereo44})), 0);
    ASSERT_EQ(receive(message(0x03, {441, 0})), 0);
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[1]->state, kKAudioStateRunning);
}

// The real capture: a 600 Hz tone played into the PulseAudio server's sink is what its monitor,
// the default source, gives ALSA; the data messages carry it.
TEST(AudioInputCapture, ATonePlayedIntoTheSourceArrivesAtItsFrequency) {
    REQUIRE_PULSE_SERVER(pulse);
    ASSERT_EQ(pulse->command("pactl set-sink-volume vsink 100%"), 0);
    KSmartPtr<RDPAudinPlugin> plugin = kNew<RDPAudinPlugin>();
    KSmartPtr<RecordingManager> manager = kNew<RecordingManager>();
    KSmartPtr<RecordingChannel> dvc = kNew<RecordingChannel>();
    ASSERT_EQ(plugin->Initialize(manager.get()), 0);
    bool accept = true;
    KSmartPtr<VLWTSVirtualChannelCallback> callback;
    ASSERT_EQ(manager->listener->OnNewChannelConnection(dvc.get(), nullptr, &accept, &callback), 0);
    Bytes formats = formatsMessage({kStereo44});
    ASSERT_EQ(callback->OnDataReceived(uint32_t(formats.size()), formats.data()), 0);
    ASSERT_EQ(dvc->taken().size(), 2u);
    Bytes open = message(0x03, {441, 0});
    ASSERT_EQ(callback->OnDataReceived(uint32_t(open.size()), open.data()), 0);
    ASSERT_EQ(dvc->taken(), (std::vector<Bytes>{message(0x07, {0}), message(0x04, {0})}));

    std::vector<int16_t> tone = sineS16(600, 12000, 44100, 2, 44100 * 3 / 2);
    ASSERT_TRUE(writeFile(pulse->path("audin-tone.raw"), tone.data(), tone.size() * 2));
    ASSERT_EQ(pulse->command("pacat --device=vsink --format=s16le --rate=44100 --channels=2 --raw " +
                             pulse->path("audin-tone.raw")),
              0);
    // The tone has been played when pacat returns; what the source still holds of it arrives with
    // the next samples. Capture goes on until another half second of samples has arrived, however
    // long a loaded machine takes to deliver it (bounded).
    const size_t bytesAtEnd = dvc->sampleBytes();
    const size_t halfSecond = 44100 / 2 * 4;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (dvc->sampleBytes() < bytesAtEnd + halfSecond && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(dvc->sampleBytes(), bytesAtEnd + halfSecond) << "the capture stopped delivering samples";
    EXPECT_EQ(callback->OnClose(), 0);

    std::string pcm;
    const std::vector<Bytes> sent = dvc->taken();
    size_t incoming = 0;
    for (size_t i = 0; i < sent.size(); i++) {
        ASSERT_FALSE(sent[i].empty());
        if (sent[i][0] == 0x05) {
            ++incoming;
            ASSERT_LT(i + 1, sent.size());
            EXPECT_EQ(sent[i + 1][0], 0x06);
        } else if (sent[i][0] == 0x06) {
            pcm.append(sent[i].begin() + 1, sent[i].end());
        }
    }
    EXPECT_GT(incoming, 2u);
    std::vector<double> left = channel(samplesOf<int16_t>(pcm), 2, 0);
    ASSERT_GT(left.size(), size_t(44100)) << "captured " << left.size() << " frames";
    double best = 0;
    size_t bestAt = 0;
    const size_t window = 44100 / 5;
    for (size_t at = 0; at + window <= left.size(); at += window / 2) {
        const double a = toneAmplitude(left, 600, 44100, at, at + window);
        if (a > best) {
            best = a;
            bestAt = at;
        }
    }
    EXPECT_NEAR(dominantFrequency(left, 44100, 300, 900, 10, bestAt, bestAt + window), 600, 3);
    EXPECT_NEAR(20 * std::log10(best / 12000), 0.0, 1.5);
    plugin->Terminated();
}

}  // namespace
