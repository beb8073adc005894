/*
 * Plays tones through the ALSA output and records them through the ALSA input, against a
 * PulseAudio server with a null sink, then measures what arrived. A playback test sets the input
 * type, then volume and state, pushes PCM with pushPCM, waits in drain and runs findTone on the
 * sink monitor's recording. A capture test hangs a CollectorTarget on the source's observers; the
 * capture thread fills it and the test thread reads it under its mutex. Both directions need a
 * type before they can run. Cases that would upset the ALSA setup or the server for other tests
 * run in a separate process.
 */
#include "../TestLogCapture.h"
#include "../TestProcess.h"
#include "AudioSignal.h"
#include "PulseServer.h"
#include "core/KClassFactory.h"
#include "core/KThread.h"
#include "media/KAlsaAudioIn.h"
#include "media/KAlsaAudioOut.h"
#include "media/KAudioDevices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

// Compares whole messages, so a message with a variable tail needs a prefix search instead, as the
// refused sample format does below.
int countLines(const std::string& message) {
    int n = 0;
    for (const LogLine& line : gLog)
        n += line.message == message ? 1 : 0;
    return n;
}

// `length` is in bytes. The ASSERT inside leaves only this helper, so a failed push drops the
// remaining pieces while the calling test carries on.
void pushPCM(KAudioOut* out, KMediaType* type, const void* bytes, size_t length) {
    // 100 ms pieces, as a sound channel feeds its output.
    const size_t piece = size_t(type->intForKey(kKMediaTypeSampleRate) / 10) *
                         size_t(type->intForKey(kKMediaTypeChannels) * type->intForKey(kKMediaTypeDepthBits) / 8);
    for (size_t at = 0; at < length; at += piece) {
        KSmartPtr<KMediaSample> s = KMediaSample::sampleWithBytes(type, static_cast<const uint8_t*>(bytes) + at,
                                                                  std::min(piece, length - at), 0, nullptr, -1);
        ASSERT_EQ(out->pushSample(s), KResultOK);
    }
}

// Waits, bounded, until the device has played what it holds.
void drain(KAudioOut* out, double limitSeconds = 5) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(limitSeconds * 1000));
    // Running into the limit is not reported here; a tone that did not play shows up later as a
    // wrong level or frequency.
    while (out->bufferedTime() > 0.02 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop ends with up to 20 ms still queued; this pause lets that rest play and reach the
    // recorder.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

// The strongest 200 ms window of a tone and its level.
struct ToneFound {
    double frequency = 0, amplitude = 0;
};

// Steps a window over the signal, keeps the one where `near` is strongest, and only there searches
// for the real frequency, within 300 Hz either side. Silence before, between and after the tones
// therefore does not dilute the level. A signal shorter than one window gives 0 for both results,
// which fails the callers' checks.
ToneFound findTone(const std::vector<double>& x, double near, int rate = 48000) {
    ToneFound best;
    const size_t window = size_t(rate / 5);
    size_t bestAt = 0;
    // Windows overlap by half: at 48000 Hz they are 9600 samples long and start every 4800, so a
    // tone of 300 ms or more fills at least one completely.
    for (size_t at = 0; at + window <= x.size(); at += window / 2) {
        const double a = toneAmplitude(x, near, rate, at, at + window);
        if (a > best.amplitude) {
            best.amplitude = a;
            bestAt = at;
        }
    }
    // With no level found there is no window to search, and the frequency stays 0.
    if (best.amplitude > 0)
        best.frequency = dominantFrequency(x, rate, near - 300, near + 300, 10, bestAt, bestAt + window);
    return best;
}

TEST(KAudioOut, ClassFactoryAndBaseDefaults) {
    KSmartPtr<KAudioOut> out = KAudioOut::audioOut();
    ASSERT_TRUE(out);
    EXPECT_STREQ(out->className(), "KAlsaAudioOut");
    EXPECT_TRUE(kQueryClass<MMediaDest>(out));
    KSmartPtr<KAudioIn> in = KAudioIn::audioIn();
    ASSERT_TRUE(in);
    EXPECT_STREQ(in->className(), "KAlsaAudioIn");
    // There is no shared device list with these classes, and selecting a device on either
    // direction is answered with "not implemented".
    EXPECT_EQ(KAudioDevices::sharedDevices(), nullptr);
    std::vector<std::string> types;
    KSmartPtr<KArray> supported = out->supportedMediaTypes();
    for (uint64_t i = 0; i < supported->count(); i++)
        types.push_back(supported->objectPointerAtIndex(i)->description()->UTF8String());
    // The comparison is order-sensitive: rates ascending, mono before stereo within each rate, 16
    // bits throughout.
    EXPECT_EQ(types, (std::vector<std::string>{"<pcm 22050x1x16>", "<pcm 22050x2x16>", "<pcm 44100x1x16>",
                                               "<pcm 44100x2x16>", "<pcm 48000x1x16>", "<pcm 48000x2x16>"}));
    EXPECT_EQ(in->supportedTypes()->count(), 6u);
    EXPECT_EQ(out->setDevice(nullptr), KResultNotImplemented);
    EXPECT_EQ(in->setDevice(nullptr), KResultNotImplemented);
    EXPECT_EQ(out->status(), 0);
}

// Must precede the class, which takes its type name from NoDevices_statics as a template argument.
K_CLASS_STATICS(NoDevices);
// Overrides nothing, so the test below sees the base class's own behaviour.
class NoDevices : public KInherits<KAudioDevices, NoDevices_statics::typeNameVal> {};

TEST(KAudioDevices, FilteredListsOfNoListAreEmpty) {
    KSmartPtr<NoDevices> devices = kNew<NoDevices>();
    // The filtered list has to be an empty array rather than null, since callers count it without
    // a check, as the next line does.
    ASSERT_TRUE(devices->inputDevices());
    EXPECT_EQ(devices->inputDevices()->count(), 0u);
    EXPECT_EQ(devices->outputDevices()->count(), 0u);
}

// No input type is set successfully here, so there is no PCM handle: calls that need one fail,
// while the start threshold is accepted without it.
TEST(KAlsaAudioOut, WithoutADevice) {
    LogCapture capture;
    KSmartPtr<KAlsaAudioOut> out = kNew<KAlsaAudioOut>();
    EXPECT_DOUBLE_EQ(out->bufferedTime(), 0.0);
    // Asking for the buffered time without a handle yields 0 and logs this line once per call.
    EXPECT_EQ(countLines("Invalid snd_pcm handle."), 1);
    EXPECT_EQ(out->setState(1), KResultFail);
    EXPECT_EQ(out->pushSample(nullptr), KResultFail);
    EXPECT_EQ(out->setVolume(0.5f), KResultFail);
    EXPECT_EQ(out->setStartThreshold(0.3), KResultOK);
    EXPECT_EQ(out->setInputType(KMediaType::audioTypeWithFormat(kKMediaTypeOpus)), KResultFail);
}

// The mixer of a device that does not exist: no volume.
TEST(KAlsaAudioOut, VolumeWithoutAMixer) {
    // ALSA takes its configuration from the environment, so the change is made in a child process,
    // where it cannot reach the other tests. The outcome comes back as text.
    const std::string text = inChild(false, [] {
        TemporaryDirectory dir;
        // Control and PCM are configured apart: the mixer points at a missing card while the null
        // PCM still opens, so only the volume calls fail.
        dir.write("asound.conf", "ctl.!default { type hw card 63 }\npcm.!default { type null }\n");
        ::setenv("ALSA_CONFIG_PATH", ("/usr/share/alsa/alsa.conf:" + dir.path("asound.conf")).c_str(), 1);
        KSmartPtr<KAlsaAudioOut> out = kNew<KAlsaAudioOut>();
        std::string result = std::to_string(out->volume());
        // The null device plays anything, so the type is taken; the mixer still fails.
        result += " " + std::to_string(out->setInputType(KMediaType::pcmTypeWithChannels(2, 48000, 16)));
        result += " " + std::to_string(out->setVolume(0.5f));
        return result;
    });
    // In order: volume() reports -1 as a float, setInputType succeeds with 0, setVolume fails with
    // -1.
    EXPECT_EQ(text, "-1.000000 0 -1");
}

class KAlsaPlayback : public ::testing::Test {};

TEST_F(KAlsaPlayback, ToneAndVolumeReachTheSink) {
    REQUIRE_PULSE_SERVER(server);
    KSmartPtr<KAlsaAudioOut> out = kNew<KAlsaAudioOut>();
    KSmartPtr<KMediaType> type = KMediaType::pcmTypeWithChannels(2, 48000, 16);
    ASSERT_EQ(out->setInputType(type), KResultOK) << server->log();
    // The volume can only be set after the input type; without a device setVolume fails.
    ASSERT_EQ(out->setVolume(1.0f), KResultOK);
    EXPECT_FLOAT_EQ(out->volume(), 1.0f);
    EXPECT_GT(out->volumeMax(), out->volumeMin());
    ASSERT_EQ(out->setState(1), KResultOK);

    // Recording starts before the first push, and the pause after it gives the recorder time to
    // run, so the start of the tone is not lost.
    MonitorRecorder recorder(*server, server->path("monitor.raw"));
    ASSERT_TRUE(recorder.started());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const double amplitude = 16000;
    // One second of stereo: 96000 samples, 192000 bytes, pushed as ten pieces.
    std::vector<int16_t> loud = sineS16(1000, amplitude, 48000, 2, 48000);
    pushPCM(out, type, loud.data(), loud.size() * 2);
    drain(out);
    // The sink's volume acts on whatever is playing, so the loud tone has to drain first or its
    // tail would be softened too.
    ASSERT_EQ(out->setVolume(0.5f), KResultOK);
    EXPECT_FLOAT_EQ(out->volume(), 0.5f);
    // A second frequency lets findTone tell the two halves apart in a single recording.
    std::vector<int16_t> soft = sineS16(1500, amplitude, 48000, 2, 48000);
    pushPCM(out, type, soft.data(), soft.size() * 2);
    drain(out);
    recorder.stop();
    // Half volume left on the sink would quieten whatever is played into it next.
    out->setVolume(1.0f);

    std::vector<double> left = channel(samplesOf<int16_t>(readFile(server->path("monitor.raw"))), 2, 0);
    ASSERT_GT(left.size(), size_t(48000)) << "recorded " << left.size() << " frames";
    const ToneFound first = findTone(left, 1000);
    const ToneFound second = findTone(left, 1500);
    // Frequency within 2 Hz, level within 0.5 dB at full volume; the mixer's half setting is
    // PulseAudio's cubic volume curve, 0.5^3 = -18.06 dB, within 1 dB.
    EXPECT_NEAR(first.frequency, 1000, 2);
    // Half a decibel either way admits measured amplitudes from about 15105 to 16948.
    EXPECT_NEAR(20 * std::log10(first.amplitude / amplitude), 0.0, 0.5);
    EXPECT_NEAR(second.frequency, 1500, 2);
    // At 0.125 of 16000 the expected amplitude is 2000.
    EXPECT_NEAR(20 * std::log10(second.amplitude / amplitude), -18.06, 1.0);
    std::printf("played 1000 Hz at full volume: found %.1f Hz at %.2f dB; 1500 Hz at half volume: %.1f Hz at %.2f dB\n",
                first.frequency, 20 * std::log10(first.amplitude / amplitude), second.frequency,
                20 * std::log10(second.amplitude / amplitude));
}

// 24-bit samples travel packed in three bytes; a tone of them arrives as that tone.
TEST_F(KAlsaPlayback, TwentyFourBitFramesArePacked) {
    REQUIRE_PULSE_SERVER(server);
    KSmartPtr<KAlsaAudioOut> out = kNew<KAlsaAudioOut>();
    KSmartPtr<KMediaType> type = KMediaType::pcmTypeWithChannels(2, 48000, 24);
    ASSERT_EQ(out->setInputType(type), KResultOK);
    // Two channels of three bytes each; samples padded to four bytes would make this 8.
    EXPECT_EQ(out->bytesPerFrame(), 6);
    ASSERT_EQ(out->setVolume(1.0f), KResultOK);
    ASSERT_EQ(out->setState(1), KResultOK);
    std::string pcm;
    for (int i = 0; i < 48000; i++) {
        // A quarter of the 24-bit full scale, so the peak is about 2097152.
        const int32_t v = int32_t(std::lround(0.25 * 8388607 * std::sin(2 * M_PI * 700 * i / 48000.0)));
        // Writes the low three bytes of the two's complement value, least significant first, the
        // same for both channels: -2 becomes FE FF FF.
        for (int c = 0; c < 2; c++)
            for (int b = 0; b < 3; b++)
                pcm += char((v >> (8 * b)) & 0xff);
    }
    MonitorRecorder recorder(*server, server->path("monitor24.raw"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    pushPCM(out, type, pcm.data(), pcm.size());
    drain(out);
    recorder.stop();
    std::vector<double> left = channel(samplesOf<int16_t>(readFile(server->path("monitor24.raw"))), 2, 0);
    const ToneFound tone = findTone(left, 700);
    EXPECT_NEAR(tone.frequency, 700, 2);
    // The monitor is recorded in 16 bits, so the same quarter of full scale is now measured
    // against 32767, about 8192.
    EXPECT_NEAR(20 * std::log10(tone.amplitude / (0.25 * 32767)), 0.0, 0.5);
}

TEST_F(KAlsaPlayback, DeviceStatesAndPartialFrames) {
    REQUIRE_PULSE_SERVER(server);
    LogCapture capture;
    KSmartPtr<KAlsaAudioOut> out = kNew<KAlsaAudioOut>();
    KSmartPtr<KMediaType> type = KMediaType::pcmTypeWithChannels(2, 48000, 16);
    ASSERT_EQ(out->setInputType(type), KResultOK);
    // An equal type in a different object is accepted without opening the device again, which the
    // counts of 1 below confirm.
    ASSERT_EQ(out->setInputType(KMediaType::pcmTypeWithChannels(2, 48000, 16)), KResultOK);
    EXPECT_EQ(countLines("Init started"), 1);
    EXPECT_EQ(countLines("ALSA: pcm init successfull"), 1);
    EXPECT_EQ(out->bytesPerFrame(), 4);
    EXPECT_GT(out->bufferSize(), out->periodSize());

    // Stopped: pushes are dropped.
    const uint8_t ten[10] = {1, 0, 1, 0, 2, 0, 2, 0, 3, 0};
    EXPECT_EQ(out->pushSample(KMediaSample::sampleWithBytes(type, ten, 10, 0, nullptr, -1)), KResultOK);
    EXPECT_DOUBLE_EQ(out->bufferedTime(), 0.0);
    // Running, below the start threshold: two whole frames wait in the device.
    ASSERT_EQ(out->setState(1), KResultOK);
    EXPECT_EQ(out->pushSample(KMediaSample::sampleWithBytes(type, ten, 10, 0, nullptr, -1)), KResultOK);
    // 10 bytes / 4 = 2 frames, about 42 microseconds; the two leftover bytes do not count as a
    // frame.
    EXPECT_NEAR(out->bufferedTime(), 2.0 / 48000, 1e-9);
    // An empty sample with no bytes behind it is accepted.
    EXPECT_EQ(out->pushSample(KMediaSample::sampleWithBytes(type, nullptr, 0, 0, nullptr, -1)), KResultOK);
    // State 2 pauses and state 1 after it resumes; each transition is logged once.
    ASSERT_EQ(out->setState(2), KResultOK);
    ASSERT_EQ(out->setState(1), KResultOK);
    EXPECT_EQ(countLines("PAUSING"), 1);
    EXPECT_EQ(countLines("RESUMING"), 1);
    ASSERT_EQ(out->setState(0), KResultOK);

    // Drops the lines of the successful setup, so what is counted next comes from the refused type
    // alone.
    gLog.clear();
    EXPECT_EQ(out->setInputType(KMediaType::pcmTypeWithChannels(2, 48000, 12)), KResultFail);
    EXPECT_EQ(countLines("ALSA: pcm init failed"), 1);
    bool formatRefused = false;
    // rfind with position 0 tests for a prefix; the rest of the message varies.
    for (const LogLine& line : gLog)
        formatRefused = formatRefused || line.message.rfind("ALSA: cannot set sample format (", 0) == 0;
    EXPECT_TRUE(formatRefused);
    // The failed change leaves no usable device, not even the former one. Eight bytes are whole
    // frames, so the length is not the cause, and the result differs from the stopped state above,
    // where a push is dropped with KResultOK.
    EXPECT_EQ(out->pushSample(KMediaSample::sampleWithBytes(type, ten, 8, 0, nullptr, -1)), KResultFail);
    EXPECT_EQ(out->setVolume(0.5f), KResultFail);
}

TEST_F(KAlsaPlayback, StoppingFromAnotherThreadDropsWhatFollows) {
    REQUIRE_PULSE_SERVER(server);
    KSmartPtr<KAlsaAudioOut> out = kNew<KAlsaAudioOut>();
    KSmartPtr<KMediaType> type = KMediaType::pcmTypeWithChannels(2, 48000, 16);
    ASSERT_EQ(out->setInputType(type), KResultOK);
    ASSERT_EQ(out->setState(1), KResultOK);
    // Six seconds in 100 ms pieces into a one-second buffer: the pushes block on the device
    // until the stop, after which the rest is dropped at once.
    std::vector<int16_t> pcm = sineS16(440, 3000, 48000, 2, 48000 * 6);
    // Set by the pusher thread and polled here, hence atomic.
    std::atomic<bool> returned{false};
    std::thread pusher([&] {
        pushPCM(out, type, pcm.data(), pcm.size() * 2);
        returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // After 1.5 s at most that much has played and about one more second fits the buffer, roughly
    // 2.5 of the 6 seconds, so the pusher must still be blocked.
    EXPECT_FALSE(returned.load());
    EXPECT_GT(out->bufferedTime(), 0.2);
    const auto stop = std::chrono::steady_clock::now();
    // Called while the other thread is inside pushSample: the stop has to get through and wake it.
    // The pieces that follow must still return KResultOK, as pushPCM asserts.
    ASSERT_EQ(out->setState(0), KResultOK);
    // Playing the rest would take more than four seconds: half of that is still "at once".
    for (int i = 0; i < 1000 && !returned; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(returned.load());
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - stop).count(), 2.0);
    // The thread uses `out`, `type` and `pcm` by reference, so it must end before they are
    // destroyed.
    pusher.join();
}

// Capture: a tone played into the null sink is captured from its monitor, the default source.
struct Collector {
    // Guards pcm, timestamps and lengths, which the capture thread appends to while the test
    // thread reads them. The atomics are used without it.
    std::mutex mutex;
    std::vector<int16_t> pcm;
    std::vector<double> timestamps;
    // Block sizes in bytes, one for each timestamp.
    std::vector<uint64_t> lengths;
    std::atomic<int> errors{0};
    // A plain bool read on the capture thread, so it must be set before the source is started.
    bool stopFromObserver = false;
    std::atomic<bool> stoppedInside{false};

    void onSample(KSmartPtr<KAudioIn> source, KSmartPtr<KMediaSample> sample) {
        {
            // Held only for the copy and released before the stop below, so the source is never
            // called with this mutex locked.
            std::lock_guard<std::mutex> lock(mutex);
            const int16_t* s = static_cast<const int16_t*>(sample->buffer()->bytes());
            pcm.insert(pcm.end(), s, s + sample->buffer()->length() / 2);
            timestamps.push_back(sample->timestamp());
            lengths.push_back(sample->buffer()->length());
        }
        if (stopFromObserver && !stoppedInside) {
            EXPECT_EQ(source->setState(0), KResultOK);
            // Set after setState has returned, so a true value proves that the stop inside the
            // observer did not hang.
            stoppedInside = true;
        }
    }
    void onError(KSmartPtr<KAudioIn> source, KResult result) {
        EXPECT_EQ(result, KResultFail);
        errors++;
        // The source's lock is not held here: stopping from the error observer must not hang.
        source->setState(0);
    }
};

K_CLASS_STATICS(CollectorTarget);
// Wraps the Collector in a KObject whose methods kSelector can bind as observers. The tests
// declare the target before the source, so their reference to it outlives the source's.
class CollectorTarget : public KInherits<KObject, CollectorTarget_statics::typeNameVal> {
public:
    Collector collector;
    void onSample(KSmartPtr<KAudioIn> source, KSmartPtr<KMediaSample> sample) { collector.onSample(source, sample); }
    void onError(KSmartPtr<KAudioIn> source, KResult result) { collector.onError(source, result); }
};

KSmartPtr<KAlsaAudioIn> captureSource(CollectorTarget* target) {
    KSmartPtr<KAlsaAudioIn> in = kNew<KAlsaAudioIn>();
    in->sampleObservers().push_back(kSelector(target, &CollectorTarget::onSample));
    in->errorObservers().push_back(kSelector(target, &CollectorTarget::onError));
    return in;
}

TEST(KAlsaCapture, ATonePlayedIntoTheSourceIsCaptured) {
    REQUIRE_PULSE_SERVER(server);
    // The level check needs a sink at full volume, whatever was set before.
    ASSERT_EQ(server->command("pactl set-sink-volume vsink 100%"), 0);
    KSmartPtr<CollectorTarget> target = kNew<CollectorTarget>();
    KSmartPtr<KAlsaAudioIn> in = captureSource(target);
    EXPECT_EQ(in->setState(1), KResultFail);  // no device yet
    // Stopping a source that never ran is not an error.
    EXPECT_EQ(in->setState(0), KResultOK);
    KSmartPtr<KMediaType> type = KMediaType::pcmTypeWithChannels(2, 44100, 16);
    ASSERT_EQ(in->setMediaType(type), KResultOK) << server->log();
    EXPECT_EQ(in->setMediaType(KMediaType::pcmTypeWithChannels(2, 44100, 16)), KResultOK);
    ASSERT_GT(in->readSize(), 0u);
    ASSERT_EQ(in->setState(1), KResultOK);
    const auto captureStart = std::chrono::steady_clock::now();
    // Starting a running source again succeeds; the timestamps checked below must still run on
    // from 0 without a break.
    EXPECT_EQ(in->setState(1), KResultOK);

    // 66150 frames, one and a half seconds.
    std::vector<int16_t> tone = sineS16(800, 12000, 44100, 2, 44100 * 3 / 2);
    ASSERT_TRUE(writeFile(server->path("tone.raw"), tone.data(), tone.size() * 2));
    // The tone is played by a separate process, and the command returns when that process has
    // ended.
    ASSERT_EQ(server->command("pacat --device=vsink --format=s16le --rate=44100 --channels=2 --raw " +
                              server->path("tone.raw")),
              0);
    // The capture hands out what the sink played a little later: wait until it has caught up
    // with the time the tone took (bounded, for a capture that lost blocks).
    const double played = std::chrono::duration<double>(std::chrono::steady_clock::now() - captureStart).count();
    const auto caughtUpBy = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        size_t frames;
        {
            // Locked only to read the size, so the capture thread can append during the sleep
            // below.
            std::lock_guard<std::mutex> lock(target->collector.mutex);
            frames = target->collector.pcm.size() / 2;
        }
        // With 2 s elapsed this asks for 44100 * 2 * 0.8 = 70560 frames; the fifth left over
        // allows for startup and delay.
        if (double(frames) >= 44100 * played * 0.8 || std::chrono::steady_clock::now() > caughtUpBy)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(in->setState(0), KResultOK);
    EXPECT_EQ(in->setState(0), KResultOK);

    std::lock_guard<std::mutex> lock(target->collector.mutex);
    std::vector<double> left = channel(target->collector.pcm, 2, 0);
    ASSERT_GT(left.size(), size_t(44100)) << "captured " << left.size() << " frames";
    const ToneFound found = findTone(left, 800, 44100);
    EXPECT_NEAR(found.frequency, 800, 2);
    EXPECT_NEAR(20 * std::log10(found.amplitude / 12000), 0.0, 1.0);
    // Timestamps count the captured bytes from 0.
    ASSERT_GE(target->collector.timestamps.size(), 2u);
    EXPECT_DOUBLE_EQ(target->collector.timestamps[0], 0.0);
    double expected = 0;
    for (size_t i = 0; i < target->collector.timestamps.size(); i++) {
        EXPECT_NEAR(target->collector.timestamps[i], expected, 1e-9) << i;
        // 44100 frames of 4 bytes are 176400 bytes a second, so a block of 17640 bytes moves the
        // next timestamp on by 0.1 s.
        expected += double(target->collector.lengths[i]) / 176400.0;
    }
    EXPECT_EQ(target->collector.errors.load(), 0);
    std::printf("captured 800 Hz: found %.1f Hz at %.2f dB in %zu blocks of up to %llu bytes\n", found.frequency,
                20 * std::log10(found.amplitude / 12000), target->collector.timestamps.size(),
                (unsigned long long)in->readSize());
}

TEST(KAlsaCapture, RefusedTypesAndStoppingFromAnObserver) {
    REQUIRE_PULSE_SERVER(server);
    LogCapture capture;
    KSmartPtr<CollectorTarget> target = kNew<CollectorTarget>();
    KSmartPtr<KAlsaAudioIn> in = captureSource(target);
    EXPECT_EQ(in->setMediaType(KMediaType::pcmTypeWithChannels(2, 48000, 24)), KResultFail);
    EXPECT_EQ(countLines("cannot handle non 16 bit depth"), 1);
    EXPECT_EQ(in->setMediaType(KMediaType::audioTypeWithFormat(kKMediaTypeOpus)), KResultFail);
    // Neither refused type opened a device, so there is still nothing to start.
    EXPECT_EQ(in->setState(1), KResultFail);

    // An observer that stops the source runs on the capture thread; the stop must neither wait
    // for that thread nor deadlock, and the thread ends by itself.
    target->collector.stopFromObserver = true;
    ASSERT_EQ(in->setMediaType(KMediaType::pcmTypeWithChannels(1, 48000, 16)), KResultOK);
    ASSERT_EQ(in->setState(1), KResultOK);
    for (int i = 0; i < 500 && !target->collector.stoppedInside; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(target->collector.stoppedInside.load());
    // Leaves time for a block already under way; the count taken afterwards must then hold for
    // another 300 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    size_t blocks;
    {
        std::lock_guard<std::mutex> lock(target->collector.mutex);
        blocks = target->collector.timestamps.size();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::lock_guard<std::mutex> lock(target->collector.mutex);
    EXPECT_EQ(target->collector.timestamps.size(), blocks);
    // The stop comes from the observer of the first block, so no second one may be delivered.
    EXPECT_EQ(blocks, 1u);
}

// Pausing a source that never ran and then playing it starts the capture: it does not report
// running while no thread reads the device.
TEST(KAlsaCapture, PlayAfterAPauseBeforeAnyCaptureStartsTheCapture) {
    REQUIRE_PULSE_SERVER(server);
    KSmartPtr<CollectorTarget> target = kNew<CollectorTarget>();
    KSmartPtr<KAlsaAudioIn> in = captureSource(target);
    ASSERT_EQ(in->setMediaType(KMediaType::pcmTypeWithChannels(1, 48000, 16)), KResultOK) << server->log();
    // Pausing is accepted although no capture has begun, and must not count as one that can simply
    // be resumed.
    EXPECT_EQ(in->setState(2), KResultOK);
    ASSERT_EQ(in->setState(1), KResultOK);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    size_t blocks = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        {
            std::lock_guard<std::mutex> lock(target->collector.mutex);
            blocks = target->collector.timestamps.size();
        }
        if (blocks > 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GT(blocks, 0u) << "no block captured after the pause";
    EXPECT_EQ(in->setState(0), KResultOK);
    EXPECT_EQ(target->collector.errors.load(), 0);
}

// A server that goes away under a running capture is a fatal error: reported once to the
// error observers, which may stop the source from there. The server of its own is killed, so
// this runs in a fresh copy of the test program, where no other sound client shares libpulse.
std::string captureWithVanishingServer() {
    // Declared first and so destroyed last, after the source that was connected to it. Failures
    // are returned as text, because the caller reads the outcome from the child's output.
    std::unique_ptr<PulseServer> own(new PulseServer());
    if (!own->ok())
        return "no server";
    // Has to come before setMediaType, which opens the device, so that the capture connects to
    // this server.
    own->routeAlsa();
    KSmartPtr<CollectorTarget> target = kNew<CollectorTarget>();
    KSmartPtr<KAlsaAudioIn> in = captureSource(target);
    if (in->setMediaType(KMediaType::pcmTypeWithChannels(2, 48000, 16)) != KResultOK || in->setState(1) != KResultOK)
        return "no capture";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(own->pid(), SIGKILL);
    // Waits up to 5 s for the first report; the pause after the loop gives a wrongly repeated one
    // time to appear.
    for (int i = 0; i < 500 && target->collector.errors == 0; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Read before the final stop, so nothing that stop might cause is counted.
    const int errors = target->collector.errors;
    in->setState(0);
    return "errors " + std::to_string(errors);
}

TEST(KAlsaCapture, AVanishedServerIsReportedOnce) {
    if (run("command -v pulseaudio") == "<failed>") {
        if (underCI())
            FAIL() << "pulseaudio is missing";
        GTEST_SKIP() << "pulseaudio is missing";
    }
    // The variable marks the child. Without this branch the child would start a child of its own,
    // and so on.
    if (std::getenv("VELMORA_VANISHING_SERVER_CHILD")) {
        std::printf("result: %s\n", captureWithVanishingServer().c_str());
        return;
    }
    // The process id is filled in here, so the path names this test program; /proc/self/exe would
    // be resolved by whichever process opens it in the child command.
    const std::string out = run("VELMORA_VANISHING_SERVER_CHILD=1 /proc/" + std::to_string(::getpid()) +
                                "/exe --gtest_filter=KAlsaCapture.AVanishedServerIsReportedOnce");
    // The newline belongs to the match: without it "errors 10" would pass as well.
    EXPECT_NE(out.find("result: errors 1\n"), std::string::npos) << out;
}

}  // namespace
