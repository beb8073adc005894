/*
 * Checks the Opus encoder, the Opus decoder and the jitter buffer with synthetic sine tones, first
 * in isolation, then chained, then against command-line Opus tools. Most paths start in a helper
 * that cuts 48 kHz stereo PCM into timed pieces and collects the encoder's packets; these go
 * straight to a decoder, through the jitter buffer, or into an Ogg file. The transforms share a
 * push/pull contract: an input type must be accepted first, a push reports success or failure, and
 * a pull returns null once nothing is ready. Decoder and encoder keep state between packets, so
 * tests that compare streams start each one with a fresh object. Tests that need outside programs
 * end early when a program is missing.
 */
#include "../TemporaryDirectory.h"
#include "../TestLogCapture.h"
#include "../TestProcess.h"
#include "AudioSignal.h"
#include "OggOpus.h"
#include "core/KClassFactory.h"
#include "media/KMediaJitterBuffer.h"
#include "media/KOpusDecoder.h"
#include "media/KOpusEncoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace {

// Sets nothing beyond format, rate and channel count, so a test can vary one property at a time.
// The mutable type is handed back through the base pointer.
KSmartPtr<KMediaType> opusType(int rate, int channels) {
    KSmartPtr<KMutableMediaType> type = KMutableMediaType::audioTypeWithFormat(kKMediaTypeOpus);
    type->setIntForKey(kKMediaTypeSampleRate, rate);
    type->setIntForKey(kKMediaTypeChannels, channels);
    return type;
}

// Asks the shell for each name and stops at the first one not found. The text "<failed>" is what
// run() gives for a failed command, so it has to be compared literally.
bool tools(std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (run(std::string("command -v ") + name) == "<failed>")
            return false;
    return true;
}

// Fails under CI when a tool is missing; a developer's machine may skip.
#define REQUIRE_TOOLS(...)                                                                                             \
    do {                                                                                                               \
        if (!tools({__VA_ARGS__})) {                                                                                   \
            if (std::getenv("CI") && std::string(std::getenv("CI")) == "true")                                         \
                FAIL() << "missing tools: " #__VA_ARGS__ " (scripts/install-deps.sh installs them)";                   \
            GTEST_SKIP() << "missing tools: " #__VA_ARGS__;                                                            \
        }                                                                                                              \
    } while (0)

// Our encoder's packets for `pcm` (48 kHz stereo), in order.
std::vector<KSmartPtr<KMediaSample>> encodeAll(const std::vector<int16_t>& pcm, size_t piece) {
    // A new encoder for each call keeps the packets of one call independent of earlier audio.
    KSmartPtr<KOpusEncoder> encoder = kNew<KOpusEncoder>();
    EXPECT_EQ(encoder->setInputType(KMediaType::pcmTypeWithChannels(2, 48000, 16)), KResultOK);
    std::vector<KSmartPtr<KMediaSample>> packets;
    // Counts bytes, not samples: each int16_t holds two. `piece` is in bytes as well, and 4 bytes
    // make one stereo frame.
    const size_t bytes = pcm.size() * 2;
    for (size_t at = 0; at < bytes; at += piece) {
        const size_t n = std::min(piece, bytes - at);
        // 48000 frames of 4 bytes are 192000 bytes a second, so the byte offset gives the time:
        // with pieces of 3840 bytes the second one starts at 3840 / 192000 = 0.02 s. The last
        // piece may be shorter.
        KSmartPtr<KMediaSample> s = KMediaSample::sampleWithBytes(KMediaType::pcmTypeWithChannels(2, 48000, 16),
                                                                  reinterpret_cast<const uint8_t*>(pcm.data()) + at, n,
                                                                  0, nullptr, double(at) / 192000.0);
        EXPECT_EQ(encoder->pushSample(s), KResultOK);
        // A push may complete no frame, one or several, so pull until null. PCM short of a full 20
        // ms frame at the end stays in the encoder and yields no packet.
        while (KSmartPtr<KMediaSample> p = encoder->pullSample())
            packets.push_back(p);
    }
    return packets;
}

// Copies by explicit length, so zero bytes inside a packet survive. The sample must not be null.
std::string bytesOf(KMediaSample* s) {
    return std::string(static_cast<const char*>(s->buffer()->bytes()), s->buffer()->length());
}

TEST(KOpusDecoder, InputTypes) {
    // Opus itself has no 44100 Hz rate, which is why that row fails while 8000 and 24000 pass;
    // channel counts other than one and two are refused too.
    struct Row {
        int rate, channels;
        KResult expected;
    } rows[] = {{48000, 2, KResultOK},   {8000, 1, KResultOK},    {24000, 2, KResultOK},
                {44100, 2, KResultFail}, {48000, 3, KResultFail}, {48000, 0, KResultFail}};
    for (const Row& row : rows) {
        KSmartPtr<KOpusDecoder> decoder = kNew<KOpusDecoder>();
        EXPECT_EQ(decoder->setInputType(opusType(row.rate, row.channels)), row.expected)
            << row.rate << "/" << row.channels;
    }
    // One decoder takes all the refusals below. None of them may leave an input type behind, which
    // the failing push and the bare output type then confirm.
    KSmartPtr<KOpusDecoder> decoder = kNew<KOpusDecoder>();
    EXPECT_EQ(decoder->setInputType(KMediaType::pcmTypeWithChannels(2, 48000, 16)), KResultFail);
    KSmartPtr<KMutableMediaType> noChannels = KMutableMediaType::audioTypeWithFormat(kKMediaTypeOpus);
    // A rate without a channel count is incomplete and is refused, not filled in with a default.
    noChannels->setIntForKey(kKMediaTypeSampleRate, 48000);
    EXPECT_EQ(decoder->setInputType(noChannels), KResultFail);
    EXPECT_EQ(decoder->pushSample(KMediaSample::sampleWithBytes(nullptr, "x", 1, 0, nullptr, 0)), KResultFail);
    KSmartPtr<KArray> before = decoder->supportedOutputTypes();
    ASSERT_EQ(before->count(), 1u);
    // Without an accepted input the rate and channels are unknown, so the single entry names the
    // PCM format and carries no attributes.
    KMediaType* bare = kQueryClass<KMediaType>(before->objectPointerAtIndex(0));
    EXPECT_EQ(bare->format(), kKMediaTypePCM);
    EXPECT_EQ(bare->attributes()->count(), 0u);
}

TEST(KOpusDecoder, DecodesATwentyMillisecondPacketOnce) {
    // 960 frames are 20 ms at 48 kHz, and 960 * 4 bytes = 3840, so each piece fills exactly one
    // encoder frame and four packets come out.
    std::vector<int16_t> pcm = sineS16(440, 8000, 48000, 2, 960 * 4);
    std::vector<KSmartPtr<KMediaSample>> packets = encodeAll(pcm, 3840);
    ASSERT_EQ(packets.size(), 4u);
    KSmartPtr<KOpusDecoder> decoder = kNew<KOpusDecoder>();
    ASSERT_EQ(decoder->setInputType(opusType(48000, 2)), KResultOK);
    EXPECT_TRUE(decoder->outputType()->isEqual(KMediaType::pcmTypeWithChannels(2, 48000, 16)));
    EXPECT_STREQ(decoder->name()->UTF8String(), "opus");
    EXPECT_EQ(decoder->setOutputType(decoder->outputType()), KResultNotImplemented);
    EXPECT_EQ(decoder->flush(), KResultNotImplemented);
    // The second packet is stamped 0.02 s. With the first, stamped 0, a timestamp that was dropped
    // and left at zero would go unnoticed.
    ASSERT_EQ(decoder->pushSample(packets[1]), KResultOK);
    KSmartPtr<KMediaSample> out = decoder->pullSample();
    ASSERT_TRUE(out);
    EXPECT_EQ(out->buffer()->length(), 3840u);
    // Masked, so the check does not depend on other flag bits.
    EXPECT_EQ(out->flags() & kKMediaSampleTimestampValid, kKMediaSampleTimestampValid);
    EXPECT_DOUBLE_EQ(out->timestamp(), packets[1]->timestamp());
    // Compares pointers: the sample carries the decoder's own type object, not an equal copy.
    EXPECT_EQ(out->type(), decoder->outputType().get());
    // One packet gives one output; the pull above emptied the decoder.
    EXPECT_EQ(decoder->pullSample(), nullptr);
}

TEST(KOpusDecoder, AnUndecodablePacketLeavesThePendingOutput) {
    LogCapture capture;
    std::vector<KSmartPtr<KMediaSample>> packets = encodeAll(sineS16(440, 8000, 48000, 2, 960), 3840);
    ASSERT_EQ(packets.size(), 1u);
    KSmartPtr<KOpusDecoder> decoder = kNew<KOpusDecoder>();
    ASSERT_EQ(decoder->setInputType(opusType(48000, 2)), KResultOK);
    // Deliberately not pulled yet: this output must still be waiting after the bad packets.
    ASSERT_EQ(decoder->pushSample(packets[0]), KResultOK);
    // A code-3 packet announcing 63 frames, and an empty packet, which is not a loss to conceal.
    const uint8_t broken[] = {0xff, 0xff, 0x01};
    // The first byte selects 20 ms frames, so 63 of them would last 1260 ms, far over the 120 ms
    // an Opus packet may hold. Both samples must be refused at the push, not at a later pull.
    for (KSmartPtr<KMediaSample> bad : {KMediaSample::sampleWithBytes(nullptr, broken, 3, 0, nullptr, 1.0),
                                        KMediaSample::sampleWithBytes(nullptr, nullptr, 0, 0, nullptr, 1.0)}) {
        EXPECT_EQ(decoder->pushSample(bad), KResultFail);
    }
    // Scans the whole log, since the order and number of other lines do not matter here.
    bool logged = false;
    for (const LogLine& line : gLog)
        logged = logged || (line.module == "KOpusDecoder" && line.message == "opus decode failed" && line.level == 3);
    EXPECT_TRUE(logged);
    // A full 3840 bytes show that the failed pushes neither replaced nor cut the output of the
    // good packet.
    KSmartPtr<KMediaSample> pending = decoder->pullSample();
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->buffer()->length(), 3840u);
}

TEST(KOpusEncoder, QueuesPCMUntilAFrameIsThere) {
    KSmartPtr<KOpusEncoder> encoder = kNew<KOpusEncoder>();
    // Each refusal leaves the encoder without an input type, so setting the bitrate and pushing
    // fail as well. The same bitrate call succeeds once 48 kHz stereo 16-bit PCM has been
    // accepted.
    EXPECT_EQ(encoder->setInputType(KMediaType::pcmTypeWithChannels(2, 44100, 16)), KResultFail);
    EXPECT_EQ(encoder->setInputType(KMediaType::pcmTypeWithChannels(2, 48000, 24)), KResultFail);
    EXPECT_EQ(encoder->setInputType(opusType(48000, 2)), KResultFail);
    EXPECT_EQ(encoder->setBitrate(64000), KResultFail);
    EXPECT_EQ(encoder->pushSample(KMediaSample::sampleWithBytes(nullptr, "ab", 2, 0, nullptr, 0)), KResultFail);
    ASSERT_EQ(encoder->setInputType(KMediaType::pcmTypeWithChannels(2, 48000, 16)), KResultOK);
    EXPECT_EQ(encoder->setBitrate(64000), KResultOK);
    EXPECT_EQ(encoder->setComplexity(5), KResultOK);
    // The output side takes an Opus type and refuses PCM, even PCM identical to the input type.
    EXPECT_EQ(encoder->setOutputType(opusType(48000, 2)), KResultOK);
    EXPECT_EQ(encoder->setOutputType(KMediaType::pcmTypeWithChannels(2, 48000, 16)), KResultFail);
    EXPECT_EQ(encoder->outputType()->format(), kKMediaTypeOpus);

    std::vector<int16_t> pcm = sineS16(1000, 6000, 48000, 2, 2000);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(pcm.data());
    const double t0 = 10.0;
    // Pieces of 1000 bytes do not line up with the 3840-byte frame: three make 3000, too few, and
    // the fourth reaches 4000 and completes a frame. Hence the null pull after each of the first
    // three.
    for (int piece = 0; piece < 4; piece++) {
        KSmartPtr<KMediaSample> s = KMediaSample::sampleWithBytes(nullptr, bytes + piece * 1000, 1000, 0, nullptr,
                                                                  t0 + piece * 1000 / 192000.0);
        ASSERT_EQ(encoder->pushSample(s), KResultOK);
        if (piece < 3) {
            EXPECT_EQ(encoder->pullSample(), nullptr) << piece;
        }
    }
    // 4000 - 3840 = 160 bytes are left over. The count is read before the pull, so the frame has
    // to leave the queue during the push.
    EXPECT_EQ(encoder->queuedBytes(), 160u);
    KSmartPtr<KMediaSample> first = encoder->pullSample();
    ASSERT_TRUE(first);
    // A packet is stamped with the time of its first PCM byte, which came with the first piece,
    // not with the time of the piece that completed it.
    EXPECT_NEAR(first->timestamp(), t0, 1e-9);
    EXPECT_EQ(first->type()->format(), kKMediaTypeOpus);
    EXPECT_EQ(encoder->pullSample(), nullptr);

    // Two more frames in one push come out oldest first, 20 ms apart.
    std::vector<int16_t> more = sineS16(1000, 6000, 48000, 2, 1920);
    // 1920 frames are 7680 bytes; with the 160 queued that makes 7840, two frames and again 160
    // left. The push is stamped 4000 bytes after t0, but the next packet begins with the queued
    // bytes, at 4000 - 160 = 3840 bytes, which is 0.02 s.
    ASSERT_EQ(encoder->pushSample(KMediaSample::sampleWithBytes(nullptr, more.data(), more.size() * 2, 0, nullptr,
                                                                t0 + 4000 / 192000.0)),
              KResultOK);
    KSmartPtr<KMediaSample> second = encoder->pullSample();
    KSmartPtr<KMediaSample> third = encoder->pullSample();
    ASSERT_TRUE(second && third);
    EXPECT_NEAR(second->timestamp(), t0 + 0.02, 1e-9);
    EXPECT_NEAR(third->timestamp(), t0 + 0.04, 1e-9);
    EXPECT_EQ(encoder->pullSample(), nullptr);
}

TEST(KOpusEncoder, UntimedInputGivesUntimedPackets) {
    // Mono at 8000 Hz also covers a frame size other than the 48 kHz one: 20 ms are 160 samples
    // here.
    KSmartPtr<KOpusEncoder> encoder = kNew<KOpusEncoder>();
    ASSERT_EQ(encoder->setInputType(KMediaType::pcmTypeWithChannels(1, 8000, 16)), KResultOK);
    // Sixty frames in one push: the packets stay untimed instead of counting up from -1.
    std::vector<int16_t> pcm = sineS16(300, 4000, 8000, 1, 160 * 60);
    KSmartPtr<KMediaSampleBuffer> buffer = KMediaSampleBuffer::initWithBytes(pcm.data(), pcm.size() * 2);
    // A timestamp of -1 means untimed. If each packet added 0.02 s to it, the fifty-first would
    // arrive at 0 and look like a real time, which is why the test pushes sixty frames.
    ASSERT_EQ(encoder->pushSample(KMediaSample::sampleWithBuffer(nullptr, buffer, 0, nullptr, -1.0)), KResultOK);
    int count = 0;
    while (KSmartPtr<KMediaSample> p = encoder->pullSample()) {
        EXPECT_DOUBLE_EQ(p->timestamp(), -1.0) << count;
        count++;
    }
    EXPECT_EQ(count, 60);
}

TEST(KMediaTransform, ClassFactoryFindsTheOpusTransforms) {
    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    // Exactly one implementation each: a second registered audio decoder or encoder makes these
    // counts fail.
    EXPECT_EQ(factory->implementationCount(true, KAudioDecoder_statics::typeNameVal), 1);
    EXPECT_EQ(factory->implementationCount(true, KAudioEncoder_statics::typeNameVal), 1);
    KSmartPtr<KObject> decoder = factory->createInstance(true, KAudioDecoder_statics::typeNameVal, 0);
    ASSERT_TRUE(decoder);
    EXPECT_STREQ(decoder->className(), "KOpusDecoder");
    // One object must answer to its abstract class, to the transform base and to both the push and
    // the pull interface, but not to the encoder class.
    EXPECT_TRUE(kQueryClass<KAudioDecoder>(decoder));
    EXPECT_TRUE(kQueryClass<KMediaTransform>(decoder));
    EXPECT_TRUE(kQueryClass<MMediaDest>(decoder));
    EXPECT_TRUE(kQueryClass<MMediaSourcePull>(decoder));
    EXPECT_EQ(kQueryClass<KAudioEncoder>(decoder), nullptr);
    // Through the interfaces, as the channel code drives it.
    MMediaDest* dest = kQueryClass<MMediaDest>(decoder);
    EXPECT_EQ(dest->setInputType(opusType(48000, 1)), KResultOK);
    // The output type follows the input just set: a mono stream gives mono PCM.
    EXPECT_EQ(kQueryClass<MMediaSourcePull>(decoder)->outputMediaType()->intForKey(kKMediaTypeChannels), 1);
    KSmartPtr<KObject> encoder = factory->createInstance(true, KAudioEncoder_statics::typeNameVal, 0);
    ASSERT_TRUE(encoder);
    EXPECT_STREQ(encoder->className(), "KOpusEncoder");
    // The encoder leaves its name null, whereas the decoder reports "opus".
    EXPECT_EQ(kQueryClass<KAudioEncoder>(encoder)->name(), nullptr);
}

// A bare video decoder keeps the defaults of its base.
K_CLASS_STATICS(BareVideoDecoder);
// Gives trivial answers for the type and sample methods and leaves name(), needsGapFlag() and
// flush() alone, so the test below sees what the base returns for them.
class BareVideoDecoder : public KInherits<KVideoDecoder, BareVideoDecoder_statics::typeNameVal> {
public:
    KResult setInputType(KMediaType*) override { return KResultFail; }
    KResult pushSample(KMediaSample*) override { return KResultFail; }
    KSmartPtr<KMediaSample> pullSample() override { return nullptr; }
    KSmartPtr<KArray> supportedOutputTypes() override { return nullptr; }
    KSmartPtr<KMediaType> outputType() override { return nullptr; }
    KResult setOutputType(KMediaType*) override { return KResultNotImplemented; }
};

TEST(KMediaTransform, BaseDefaults) {
    KSmartPtr<BareVideoDecoder> bare = kNew<BareVideoDecoder>();
    EXPECT_EQ(bare->name(), nullptr);
    EXPECT_FALSE(bare->needsGapFlag());
    EXPECT_EQ(bare->flush(), KResultNotImplemented);
    EXPECT_TRUE(kQueryClass<KVideoDecoder>(bare));
    // The class names KVideoDecoder alone as its parent; the push interface has to be found
    // through it.
    EXPECT_TRUE(kQueryClass<MMediaDest>(bare));
}

// The network's arrival order of 20 ms packets, against a playout clock the test drives: at
// each tick the packets that have arrived by then go into the jitter buffer, and the player
// takes what the buffer hands out first. The buffer restores presentation order; what never
// arrives is a gap in the output, which the buffer does not fill.
TEST(KMediaJitterBuffer, ArrivalPatternsThroughTheDecoder) {
    const int kPackets = 12;
    std::vector<int16_t> pcm = sineS16(700, 9000, 48000, 2, 960 * kPackets);
    std::vector<KSmartPtr<KMediaSample>> packets = encodeAll(pcm, 3840);
    ASSERT_EQ(int(packets.size()), kPackets);

    // Reference: every packet decoded in order.
    std::vector<std::string> reference;
    {
        // A single decoder runs through all packets, because Opus prediction carries state from
        // one packet to the next. The reference bytes hold for this exact sequence.
        KSmartPtr<KOpusDecoder> decoder = kNew<KOpusDecoder>();
        decoder->setInputType(opusType(48000, 2));
        for (const KSmartPtr<KMediaSample>& p : packets) {
            ASSERT_EQ(decoder->pushSample(p), KResultOK);
            // The pulled sample is a temporary that lives until the end of the statement; bytesOf
            // copies the bytes out before then.
            reference.push_back(bytesOf(decoder->pullSample()));
        }
    }

    // A loss leaves no marker in `played`: the next packet simply moves up. In the last row packet
    // 2 arrives at tick 9, after 0, 1, 3, 4, 5 and 6 were taken at ticks 3 to 8; it is now the
    // earliest in the buffer and plays before 7.
    struct Row {
        const char* name;
        // Arrival tick of each packet (index = packet number); -1: lost.
        std::vector<int> arrival;
        // Packets played, in order (a tick that finds nothing plays nothing).
        std::vector<int> played;
    } rows[] = {
        {"in order", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"neighbours swapped", {0, 2, 1, 3, 5, 4, 6, 7, 9, 8, 10, 11}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"one lost", {0, 1, 2, -1, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"burst of three lost", {0, 1, -1, -1, -1, 5, 6, 7, 8, 9, 10, 11}, {0, 1, 5, 6, 7, 8, 9, 10, 11}},
        {"late burst all at once", {0, 1, 5, 5, 5, 5, 6, 7, 8, 9, 10, 11}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"reversed within the depth", {3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"too late for its slot", {0, 1, 9, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 1, 3, 4, 5, 6, 2, 7, 8, 9, 10, 11}},
    };
    // The player starts `depth` ticks after the first packet and takes one packet per tick.
    const int depth = 3;
    for (const Row& row : rows) {
        // The buffer gets its depth in seconds, 3 * 0.02 = 0.06, while the loop below counts in
        // ticks. A new buffer and decoder per row keep the patterns apart.
        KSmartPtr<KMediaJitterBuffer> jitter = kNew<KMediaJitterBuffer>(depth * 0.02);
        KSmartPtr<KOpusDecoder> decoder = kNew<KOpusDecoder>();
        ASSERT_EQ(decoder->setInputType(opusType(48000, 2)), KResultOK);
        std::vector<int> played;
        // 12 + 3 + 12 = 27 ticks leave 24 takes for at most 12 packets, so the buffer is drained
        // and the last ticks find it empty.
        for (int tick = 0; tick < kPackets + depth + 12; tick++) {
            // Arrivals are added before the take of the same tick. The reversed row depends on it:
            // packet 0 arrives at tick 3 and must be the one played at tick 3.
            for (int p = 0; p < kPackets; p++)
                if (row.arrival[size_t(p)] == tick) {
                    EXPECT_EQ(jitter->addSample(packets[size_t(p)]), KResultOK);
                }
            if (tick < depth)
                continue;
            KSmartPtr<KMediaSample> next = jitter->takeFirstSample();
            if (!next)
                continue;
            // Recovers the packet number from its time. Rounding matters because the division can
            // land just under a whole number, which a plain cast would cut to the packet before.
            const int number = int(std::lround(next->timestamp() / 0.02));
            played.push_back(number);
            ASSERT_EQ(decoder->pushSample(next), KResultOK);
            KSmartPtr<KMediaSample> decoded = decoder->pullSample();
            ASSERT_TRUE(decoded);
            EXPECT_EQ(decoded->buffer()->length(), 3840u);
            EXPECT_NEAR(decoded->timestamp(), next->timestamp(), 1e-12);
            // A stream that arrives in order decodes exactly as the reference.
            if (std::string(row.name) == "in order" || std::string(row.name) == "late burst all at once") {
                // Equal bytes need a decoder that has seen the same packets from the start, as in
                // these rows. The other rows check length and timestamp alone.
                EXPECT_EQ(bytesOf(decoded), reference[size_t(number)]) << row.name << " packet " << number;
            }
        }
        EXPECT_EQ(played, row.played) << row.name;
        // Nothing may remain, such as a second copy of a packet already played.
        EXPECT_EQ(jitter->takeFirstSample(), nullptr) << row.name;
    }
}

TEST(KMediaJitterBuffer, OrdersByTimestamp) {
    // The depth is reported back, but it does not hold samples here: the takes below succeed at
    // once although the timed samples span just 0.04 s.
    KSmartPtr<KMediaJitterBuffer> jitter = kNew<KMediaJitterBuffer>(0.1);
    EXPECT_EQ(jitter->takeFirstSample(), nullptr);
    EXPECT_DOUBLE_EQ(jitter->depth(), 0.1);
    std::vector<KSmartPtr<KMediaSample>> samples;
    // Out of order on purpose, with 0.02 twice. The expected order 1, 3, 0, 2 shows that equal
    // times keep their order of arrival.
    for (double t : {0.04, 0.02, 0.06, 0.02})
        samples.push_back(KMediaSample::sampleWithBytes(nullptr, "x", 1, 0, nullptr, t));
    for (const KSmartPtr<KMediaSample>& s : samples)
        EXPECT_EQ(jitter->addSample(s), KResultOK);
    // Added last, yet taken first: -1 sorts below every real timestamp, so an untimed sample does
    // not wait behind timed ones.
    KSmartPtr<KMediaSample> untimed = KMediaSample::sampleWithBytes(nullptr, "u", 1, 0, nullptr, -1.0);
    jitter->addSample(untimed);
    EXPECT_EQ(jitter->takeFirstSample(), untimed);
    EXPECT_EQ(jitter->takeFirstSample(), samples[1]);
    EXPECT_EQ(jitter->takeFirstSample(), samples[3]);
    EXPECT_EQ(jitter->takeFirstSample(), samples[0]);
    EXPECT_EQ(jitter->takeFirstSample(), samples[2]);
    EXPECT_EQ(jitter->takeFirstSample(), nullptr);
}

// Opus from and to the outside tools: our packets in an Ogg file decode with opusdec and
// ffmpeg, and opusenc's packets with our decoder, each above 20 dB SNR against the source.
const double kMinimumSNR = 20.0;

TEST(KOpusInterop, OurPacketsDecodeWithOpusdecAndFfmpeg) {
    // The macro returns from the enclosing test when a tool is absent, so it stands before
    // anything is created and works only in a function returning void.
    REQUIRE_TOOLS("opusdec", "ffmpeg");
    TemporaryDirectory dir;
    ASSERT_TRUE(dir.valid());
    const size_t frames = 48000;
    std::vector<int16_t> pcm = sineS16(1000, 10000, 48000, 2, frames);
    // Pieces of 1000 bytes are not whole 20 ms frames, so the encoder's queueing is covered too.
    // One second of audio gives 192000 / 3840 = 50 packets.
    std::vector<KSmartPtr<KMediaSample>> packets = encodeAll(pcm, 1000);
    std::vector<std::string> bytes;
    for (const KSmartPtr<KMediaSample>& p : packets)
        bytes.push_back(bytesOf(p));
    const std::string file = oggOpusFile(bytes, 2, 312);
    ASSERT_TRUE(writeFile(dir.path("ours.opus"), file.data(), file.size()));
    const std::vector<double> reference = channel(pcm, 2, 0);

    // Dither would add noise of its own to the 16-bit output and lower the measured SNR.
    ASSERT_NE(run("opusdec --quiet --rate 48000 --no-dither " + dir.path("ours.opus") + " " + dir.path("opusdec.raw")),
              "<failed>");
    std::vector<double> opusdec = channel(samplesOf<int16_t>(readFile(dir.path("opusdec.raw"))), 2, 0);
    // Stops when the tool wrote half a second or less, before the SNR is measured on too little
    // audio.
    ASSERT_GT(opusdec.size(), frames / 2);
    // The last argument bounds the search for the delay between the two signals, so a constant
    // offset at the start does not count as an error.
    const double opusdecSNR = bestSNR(reference, opusdec, 4800, 24000, 1000);
    EXPECT_GT(opusdecSNR, kMinimumSNR) << "opusdec";

    // Standard input is closed off so that ffmpeg cannot wait for a key; rate, channels and sample
    // format are forced to match the reference.
    ASSERT_NE(run("ffmpeg -nostdin -loglevel error -y -i " + dir.path("ours.opus") + " -f s16le -ac 2 -ar 48000 " +
                  dir.path("ffmpeg.raw")),
              "<failed>");
    std::vector<double> ffmpeg = channel(samplesOf<int16_t>(readFile(dir.path("ffmpeg.raw"))), 2, 0);
    ASSERT_GT(ffmpeg.size(), frames / 2);
    const double ffmpegSNR = bestSNR(reference, ffmpeg, 4800, 24000, 1000);
    EXPECT_GT(ffmpegSNR, kMinimumSNR) << "ffmpeg";
    std::printf("KOpusEncoder -> opusdec: SNR %.1f dB, -> ffmpeg: SNR %.1f dB\n", opusdecSNR, ffmpegSNR);
}

TEST(KOpusInterop, OpusencPacketsDecodeWithOurDecoder) {
    REQUIRE_TOOLS("opusenc");
    TemporaryDirectory dir;
    ASSERT_TRUE(dir.valid());
    const size_t frames = 48000;
    // Both passes use the same file names in the directory, so each pass writes its input and
    // encodes it before reading anything.
    for (int channels : {2, 1}) {
        std::vector<int16_t> pcm = sineS16(523.25, 12000, 48000, channels, frames);
        ASSERT_TRUE(writeFile(dir.path("in.raw"), pcm.data(), pcm.size() * 2));
        // Headerless PCM says nothing about itself, so the rate and channel count must be given on
        // the command line and must match what was written.
        ASSERT_NE(run("opusenc --quiet --raw --raw-rate 48000 --raw-chan " + std::to_string(channels) + " " +
                      dir.path("in.raw") + " " + dir.path("theirs.opus")),
                  "<failed>");
        int preSkip = 0;
        std::vector<std::string> packets = oggOpusPackets(readFile(dir.path("theirs.opus")), &preSkip);
        // One second in 20 ms packets is about 50; more than 40 proves that the Ogg reader did not
        // stop early.
        ASSERT_GT(packets.size(), 40u);
        EXPECT_GT(preSkip, 0);
        KSmartPtr<KOpusDecoder> decoder = kNew<KOpusDecoder>();
        ASSERT_EQ(decoder->setInputType(opusType(48000, channels)), KResultOK);
        std::vector<int16_t> decoded;
        for (const std::string& p : packets) {
            // Packets go in file order through one decoder, untimed, since only the sound is
            // compared. Each is pulled before the next push.
            ASSERT_EQ(decoder->pushSample(KMediaSample::sampleWithBytes(nullptr, p.data(), p.size(), 0, nullptr, -1)),
                      KResultOK);
            KSmartPtr<KMediaSample> out = decoder->pullSample();
            ASSERT_TRUE(out);
            const int16_t* s = static_cast<const int16_t*>(out->buffer()->bytes());
            // The length is in bytes, so half of it is the number of interleaved int16_t values.
            // They are copied while `out` still owns the buffer.
            decoded.insert(decoded.end(), s, s + out->buffer()->length() / 2);
        }
        std::vector<double> ours = channel(decoded, channels, 0);
        // The decoded stream leads with the encoder's pre-skip, which the search for the best
        // delay absorbs.
        const double snr = bestSNR(channel(pcm, channels, 0), ours, 4800, 24000, size_t(preSkip) + 200);
        EXPECT_GT(snr, kMinimumSNR) << channels << " channels";
        std::printf("opusenc -> KOpusDecoder, %d channels: SNR %.1f dB\n", channels, snr);
    }
}

}  // namespace
