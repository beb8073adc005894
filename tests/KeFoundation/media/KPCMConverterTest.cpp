/*
 * Checks the PCM converter, which turns input of two or more channels into stereo at another
 * sample rate or bit depth. A test sets the input type, then an output type from the list this
 * input allows, and feeds samples one after another; the resampler holds back a tail between
 * calls, so consecutive chunks join without a seam. Expected values are small enough to work out
 * by hand, while whole signals are compared with sox or measured by level. Refusals and
 * unsupported settings are also observed through the captured log.
 */
#include "media/KPCMConverter.h"
#include "../TemporaryDirectory.h"
#include "../TestLogCapture.h"
#include "../TestProcess.h"
#include "AudioSignal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

bool haveSox() { return run("command -v sox") != "<failed>"; }

// Accepts a null object and a null description, since the refusal test prints a null type in its
// failure message.
std::string typeText(KObject* o) {
    KSmartPtr<KString> d = o ? o->description() : nullptr;
    return d ? d->UTF8String() : "(null)";
}

// A null list gives an empty vector, so a missing list shows up as a failed comparison and not as
// a crash.
std::vector<std::string> typeTexts(KArray* types) {
    std::vector<std::string> out;
    for (uint64_t i = 0; types && i < types->count(); i++)
        out.push_back(typeText(types->objectPointerAtIndex(i)));
    return out;
}

// The input type goes first because the allowed output types depend on it. EXPECT is used since
// ASSERT cannot stand in a function that returns a value.
KSmartPtr<KPCMConverter> converter(int channels, int rate, int depth, int outRate, int outDepth) {
    KSmartPtr<KPCMConverter> c = kNew<KPCMConverter>();
    EXPECT_EQ(c->setInputType(KMediaType::pcmTypeWithChannels(channels, rate, depth)), KResultOK);
    EXPECT_EQ(c->setOutputType(KMediaType::pcmTypeWithChannels(2, outRate, outDepth)), KResultOK);
    return c;
}

// Stereo 16-bit frames given by one channel's values (both channels the same).
KSmartPtr<KMediaSample> stereo16(const std::vector<int16_t>& values, double timestamp = -1.0) {
    std::vector<int16_t> frames;
    for (int16_t v : values) {
        frames.push_back(v);
        frames.push_back(v);
    }
    // The default timestamp of -1 marks the sample as untimed. An empty `values` gives a valid
    // sample of length 0.
    return KMediaSample::sampleWithBytes(KMediaType::pcmTypeWithChannels(2, 48000, 16), frames.data(),
                                         frames.size() * 2, 0, nullptr, timestamp);
}

std::vector<int64_t> leftChannel(KMediaSample* s, int depth) {
    std::vector<int64_t> out;
    const uint8_t* p = static_cast<const uint8_t*>(s->buffer()->bytes());
    // The step is one stereo frame, 4 bytes at 16 bits and 8 at 32, which skips the right channel.
    // An incomplete frame at the end is ignored, and any depth other than 16 is read as 32.
    const size_t step = size_t(depth / 8) * 2;
    for (size_t at = 0; at + step <= s->buffer()->length(); at += step) {
        if (depth == 16) {
            int16_t v;
            // Copied instead of cast, since a byte pointer need not be aligned for the wider type.
            std::memcpy(&v, p + at, 2);
            out.push_back(v);
        } else {
            int32_t v;
            std::memcpy(&v, p + at, 4);
            out.push_back(v);
        }
    }
    return out;
}

TEST(KPCMConverter, OutputTypesOfAStereo48kInput) {
    KSmartPtr<KPCMConverter> c = kNew<KPCMConverter>();
    // Before an input type is set there is no list at all, not an empty one.
    EXPECT_EQ(c->supportedOutputTypes(), nullptr);
    ASSERT_EQ(c->setInputType(KMediaType::pcmTypeWithChannels(2, 48000, 16)), KResultOK);
    // The order is part of the check: the input's own rate first, then the other rates ascending,
    // and the input's depth first within each rate. The input format itself is absent, as nothing
    // would be converted.
    EXPECT_EQ(typeTexts(c->supportedOutputTypes()),
              (std::vector<std::string>{"<pcm 48000x2x32>", "<pcm 44100x2x16>", "<pcm 44100x2x32>", "<pcm 96000x2x16>",
                                        "<pcm 96000x2x32>"}));
    // A second input type replaces the list. With six channels the input's own rate and depth do
    // appear, because the reduction to stereo is a conversion in itself.
    ASSERT_EQ(c->setInputType(KMediaType::pcmTypeWithChannels(6, 96000, 32)), KResultOK);
    EXPECT_EQ(typeTexts(c->supportedOutputTypes()),
              (std::vector<std::string>{"<pcm 96000x2x32>", "<pcm 96000x2x16>", "<pcm 44100x2x32>", "<pcm 44100x2x16>",
                                        "<pcm 48000x2x32>", "<pcm 48000x2x16>"}));
}

TEST(KPCMConverter, RefusedTypes) {
    LogCapture capture;
    KSmartPtr<KPCMConverter> c = kNew<KPCMConverter>();
    KSmartPtr<KMutableMediaType> noRate = KMutableMediaType::audioTypeWithFormat(kKMediaTypePCM);
    noRate->setIntForKey(kKMediaTypeChannels, 2);
    noRate->setIntForKey(kKMediaTypeDepthBits, 16);
    // In turn: mono, 24 bits, a format other than PCM, a missing rate and a null type. The
    // explicit pointer types give the list a single element type.
    for (KSmartPtr<KMediaType> bad :
         {KMediaType::pcmTypeWithChannels(1, 48000, 16), KMediaType::pcmTypeWithChannels(2, 48000, 24),
          KMediaType::audioTypeWithFormat(kKMediaTypeOpus), KSmartPtr<KMediaType>(noRate), KSmartPtr<KMediaType>()}) {
        // Cleared each time, so that the last line checked below comes from this refusal and not
        // from the one before.
        gLog.clear();
        EXPECT_EQ(c->setInputType(bad), KResultFail) << typeText(bad);
        ASSERT_FALSE(gLog.empty());
        // rfind with position 0 is a prefix test; the text after the line break is left unchecked.
        EXPECT_EQ(gLog.back().message.rfind("unsupported type:\n", 0), 0u) << gLog.back().message;
        EXPECT_EQ(gLog.back().module, "PCMConverter");
    }
    ASSERT_EQ(c->setInputType(KMediaType::pcmTypeWithChannels(2, 48000, 16)), KResultOK);
    EXPECT_EQ(c->setOutputType(KMediaType::pcmTypeWithChannels(2, 48000, 16)), KResultFail);  // not listed
    EXPECT_EQ(c->setOutputType(KMediaType::pcmTypeWithChannels(1, 44100, 16)), KResultFail);
    EXPECT_EQ(c->setOutputType(KMediaType::pcmTypeWithChannels(2, 22050, 16)), KResultFail);
    EXPECT_EQ(c->setOutputType(nullptr), KResultFail);

    gLog.clear();
    // A rate outside the supported ones is still accepted as input, with a log line, but cannot be
    // resampled: the list offers its own rate at both depths and no other.
    ASSERT_EQ(c->setInputType(KMediaType::pcmTypeWithChannels(4, 22050, 16)), KResultOK);
    EXPECT_EQ(typeTexts(c->supportedOutputTypes()), (std::vector<std::string>{"<pcm 22050x2x16>", "<pcm 22050x2x32>"}));
    bool logged = false;
    for (const LogLine& line : gLog)
        logged = logged || line.message == "input sample rate [22050] is not supported.";
    EXPECT_TRUE(logged);
}

TEST(KPCMConverter, ConvertingLogAndTheKaiserFilter) {
    LogCapture capture;
    // The converting line is logged once the output type is set, which makes it the last entry
    // after the helper returns.
    KSmartPtr<KPCMConverter> c = converter(6, 48000, 32, 44100, 16);
    ASSERT_FALSE(gLog.empty());
    EXPECT_EQ(gLog.back().message,
              "converting: channels [6] -> [2]; sample rate [48000] -> [44100]; depth bits [32] -> [16].");
    EXPECT_EQ(c->filterType(), kKPCMFilterKaiser);
    // The factors are the two rates divided by their greatest common divisor: for 48000 and 44100
    // that is 300, giving 147 up and 160 down.
    EXPECT_EQ(c->tapCount(), 135);
    EXPECT_EQ(c->upFactor(), 147);
    EXPECT_EQ(c->downFactor(), 160);
    // Raising the rate uses no filter, hence 0 taps; lowering it does. The tap count here follows
    // the input rate: both reductions from 96000 have 269.
    struct Row {
        int from, to;
        int64_t taps, up, down;
    } rows[] = {{44100, 48000, 0, 160, 147}, {44100, 96000, 0, 320, 147},   {48000, 44100, 135, 147, 160},
                {48000, 96000, 0, 2, 1},     {96000, 44100, 269, 147, 320}, {96000, 48000, 269, 1, 2}};
    for (const Row& row : rows) {
        KSmartPtr<KPCMConverter> r = converter(2, row.from, 16, row.to, 16);
        EXPECT_EQ(r->tapCount(), row.taps) << row.from << "->" << row.to;
        EXPECT_EQ(r->upFactor(), row.up);
        EXPECT_EQ(r->downFactor(), row.down);
    }
    EXPECT_EQ(converter(2, 44100, 16, 48000, 16)->filterType(), kKPCMFilterNone);
    KSmartPtr<KPCMConverter> k = converter(2, 44100, 16, 48000, 16);
    // A filter can also be requested where none is chosen by default, and the taps are then
    // computed for this pair of rates.
    k->setFilterType(kKPCMFilterKaiser);
    EXPECT_EQ(k->tapCount(), 125);
    gLog.clear();
    // An unknown type does not keep the previous filter: the count drops from 125 to 21, and the
    // number is logged.
    k->setFilterType(9);
    EXPECT_EQ(k->tapCount(), 21);
    ASSERT_FALSE(gLog.empty());
    EXPECT_EQ(gLog.back().message, "filter type [9] is not supported.");
}

TEST(KPCMConverter, WindowedFiltersAreSymmetricLowPasses) {
    for (int32_t t : {kKPCMFilterRectangular, kKPCMFilterTriangular, kKPCMFilterHann, kKPCMFilterHamming,
                      kKPCMFilterBlackman, kKPCMFilterKaiser}) {
        KSmartPtr<KPCMConverter> c = converter(2, 96000, 16, 48000, 16);
        c->setFilterType(t);
        const std::vector<double>& taps = c->taps();
        ASSERT_GE(taps.size(), 21u);
        // Equal taps at mirrored positions delay all frequencies alike, so filtering shifts the
        // waveform without bending it.
        for (size_t i = 0; i < taps.size(); i++)
            EXPECT_NEAR(taps[i], taps[taps.size() - 1 - i], 1e-12) << t;
        // The peak must sit in the middle, for example at index 134 of 269 taps.
        EXPECT_EQ(*std::max_element(taps.begin(), taps.end()), taps[taps.size() / 2]) << t;
    }
}

TEST(KPCMConverter, DoublingTheRateInterpolatesAndCarriesTheAnchor) {
    KSmartPtr<KPCMConverter> c = converter(2, 48000, 16, 96000, 16);
    // Three frames give five: each input frame plus the midpoint between neighbours. The last
    // frame, 20, is kept as the anchor for the next call.
    KSmartPtr<KMediaSample> first = c->convertSample(stereo16({0, 10, 20}));
    EXPECT_EQ(leftChannel(first, 16), (std::vector<int64_t>{0, 5, 10, 15, 20}));
    EXPECT_TRUE(c->tailIsAnchorOnly());
    EXPECT_EQ(c->tailFrameCount(), 1u);
    // Starts with 25, the midpoint of the kept 20 and the new 30. Without the anchor this value
    // would be missing at every chunk border.
    KSmartPtr<KMediaSample> second = c->convertSample(stereo16({30, 40}));
    EXPECT_EQ(leftChannel(second, 16), (std::vector<int64_t>{25, 30, 35, 40}));
    // An empty sample changes nothing; clearing starts the interpolation over.
    EXPECT_EQ(c->convertSample(stereo16({}))->buffer()->length(), 0u);
    // The empty sample gave empty output and did not use up the anchor.
    EXPECT_EQ(c->tailFrameCount(), 1u);
    c->clearPending();
    EXPECT_EQ(c->tailFrameCount(), 0u);
    // The output begins at -7 itself; with the old anchor still held, a midpoint between 40 and -7
    // would come first.
    EXPECT_EQ(leftChannel(c->convertSample(stereo16({-7, -9})), 16), (std::vector<int64_t>{-7, -8, -9}));
}

TEST(KPCMConverter, FortyFourOneToFortyEightCarriesUpsampledFrames) {
    KSmartPtr<KPCMConverter> c = converter(2, 44100, 16, 48000, 16);
    // 441 frames are 10 ms at 44100 Hz, so the four chunks cover 40 ms.
    std::vector<int16_t> pcm = sineS16(440, 5000, 44100, 2, 441 * 4);
    std::vector<size_t> counts;
    for (int i = 0; i < 4; i++) {
        KSmartPtr<KMediaSample> in =
            KMediaSample::sampleWithBytes(nullptr, pcm.data() + i * 441 * 2, 441 * 4, 0, nullptr, 1.0 + i * 0.01);
        KSmartPtr<KMediaSample> out = c->convertSample(in);
        ASSERT_TRUE(out);
        counts.push_back(out->buffer()->length() / 4);
        if (i == 0) {
            // 441 frames interpolated by 160 give 440 * 160 + 1 = 70401 steps. Taking one in 147
            // makes 478 output frames, which use 70266, and 135 steps wait for the next chunk.
            EXPECT_EQ(c->tailFrameCount(), 135u);
            EXPECT_FALSE(c->tailIsAnchorOnly());
            EXPECT_DOUBLE_EQ(out->timestamp(), 1.0);
        }
        EXPECT_EQ(out->flags(), kKMediaSampleTimestampValid);
        // The output is stamped with what the resampler held back before it.
        if (i == 1) {
            // The first chunk lasted 10 ms but gave 478 / 48000 s of output, so about 41.7 µs were
            // held back. The second output is stamped that much before 1.01, exactly where the
            // first one ended.
            EXPECT_NEAR(out->timestamp(), 1.01 - (441.0 / 44100 - 478.0 / 48000), 1e-12);
        }
    }
    // From the second chunk on there is an anchor, so 441 * 160 = 70560 steps arrive, which is
    // exactly 480 * 147. The tail stays at 135 and the count at 480.
    EXPECT_EQ(counts, (std::vector<size_t>{478, 480, 480, 480}));
    // The drift is input time minus output time. It remains at the first chunk's 41.7 µs and does
    // not grow from chunk to chunk.
    EXPECT_NEAR(c->timestampDrift(), 0.04 - (478.0 + 480 * 3) / 48000, 1e-12);
}

TEST(KPCMConverter, DepthAndChannelSteps) {
    KSmartPtr<KPCMConverter> up = converter(2, 48000, 16, 48000, 32);
    KSmartPtr<KMediaSample> wide = up->convertSample(stereo16({-1, 32767, -32768, 0, 1}, 0.5));
    // Widening repeats the 16 bits in both halves: 0x7FFF becomes 0x7FFF7FFF = 2147450879, and 1
    // becomes 65537. Full scale thus maps almost to full scale, which a plain shift would miss by
    // more.
    EXPECT_EQ(leftChannel(wide, 32), (std::vector<int64_t>{-1, 2147450879, -2147450880, 0, 65537}));
    EXPECT_DOUBLE_EQ(wide->timestamp(), 0.5);
    EXPECT_EQ(typeText(wide->type()), "<pcm 48000x2x32>");

    KSmartPtr<KPCMConverter> down = converter(2, 48000, 32, 48000, 16);
    // Narrowing keeps the upper half, which rounds down: 65535 gives 0, 65536 gives 1 and -65537
    // gives -2. The first two values undo the widening above exactly.
    const int32_t values[] = {-1, 2147450879, INT32_MIN, 65535, 65536, -65537};
    std::vector<int32_t> frames;
    for (int32_t v : values) {
        frames.push_back(v);
        frames.push_back(v);
    }
    KSmartPtr<KMediaSample> narrow = down->convertSample(KMediaSample::sampleWithBytes(
        KMediaType::pcmTypeWithChannels(2, 48000, 32), frames.data(), frames.size() * 4, 0, nullptr, -1));
    EXPECT_EQ(leftChannel(narrow, 16), (std::vector<int64_t>{-1, 32767, -32768, 0, 1, -2}));
    // Untimed input leaves the timestamp flag unset on the output as well.
    EXPECT_EQ(narrow->flags(), 0u);

    // Six channels keep the first two.
    KSmartPtr<KPCMConverter> six = converter(6, 48000, 16, 48000, 32);
    // Thirteen values are two frames of six and one left over, which is dropped. The output is 2
    // frames * 2 channels * 4 bytes = 16 bytes, and its second frame starts from 7 and 8.
    const int16_t surround[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    KSmartPtr<KMediaSample> two =
        six->convertSample(KMediaSample::sampleWithBytes(nullptr, surround, sizeof surround, 0, nullptr, 2.0));
    ASSERT_EQ(two->buffer()->length(), 16u);
    const int32_t* s = static_cast<const int32_t*>(two->buffer()->bytes());
    EXPECT_EQ(s[0], (1 << 16) | 1);
    EXPECT_EQ(s[1], (2 << 16) | 2);
    EXPECT_EQ(s[2], (7 << 16) | 7);
    EXPECT_EQ(s[3], (8 << 16) | 8);
    EXPECT_DOUBLE_EQ(two->timestamp(), 2.0);

    // Nothing to convert: the sample itself.
    KSmartPtr<KPCMConverter> same = kNew<KPCMConverter>();
    // No output type is set, so the converter passes samples through and returns the very object
    // it was given.
    ASSERT_EQ(same->setInputType(KMediaType::pcmTypeWithChannels(2, 48000, 16)), KResultOK);
    KSmartPtr<KMediaSample> in = stereo16({1, 2});
    EXPECT_EQ(same->convertSample(in), in);
}

// Our converter and sox on the same input. A 100 Hz tone is one that linear interpolation
// follows to well under one step, so every output sample is to lie within one step of sox's
// (no dither on either side); 32-bit outputs are compared in steps of 16-bit audio, by their
// upper halves, which is what a 16-bit input's repeated pattern leaves exact. The
// tone stays at -30 dBFS: the 40 dB Kaiser low-pass of the rate reductions passes 100 Hz with a
// gain up to 2.5e-4 off unity, which at -12 dBFS alone comes to two steps.
struct SoxRow {
    // The output has no channel count because the converter's output is stereo in every row.
    int channels, rate, depth, outRate, outDepth;
};

std::vector<int64_t> runOurs(const SoxRow& row, const std::string& input) {
    KSmartPtr<KPCMConverter> c = converter(row.channels, row.rate, row.depth, row.outRate, row.outDepth);
    // 10 ms of whole frames, for example 441 * 2 * 2 = 1764 bytes at 44100 Hz stereo 16-bit.
    // Feeding chunks instead of the whole signal brings the carried tail into the comparison.
    const size_t chunk = size_t(row.rate / 100) * size_t(row.channels) * size_t(row.depth / 8);
    std::vector<int64_t> left;
    for (size_t at = 0; at < input.size(); at += chunk) {
        KSmartPtr<KMediaSample> out = c->convertSample(KMediaSample::sampleWithBytes(
            nullptr, input.data() + at, std::min(chunk, input.size() - at), 0, nullptr, double(at)));
        std::vector<int64_t> part = leftChannel(out, row.outDepth);
        left.insert(left.end(), part.begin(), part.end());
    }
    return left;
}

std::string inputSignal(const SoxRow& row, double frequency, double amplitude, double seconds) {
    const size_t frames = size_t(row.rate * seconds);
    std::string bytes;
    for (size_t i = 0; i < frames; i++) {
        for (int ch = 0; ch < row.channels; ch++) {
            // Each channel is shifted in phase by half a radian, so picking the wrong channel as
            // the left one changes the result.
            const double v = amplitude * std::sin(2 * M_PI * frequency * double(i) / row.rate + ch * 0.5);
            if (row.depth == 16) {
                const int16_t s = int16_t(std::lround(v));
                bytes.append(reinterpret_cast<const char*>(&s), 2);
            } else {
                // The amplitude is in 16-bit units at both depths; the factor 65536 puts it in the
                // upper half, and the lower half holds the fraction. It must stay below 32768 to
                // fit.
                const int32_t s = int32_t(std::lround(v * 65536.0));
                bytes.append(reinterpret_cast<const char*>(&s), 4);
            }
        }
    }
    return bytes;
}

TEST(KPCMConverter, EveryPairAgainstSox) {
    // Same policy as for the Opus tools: a missing program fails the test under CI and skips it
    // elsewhere. Either way the test returns here.
    if (!haveSox()) {
        if (std::getenv("CI") && std::string(std::getenv("CI")) == "true")
            FAIL() << "sox is missing (scripts/install-deps.sh installs it)";
        GTEST_SKIP() << "sox is missing";
    }
    TemporaryDirectory dir;
    ASSERT_TRUE(dir.valid());
    const SoxRow rows[] = {
        {2, 44100, 16, 48000, 16}, {2, 44100, 16, 96000, 16}, {2, 48000, 16, 44100, 16}, {2, 48000, 16, 96000, 16},
        {2, 96000, 16, 44100, 16}, {2, 96000, 16, 48000, 16}, {2, 48000, 16, 48000, 32}, {2, 48000, 32, 48000, 16},
        {2, 44100, 32, 48000, 32}, {6, 48000, 16, 48000, 32}, {6, 48000, 32, 44100, 16}, {4, 96000, 16, 44100, 32},
    };
    for (const SoxRow& row : rows) {
        const std::string name = std::to_string(row.channels) + "x" + std::to_string(row.rate) + "x" +
                                 std::to_string(row.depth) + " -> 2x" + std::to_string(row.outRate) + "x" +
                                 std::to_string(row.outDepth);
        const std::string input = inputSignal(row, 100, 1000, 1.0);
        ASSERT_TRUE(writeFile(dir.path("in.raw"), input.data(), input.size()));
        // -D turns sox's dither off. Raw files have no header, so the input format is spelled out,
        // and remix 1 2 keeps the first two channels as the converter does.
        std::string command = "sox -D -t raw -e signed -r " + std::to_string(row.rate) + " -b " +
                              std::to_string(row.depth) + " -c " + std::to_string(row.channels) + " " +
                              dir.path("in.raw") + " -t raw -e signed -b " + std::to_string(row.outDepth) + " -c 2 " +
                              dir.path("sox.raw") + " remix 1 2";
        // The rate effect is added only when the rates differ, so the rows that change depth or
        // channels alone are not resampled by sox either.
        if (row.outRate != row.rate)
            command += " rate -v " + std::to_string(row.outRate);
        ASSERT_NE(run(command), "<failed>") << command;
        const std::string soxBytes = readFile(dir.path("sox.raw"));
        std::vector<int64_t> sox;
        for (size_t at = 0; at + size_t(row.outDepth / 8) * 2 <= soxBytes.size(); at += size_t(row.outDepth / 8) * 2) {
            if (row.outDepth == 16) {
                int16_t v;
                std::memcpy(&v, soxBytes.data() + at, 2);
                sox.push_back(v);
            } else {
                int32_t v;
                std::memcpy(&v, soxBytes.data() + at, 4);
                sox.push_back(v);
            }
        }
        std::vector<int64_t> ours = runOurs(row, input);
        // The ends differ by what each side holds back; the middle must agree.
        const size_t n = std::min(ours.size(), sox.size());
        // One second of input should give about outRate frames. Requiring nine tenths also keeps
        // the unsigned subtraction in the loop bound below from wrapping around.
        ASSERT_GT(n, size_t(row.outRate) * 9 / 10) << name;
        // For 32-bit output one step is 65536, a unit of the upper half. The loop below leaves out
        // 50 ms at either end, 2400 frames at 48000 Hz.
        const double step = row.outDepth == 32 ? 65536.0 : 1.0;
        double worst = 0;
        for (size_t i = size_t(row.outRate) / 20; i < n - size_t(row.outRate) / 20; i++)
            worst = std::max(worst, std::fabs(std::floor(double(ours[i]) / step) - std::round(double(sox[i]) / step)));
        EXPECT_LE(worst, 1.0) << name;
        std::printf("%-26s worst difference to sox: %.3f steps\n", name.c_str(), worst);
    }
}

// A tone above the new Nyquist frequency is removed before the rate falls, instead of folding
// back into the audible band; one well inside the band passes.
TEST(KPCMConverter, AliasRejectionOfRateReductions) {
    // The tones lie on both sides of half the new rate. For 44100 that is 22050 Hz: 23000 would
    // fold back to 44100 - 23000 = 21100 Hz, and 22500 tests the filter just 450 Hz above the
    // limit.
    struct Row {
        int rate, outRate;
        double tone;
        bool passes;
    } rows[] = {{48000, 44100, 23000, false}, {48000, 44100, 22500, false}, {96000, 48000, 30000, false},
                {96000, 44100, 25000, false}, {48000, 44100, 1000, true},   {96000, 48000, 15000, true}};
    // Two dB below the 40 dB for which the Kaiser low-pass is designed.
    const double kMinimumRejectionDB = 38.0;
    for (const Row& row : rows) {
        SoxRow geometry{2, row.rate, 16, row.outRate, 16};
        const std::string input = inputSignal(geometry, row.tone, 16000, 0.5);
        std::vector<int64_t> out = runOurs(geometry, input);
        std::vector<double> x(out.begin(), out.end());
        // The RMS level of a sine is its amplitude divided by the square root of two, here about
        // 11314.
        const double inputLevel = 16000 / std::sqrt(2.0);
        // Measures the middle 80 percent, away from the start and end of the signal where the
        // filter does not yet see a full window of input.
        const double level = rms(x, x.size() / 10, x.size() * 9 / 10);
        // The floor of 1e-9 keeps a completely silent output from dividing by zero; it would then
        // count as about 261 dB.
        const double attenuation = 20 * std::log10(inputLevel / std::max(level, 1e-9));
        if (row.passes) {
            // 0.2 dB allows a level loss of roughly 2 percent, so a filter that also dampens the
            // wanted band fails here.
            EXPECT_LT(attenuation, 0.2) << row.rate << "->" << row.outRate << " at " << row.tone;
        } else {
            EXPECT_GT(attenuation, kMinimumRejectionDB) << row.rate << "->" << row.outRate << " at " << row.tone;
        }
        std::printf("%d -> %d Hz, tone %.0f Hz: attenuated %.1f dB\n", row.rate, row.outRate, row.tone, attenuation);
    }
}

}  // namespace
