/*
 * Runs the OpenH264 decoder through its input type, push and pull calls and compares its pictures
 * byte for byte with ffmpeg's decoding of the same stream. Helpers build input types and samples,
 * flatten an output picture into planar form, and write or rewrite parameter sets bit by bit. An
 * input type must be accepted before pushed units give pictures, and each push is followed by a
 * pull where every picture counts, because one pending picture is kept. Tests that need generated
 * streams check haveFFmpeg() first; the rest cover input validation, length prefixes and interface
 * answers with hand-made bytes.
 */
#include "media/KOpenH264Decoder.h"

#include "../TestLogCapture.h"
#include "H264TestStreams.h"
#include "TestSkips.h"
#include "core/KMutableData.h"
#include "media/KAnnexB2AVCCConverter.h"
#include "media/KMediaTypeConverter.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace h264test;

namespace {

// A zero width or height, or empty extra data, leaves the attribute out altogether instead of
// storing a zero; the "no width" and "no height" cases depend on that. Callers with an AVCC record
// must also pass its key, since the default files the bytes as Annex B.
KSmartPtr<KMediaType> inputType(int32_t format, int32_t width, int32_t height, const std::string& extra = "",
                                int32_t extraKey = kKMediaTypeExtraDataAnnexB) {
    KSmartPtr<KMutableMediaType> type = KMutableMediaType::videoTypeWithFormat(format);
    if (width)
        type->setIntForKey(kKMediaTypeWidth, width);
    if (height)
        type->setIntForKey(kKMediaTypeHeight, height);
    if (!extra.empty())
        type->setObjectForKey(extraKey, KData::dataWithBytes(extra.data(), extra.size()));
    return type;
}

// The sample is typed as H.264 even when its bytes are length-prefixed, so it is the decoder's
// input type that says which form the bytes have. The size is passed along because the data
// contains zero bytes.
KSmartPtr<KMediaSample> sampleOf(const std::string& bytes, double timestamp = 1.5) {
    return KMediaSample::sampleWithBytes(KMediaType::videoTypeWithFormat(kKMediaTypeH264), bytes.data(), bytes.size(),
                                         kKMediaSampleTimestampValid, nullptr, timestamp);
}

// The visible w x h picture of an output sample as planar 4:2:0, read through the sample's
// own layout attributes, with every plane checked to lie inside the buffer.
std::string planarPicture(KMediaSample* sample) {
    KMediaType* t = sample->type();
    const int64_t w = t->intForKey(kKMediaTypeWidth);
    const int64_t h = t->intForKey(kKMediaTypeHeight);
    // Chroma sizes round up: a picture 5 pixels wide has 3 chroma samples in a row.
    const int64_t cw = (w + 1) / 2;
    const int64_t ch = (h + 1) / 2;
    const uint8_t* b = static_cast<const uint8_t*>(sample->buffer()->bytes());
    const int64_t length = int64_t(sample->buffer()->length());
    const int64_t yPitch = t->intForKey(kKMediaTypeYPitch);
    std::string out;
    // The last row needs w bytes, not a full pitch, so a buffer that ends right after the last
    // visible pixel is still accepted.
    EXPECT_LE(t->intForKey(kKMediaTypeYOffset) + (h - 1) * yPitch + w, length);
    for (int64_t r = 0; r < h; r++)
        out.append(reinterpret_cast<const char*>(b + t->intForKey(kKMediaTypeYOffset) + r * yPitch), size_t(w));
    // U is appended before V whatever their order in the buffer, because ffmpeg's output has U
    // first. Both planes are read with the U pitch.
    if (t->format() == kKMediaTypeYV12) {
        const int64_t uOffset = t->intForKey(kKMediaTypeUOffset);
        const int64_t vOffset = t->intForKey(kKMediaTypeVOffset);
        const int64_t uPitch = t->intForKey(kKMediaTypeUPitch);
        EXPECT_LE(uOffset + (ch - 1) * uPitch + cw, length);
        EXPECT_LE(vOffset + (ch - 1) * uPitch + cw, length);
        for (int64_t r = 0; r < ch; r++)
            out.append(reinterpret_cast<const char*>(b + uOffset + r * uPitch), size_t(cw));
        for (int64_t r = 0; r < ch; r++)
            out.append(reinterpret_cast<const char*>(b + vOffset + r * uPitch), size_t(cw));
    } else {
        // Every format other than YV12 is read here as a Y plane plus one plane of interleaved U
        // and V bytes. A 2VUY picture therefore can't go through this function; its test reads the
        // packed words itself.
        const int64_t uvOffset = t->intForKey(kKMediaTypeUVOffset);
        const int64_t uvPitch = t->intForKey(kKMediaTypeUVPitch);
        // An interleaved row holds a U and a V byte for each chroma sample: a width of 350 has 175
        // samples and takes 350 bytes.
        EXPECT_LE(uvOffset + (ch - 1) * uvPitch + 2 * cw, length);
        std::string u, v;
        for (int64_t r = 0; r < ch; r++) {
            for (int64_t i = 0; i < cw; i++) {
                u += char(b[uvOffset + r * uvPitch + 2 * i]);
                v += char(b[uvOffset + r * uvPitch + 2 * i + 1]);
            }
        }
        out += u + v;
    }
    return out;
}

// When one string is the start of the other, or both are equal, the result is the shorter length:
// "ab" against "abc" gives 2. It serves failure messages and doesn't decide equality.
size_t firstDifference(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; i++)
        if (a[i] != b[i])
            return i;
    return n;
}

// A baseline SPS written bit by bit, with the picture size in macroblocks given.
std::string spsWithMacroblocks(uint32_t widthMbs, uint32_t heightMbs) {
    // The fields must be written in the standard's order, as the syntax has no markers between
    // them. The order count type of 2 matters too: type 0 or 1 would call for further fields right
    // after it.
    BitWriter b;
    b.put(66, 8);    // profile
    b.put(0xC0, 8);  // constraint flags
    b.put(52, 8);    // level
    b.ue(0);         // sps id
    b.ue(0);         // log2_max_frame_num_minus4
    b.ue(2);         // pic_order_cnt_type
    b.ue(1);         // max_num_ref_frames
    b.put(0, 1);     // gaps
    // Sizes are stored minus one, so both arguments must be at least 1; a 0 would wrap to the
    // largest 32-bit value. A width of 1024 macroblocks is written as 1023 and means 16384 pixels.
    b.ue(widthMbs - 1);
    b.ue(heightMbs - 1);
    // With frame macroblocks only, the height field counts whole macroblock rows; otherwise it
    // would count pairs of rows.
    b.put(1, 1);  // frame_mbs_only
    b.put(1, 1);  // direct_8x8
    b.put(0, 1);  // cropping
    b.put(0, 1);  // vui
    // The length of 5 is needed because the literal starts with zero bytes. The low five bits of
    // 0x67 are 7, the unit type of an SPS.
    return std::string("\0\0\0\1\x67", 5) + b.bytes();
}

// The stream with its high-profile SPS (which x264 writes without scaling matrix) naming the
// standard's default matrix for each of its eight scaling lists.
std::string withDefaultScalingLists(const std::string& stream) {
    // Rewrites the first SPS and copies everything around it unchanged. A stream without an SPS,
    // one of another profile, or one that already has scaling lists gives an empty string, which
    // the caller must check for.
    const std::vector<NalUnit> units = nalUnits(stream);
    size_t i = 0;
    while (i < units.size() && units[i].type != 7)
        i++;
    if (i == units.size())
        return std::string();
    const size_t end = i + 1 < units.size() ? units[i + 1].start : stream.size();
    std::vector<int> in;
    int zeros = 0;
    // Emulation prevention is undone first: in the bytes 00 00 03 the 03 is not part of the set,
    // and leaving it in would shift the fields after it by eight bits.
    for (size_t k = units[i].header; k < end; k++) {
        const uint8_t byte = uint8_t(stream[k]);
        if (zeros >= 2 && byte == 3) {
            zeros = 0;
            continue;
        }
        zeros = byte == 0 ? zeros + 1 : 0;
        for (int b = 7; b >= 0; b--)
            in.push_back((byte >> b) & 1);
    }
    // Trailing zero bits go first, then the one bit before them. What is left ends with the last
    // real bit of the set, so the copying below doesn't carry the old ending into the middle of
    // the new bytes.
    while (!in.empty() && in.back() == 0)
        in.pop_back();
    if (!in.empty())
        in.pop_back();  // the stop bit
    BitWriter out;
    size_t at = 0;
    // Copying stops at the end of the input, so a set that is too short comes out short instead of
    // being read past its end.
    auto copy = [&](size_t n) {
        for (size_t k = 0; k < n && at < in.size(); k++)
            out.bits.push_back(in[at++]);
    };
    // Copies one Exp-Golomb code without decoding it. A code with z leading zeros is 2z + 1 bits
    // long: 00101 has two zeros, takes five bits and stands for 4.
    auto copyUe = [&] {
        size_t z = 0;
        while (at + z < in.size() && in[at + z] == 0)
            z++;
        copy(2 * z + 1);
    };
    // The first eight bits are the unit's header byte, so the profile starts at bit 8. The bits
    // tested next spell 01100100, which is 100.
    copy(8);
    if (in.size() < 16 || in[8] != 0 || in[9] != 1 || in[10] != 1 || in[11] != 0 || in[12] != 0 || in[13] != 1 ||
        in[14] != 0 || in[15] != 0)
        return std::string();  // profile 100 only
    // Profile, constraint flags and level, eight bits each.
    copy(24);
    copyUe();  // sps id
    copyUe();  // chroma_format_idc 1
    // The two bit depths, followed by the one-bit transform bypass flag.
    copyUe();
    copyUe();
    copy(1);
    // This is the flag that says whether scaling lists follow. It must be 0: with lists already
    // present, the new ones would be put in front of the old and the rest of the set would be
    // misread.
    if (at >= in.size() || in[at] != 0)
        return std::string();
    // The old 0 flag is skipped rather than copied, and a 1 is written in its place.
    at++;
    out.put(1, 1);
    // For 4:2:0 video the standard has six 4x4 and two 8x8 lists, each with its own present flag.
    // Signed codes map even numbers to negatives, so 16 means -8; added to the starting scale of 8
    // it gives 0.
    for (int list = 0; list < 8; list++) {
        out.put(1, 1);
        out.ue(16);  // se(-8): a first next scale of 0 names the default matrix
    }
    copy(in.size() - at);
    // The added bits shift everything behind them, so new start code lookalikes can arise in the
    // set; the prevention bytes are therefore worked out afresh.
    const std::string sps = withEmulationPrevention(out.bytes());
    return stream.substr(0, units[i].header) + sps + stream.substr(end);
}

// How a case feeds its stream to the decoder. AnnexB and AnnexBInBand push the same units and
// differ in whether the input type carries the parameter sets as well. AVCC4 and AVCC2 use length
// prefixes of that many bytes with an AVCC record, and AVCCConverted takes type and samples from
// the converter.
enum class Form { AnnexB, AnnexBInBand, AVCC4, AVCC2, AVCCConverted };

// One row of the parameter table. The name becomes part of the test's name, so it must be unique
// and made of letters, digits or underscores. The output format must be one planarPicture can
// read, YV12 or NV12.
struct DecodeCase {
    const char* name;
    const char* profile;
    int width;
    int height;
    int frames;
    Form form;
    int32_t outputFormat;
};

class H264DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

}  // namespace

// Each stream is decoded access unit by access unit; every picture must equal ffmpeg's decoding
// of the same stream byte for byte, through the sample's own layout attributes.
TEST_P(H264DecodeTest, decodesLikeFFmpeg) {
    const DecodeCase& c = GetParam();
    if (!haveFFmpeg())
        SKIP_OR_FAIL_IN_CI() << "ffmpeg with libx264 is missing";
    StreamDirectory dir;
    ASSERT_TRUE(makeStream(dir.file("in.h264"), c.width, c.height, c.frames, c.profile));
    const std::string stream = readFile(dir.file("in.h264"));
    const std::string oracle = oracleDecode(dir.file("in.h264"), dir.file("out.yuv"));
    // One luma plane plus two chroma planes rounded up: 358x202 gives 72316 + 2 * 179 * 101 =
    // 108474 bytes.
    const size_t frameSize = size_t(c.width) * c.height + 2 * size_t((c.width + 1) / 2) * ((c.height + 1) / 2);
    // An exact match is required because pictures are later cut out of the oracle by frame number
    // times frame size.
    ASSERT_EQ(oracle.size(), frameSize * size_t(c.frames));

    KSmartPtr<KOpenH264Decoder> decoder = kNew<KOpenH264Decoder>();
    ASSERT_EQ(decoder->setOutputType(KMediaType::videoTypeWithFormat(c.outputFormat)), KResultOK);
    const std::vector<std::string> units = splitAccessUnits(stream);
    const std::string sets = parameterSets(stream);
    std::vector<KSmartPtr<KMediaSample>> inputs;
    switch (c.form) {
    case Form::AnnexBInBand:
        ASSERT_EQ(decoder->setInputType(inputType(kKMediaTypeH264, c.width, c.height)), KResultOK);
        for (const std::string& au : units)
            inputs.push_back(sampleOf(au));
        break;
    case Form::AnnexB:
        ASSERT_EQ(decoder->setInputType(inputType(kKMediaTypeH264, c.width, c.height, sets)), KResultOK);
        for (const std::string& au : units)
            inputs.push_back(sampleOf(au));
        break;
    case Form::AVCC4:
    case Form::AVCC2: {
        // The prefix size is written into the record and must come back from nalLengthSize(). A
        // two-byte prefix is shorter than any start code, so unlike a four-byte one it can't
        // simply be overwritten in place.
        const int size = c.form == Form::AVCC4 ? 4 : 2;
        KSmartPtr<KMutableData> record = KMediaTypeConverter::avccFromAnnexB(sets.data(), sets.size(), size);
        ASSERT_TRUE(record);
        const std::string r(static_cast<const char*>(record->bytes()), record->length());
        ASSERT_EQ(decoder->setInputType(inputType(kKMediaTypeAVCC, c.width, c.height, r, kKMediaTypeExtraDataAVCC)),
                  KResultOK);
        EXPECT_EQ(decoder->nalLengthSize(), size);
        for (const std::string& au : units)
            inputs.push_back(sampleOf(lengthPrefixed(au, size, true)));
        break;
    }
    case Form::AVCCConverted: {
        // All units are converted before the first one is pushed, so the decoder works with the
        // last type the converter announced. If the type changed a second time, that type would be
        // applied to the earlier units too.
        KSmartPtr<KAnnexB2AVCCConverter> converter = KAnnexB2AVCCConverter::converter();
        for (const std::string& au : units) {
            bool changed = false;
            KSmartPtr<KMutableArray> samples =
                converter->convertData(reinterpret_cast<const uint8_t*>(au.data()), int64_t(au.size()), c.width,
                                       c.height, decoder->needsGapFlag(), &changed);
            ASSERT_TRUE(samples);
            if (changed) {
                ASSERT_EQ(decoder->setInputType(converter->outputType()), KResultOK);
            }
            for (uint64_t i = 0; i < samples->count(); i++)
                inputs.push_back(kQueryClass<KMediaSample>(samples->objectAtIndex(i)));
        }
        break;
    }
    }

    size_t frame = 0;
    for (KMediaSample* input : inputs) {
        ASSERT_EQ(decoder->pushSample(input), KResultOK);
        // A push without a picture is passed over here; the count after the loop catches pictures
        // that went missing.
        KSmartPtr<KMediaSample> picture = decoder->pullSample();
        if (!picture)
            continue;
        // Stops on a surplus picture before the oracle is cut beyond its last frame.
        ASSERT_LT(frame, size_t(c.frames));
        EXPECT_EQ(picture->type()->format(), c.outputFormat);
        EXPECT_EQ(picture->type()->intForKey(kKMediaTypeWidth), c.width);
        EXPECT_EQ(picture->type()->intForKey(kKMediaTypeHeight), c.height);
        const std::string got = planarPicture(picture);
        const std::string want = oracle.substr(frame * frameSize, frameSize);
        ASSERT_EQ(got.size(), want.size());
        // Comparing inside ASSERT_TRUE keeps whole binary frames out of the failure message, which
        // names the first differing byte instead.
        ASSERT_TRUE(got == want) << "frame " << frame << " differs first at byte " << firstDifference(got, want);
        frame++;
    }
    EXPECT_EQ(frame, size_t(c.frames));
}

// Several sizes are not multiples of 16, so the coded picture is larger than the visible one:
// 358x202 is coded as 23 x 13 macroblocks, or 368x208, and 1080 rows as 1088. Those cases fail if
// the cropping is ignored or if rows are read without regard to the pitch.
INSTANTIATE_TEST_SUITE_P(
    Streams, H264DecodeTest,
    ::testing::Values(DecodeCase{"Baseline320x240AnnexB", "baseline", 320, 240, 6, Form::AnnexB, kKMediaTypeYV12},
                      DecodeCase{"Baseline320x240InBand", "baseline", 320, 240, 4, Form::AnnexBInBand, kKMediaTypeYV12},
                      DecodeCase{"Main320x240AnnexB", "main", 320, 240, 6, Form::AnnexB, kKMediaTypeYV12},
                      DecodeCase{"Main358x202AVCC4", "main", 358, 202, 4, Form::AVCC4, kKMediaTypeYV12},
                      DecodeCase{"Baseline322x186AVCC2", "baseline", 322, 186, 4, Form::AVCC2, kKMediaTypeYV12},
                      DecodeCase{"Baseline640x360Converted", "baseline", 640, 360, 4, Form::AVCCConverted,
                                 kKMediaTypeYV12},
                      DecodeCase{"Main350x198NV12", "main", 350, 198, 3, Form::AnnexB, kKMediaTypeNV12},
                      DecodeCase{"Main1280x720AVCC4", "main", 1280, 720, 2, Form::AVCC4, kKMediaTypeNV12},
                      DecodeCase{"Baseline1920x1080AnnexB", "baseline", 1920, 1080, 2, Form::AnnexB, kKMediaTypeYV12}),
    [](const ::testing::TestParamInfo<DecodeCase>& param) { return std::string(param.param.name); });

// The RDP path has the gaps flag set in every SPS it hands the decoder: in a set that carries its
// scaling lists the flag lies after them, and setting the bit the list flags alone point at
// broke the lists and the pictures.
TEST(KOpenH264DecoderTest, aConvertedSetWithScalingListsDecodesLikeFFmpeg) {
    if (!haveFFmpeg())
        SKIP_OR_FAIL_IN_CI() << "ffmpeg with libx264 is missing";
    StreamDirectory dir;
    const int width = 320, height = 240, frames = 4;
    // The high profile is required here: withDefaultScalingLists accepts profile 100 alone and
    // returns an empty string for others.
    ASSERT_TRUE(makeStream(dir.file("in.h264"), width, height, frames, "high", ":8x8dct=1"));
    const std::string stream = withDefaultScalingLists(readFile(dir.file("in.h264")));
    ASSERT_FALSE(stream.empty());
    // The rewritten stream goes into a file of its own, as ffmpeg must decode the set with the
    // lists and not the one x264 wrote. Closing the file before the oracle runs makes sure the
    // buffered bytes have reached it.
    FILE* f = std::fopen(dir.file("lists.h264").c_str(), "wb");
    ASSERT_TRUE(f);
    ASSERT_EQ(std::fwrite(stream.data(), 1, stream.size(), f), stream.size());
    std::fclose(f);
    const std::string oracle = oracleDecode(dir.file("lists.h264"), dir.file("out.yuv"));
    const size_t frameSize = size_t(width) * height * 3 / 2;
    ASSERT_EQ(oracle.size(), frameSize * frames);

    KSmartPtr<KOpenH264Decoder> decoder = kNew<KOpenH264Decoder>();
    KSmartPtr<KAnnexB2AVCCConverter> converter = KAnnexB2AVCCConverter::converter();
    size_t frame = 0;
    for (const std::string& au : splitAccessUnits(stream)) {
        bool changed = false;
        // Passing true asks the converter for the gaps flag outright, without consulting the
        // decoder.
        KSmartPtr<KMutableArray> samples = converter->convertData(reinterpret_cast<const uint8_t*>(au.data()),
                                                                  int64_t(au.size()), width, height, true, &changed);
        ASSERT_TRUE(samples);
        // Here the new type is set before the samples of the same unit are pushed, because those
        // samples belong to the new parameter sets.
        if (changed) {
            ASSERT_EQ(decoder->setInputType(converter->outputType()), KResultOK);
        }
        for (uint64_t i = 0; i < samples->count(); i++) {
            ASSERT_EQ(decoder->pushSample(kQueryClass<KMediaSample>(samples->objectAtIndex(i))), KResultOK);
            KSmartPtr<KMediaSample> picture = decoder->pullSample();
            if (!picture)
                continue;
            ASSERT_LT(frame, size_t(frames));
            const std::string got = planarPicture(picture);
            ASSERT_TRUE(got == oracle.substr(frame * frameSize, frameSize))
                << "frame " << frame << " differs first at byte "
                << firstDifference(got, oracle.substr(frame * frameSize, frameSize));
            frame++;
        }
    }
    EXPECT_EQ(frame, size_t(frames));
}

// A remote screen's stream has no later unit to push a picture out: each unit's own picture
// comes out right after its push, also in the profiles above baseline, whose pictures the
// library holds back for reordering (it held back one, and so showed every change one unit late).
TEST(KOpenH264DecoderTest, eachUnitsPictureComesOutAfterItsOwnPush) {
    if (!haveFFmpeg())
        SKIP_OR_FAIL_IN_CI() << "ffmpeg with libx264 is missing";
    // The fastest preset alone would give baseline streams in every profile.
    const struct {
        const char* profile;
        const char* features;
    } streams[] = {{"baseline", ""}, {"main", ":cabac=1"}, {"high", ":cabac=1:8x8dct=1"}};
    for (const auto& stream : streams) {
        SCOPED_TRACE(stream.profile);
        StreamDirectory dir;
        ASSERT_TRUE(makeStream(dir.file("in.h264"), 96, 64, 5, stream.profile, stream.features));
        const std::string oracle = oracleDecode(dir.file("in.h264"), dir.file("out.yuv"));
        const size_t frameSize = 96 * 64 * 3 / 2;
        ASSERT_EQ(oracle.size(), 5 * frameSize);
        KSmartPtr<KOpenH264Decoder> decoder = kNew<KOpenH264Decoder>();
        // No parameter sets are given here, so the decoder has to take them from the first unit.
        ASSERT_EQ(decoder->setInputType(inputType(kKMediaTypeH264, 96, 64)), KResultOK);
        const std::vector<std::string> units = splitAccessUnits(readFile(dir.file("in.h264")));
        // With one unit for each frame, unit n can be compared with frame n of the oracle.
        ASSERT_EQ(units.size(), 5u);
        for (size_t n = 0; n < units.size(); n++) {
            ASSERT_EQ(decoder->pushSample(sampleOf(units[n])), KResultOK);
            KSmartPtr<KMediaSample> picture = decoder->pullSample();
            // The pull comes right after the push, with no flush and no further unit. A picture
            // held back even once therefore fails here and not just in a final count.
            ASSERT_TRUE(picture) << "no picture after unit " << n;
            const std::string want = oracle.substr(n * frameSize, frameSize);
            const std::string got = planarPicture(picture);
            EXPECT_TRUE(got == want) << "unit " << n << " differs first at byte " << firstDifference(got, want);
        }
    }
}

// The announced size is only a hint: a stream that changes size mid-way (and is larger than
// announced) gets every picture laid out from its decoded size.
TEST(KOpenH264DecoderTest, sizeChangeMidStreamFollowsTheDecodedSize) {
    if (!haveFFmpeg())
        SKIP_OR_FAIL_IN_CI() << "ffmpeg with libx264 is missing";
    StreamDirectory dir;
    ASSERT_TRUE(makeStream(dir.file("a.h264"), 320, 240, 3, "baseline"));
    // The second stream is larger, and its size isn't a multiple of 16: 646x362 is coded as
    // 656x368. A layout left over from the first stream would show in both the widths and the
    // bytes.
    ASSERT_TRUE(makeStream(dir.file("b.h264"), 646, 362, 3, "main"));
    const std::string a = readFile(dir.file("a.h264"));
    const std::string b = readFile(dir.file("b.h264"));
    const std::string oracleA = oracleDecode(dir.file("a.h264"), dir.file("a.yuv"));
    const std::string oracleB = oracleDecode(dir.file("b.h264"), dir.file("b.yuv"));
    ASSERT_FALSE(oracleA.empty());
    ASSERT_FALSE(oracleB.empty());

    KSmartPtr<KOpenH264Decoder> decoder = kNew<KOpenH264Decoder>();
    // Announces the first size and no parameter sets, and no other input type follows. The decoder
    // can learn of 646x362 only from the second stream's own sets.
    ASSERT_EQ(decoder->setInputType(inputType(kKMediaTypeH264, 320, 240)), KResultOK);
    std::vector<std::string> units = splitAccessUnits(a);
    const std::vector<std::string> second = splitAccessUnits(b);
    units.insert(units.end(), second.begin(), second.end());
    std::vector<std::string> pictures;
    std::vector<int64_t> widths;
    for (const std::string& au : units) {
        decoder->pushSample(sampleOf(au));
        if (KSmartPtr<KMediaSample> picture = decoder->pullSample()) {
            pictures.push_back(planarPicture(picture));
            widths.push_back(picture->type()->intForKey(kKMediaTypeWidth));
        }
    }
    // Push results aren't checked in the loop, so this count is what shows that no unit lost its
    // picture at the change of size.
    ASSERT_EQ(pictures.size(), 6u);
    EXPECT_EQ(widths, (std::vector<int64_t>{320, 320, 320, 646, 646, 646}));
    std::string got;
    for (const std::string& p : pictures)
        got += p;
    EXPECT_TRUE(got == oracleA + oracleB) << "differs first at byte " << firstDifference(got, oracleA + oracleB);
}

// Broken streams give no picture and no crash, and the decoder goes on with the next unit.
TEST(KOpenH264DecoderTest, brokenStreamsFailCleanly) {
    if (!haveFFmpeg())
        SKIP_OR_FAIL_IN_CI() << "ffmpeg with libx264 is missing";
    StreamDirectory dir;
    ASSERT_TRUE(makeStream(dir.file("in.h264"), 320, 240, 4, "baseline"));
    const std::string stream = readFile(dir.file("in.h264"));
    const std::vector<std::string> units = splitAccessUnits(stream);
    ASSERT_EQ(units.size(), 4u);
    const std::string sets = parameterSets(stream);

    struct Case {
        const char* name;
        std::string data;
    };
    std::string corrupted = units[0];
    // The first third stays whole, and after it every seventh byte is changed: with 3000 bytes
    // these are 1000, 1007, 1014 and so on. XOR with a nonzero value is sure to change each byte
    // it is applied to.
    for (size_t i = corrupted.size() / 3; i < corrupted.size(); i += 7)
        corrupted[i] = char(corrupted[i] ^ 0x5A);
    std::string garbage(4096, '\0');
    // Fixed arithmetic instead of random numbers, so each run feeds the same bytes and a failure
    // can be repeated.
    for (size_t i = 0; i < garbage.size(); i++)
        garbage[i] = char((i * 2654435761u) >> 13);
    // The oversized set claims 100000 macroblocks, or 1.6 million pixels, each way and is followed
    // by a good unit. The last one claims 1024 x 1024 = 1048576 macroblocks, while its level 5.2
    // allows 36864.
    const std::vector<Case> cases = {
        {"truncated to half", units[0].substr(0, units[0].size() / 2)},
        {"truncated to the header", units[0].substr(0, 40)},
        {"corrupted slice data", corrupted},
        {"start code only", std::string("\0\0\0\1", 4)},
        {"garbage", garbage},
        {"oversized SPS", spsWithMacroblocks(100000, 100000) + units[0]},
        {"SPS past the level", spsWithMacroblocks(1024, 1024)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new decoder for each case, so that damage done by one stream can't change the outcome
        // of the next.
        KSmartPtr<KOpenH264Decoder> decoder = kNew<KOpenH264Decoder>();
        ASSERT_EQ(decoder->setInputType(inputType(kKMediaTypeH264, 320, 240)), KResultOK);
        // Broken data is not a push error: the call still reports success, and the missing picture
        // is the sign that nothing could be decoded.
        EXPECT_EQ(decoder->pushSample(sampleOf(c.data)), KResultOK);
        KSmartPtr<KMediaSample> picture = decoder->pullSample();
        if (picture) {
            // Concealment may still show a picture; it must then be laid out inside its buffer.
            planarPicture(picture);
        }
    }
    // An oversized SPS in the input type is refused by the library's parameter-set check; the
    // stream's own sets that follow in band still give the stream's own size.
    KSmartPtr<KOpenH264Decoder> decoder = kNew<KOpenH264Decoder>();
    EXPECT_EQ(decoder->setInputType(inputType(kKMediaTypeH264, 320, 240, spsWithMacroblocks(100000, 100000))),
              KResultFail);
    decoder->pushSample(sampleOf(units[0]));
    // A picture is optional after the refusal, but if there is one, its width must be the stream's
    // 320 and not come from the refused set.
    if (KSmartPtr<KMediaSample> picture = decoder->pullSample()) {
        EXPECT_EQ(picture->type()->intForKey(kKMediaTypeWidth), 320);
    }
    // The stream decodes after a good input type.
    ASSERT_EQ(decoder->setInputType(inputType(kKMediaTypeH264, 320, 240, sets)), KResultOK);
    decoder->pushSample(sampleOf(units[0]));
    // Here the picture is required: one unit after an accepted input type must be enough.
    EXPECT_TRUE(decoder->pullSample());
}

// Length prefixes that do not add up to the sample give no picture and leave the sample as it
// came; prefixes that do are turned into start codes in place.
TEST(KOpenH264DecoderTest, lengthPrefixesAreCheckedAndReplacedInPlace) {
    KSmartPtr<KOpenH264Decoder> decoder = kNew<KOpenH264Decoder>();
    // The capture has to be in place before setInputType, because the message looked for in gLog
    // is logged during that call.
    LogCapture log;
    // Missing extra data is reported in the log but not refused. With no record to give the prefix
    // size, the samples below use four-byte prefixes.
    ASSERT_EQ(decoder->setInputType(inputType(kKMediaTypeAVCC, 64, 64)), KResultOK);
    bool noExtraData = false;
    for (const LogLine& line : gLog)
        noExtraData |= line.module == "KOpenH264Decoder" && line.message == "No extradata!";
    EXPECT_TRUE(noExtraData);

    // The prefix announces 9 bytes, but 4 follow it.
    const std::string bad("\0\0\0\x09\x65\x88\x84\x00", 8);
    KSmartPtr<KMediaSample> sample = sampleOf(bad);
    EXPECT_EQ(decoder->pushSample(sample), KResultOK);
    EXPECT_FALSE(decoder->pullSample());
    // The mismatch must be found before anything is written, or the caller's sample would be left
    // half converted.
    EXPECT_EQ(std::string(static_cast<const char*>(sample->buffer()->bytes()), sample->buffer()->length()), bad);

    // Prefixes and units add up exactly: 4 + 2 + 4 + 1 = 11. The first prefix changes from 2 to
    // the start code 00 00 00 01. The second is a length of 1, which already has the same bytes as
    // that start code, so it looks untouched in the expected result.
    const std::string good("\0\0\0\x02\x09\xF0\0\0\0\x01\x09", 11);
    sample = sampleOf(good);
    decoder->pushSample(sample);
    EXPECT_EQ(std::string(static_cast<const char*>(sample->buffer()->bytes()), sample->buffer()->length()),
              std::string("\0\0\0\1\x09\xF0\0\0\0\x01\x09", 11));
}

TEST(KOpenH264DecoderTest, inputTypesAreCheckedBeforeTheLibrary) {
    // A message, where given, is the beginning of a line that must appear in the log; null means
    // the log isn't checked.
    struct Case {
        const char* name;
        KSmartPtr<KMediaType> type;
        KResult expected;
        const char* message;
    };
    // Format and size are both acceptable here, which leaves the major type as the reason for the
    // refusal.
    KSmartPtr<KMutableMediaType> audio = KMutableMediaType::audioTypeWithFormat(kKMediaTypeH264);
    audio->setIntForKey(kKMediaTypeWidth, 64);
    audio->setIntForKey(kKMediaTypeHeight, 64);
    // 4096x2304 is 256 x 144 = 36864 macroblocks, the frame limit of level 5.2; 2320 rows make 145
    // x 256 = 37120. The wrapping case has 134217727 macroblocks each way, and in signed 32-bit
    // arithmetic their product would wrap to -268435455 and pass as small.
    const std::vector<Case> cases = {
        {"largest 16:9", inputType(kKMediaTypeH264, 4096, 2304), KResultOK, nullptr},
        {"one macroblock row too many", inputType(kKMediaTypeH264, 4096, 2320), KResultFail,
         "Decoder fails: frame size too big (4096x2320)"},
        {"one pixel", inputType(kKMediaTypeH264, 1, 1), KResultOK, nullptr},
        {"wrapping size", inputType(kKMediaTypeH264, 0x7FFFFFF0, 0x7FFFFFF0), KResultFail, nullptr},
        {"no width", inputType(kKMediaTypeH264, 0, 240), KResultFail, nullptr},
        {"no height", inputType(kKMediaTypeAVCC, 320, 0), KResultFail, nullptr},
        {"raw video", inputType(kKMediaTypeYV12, 320, 240), KResultFail, nullptr},
        {"audio major type", audio, KResultFail, nullptr},
        {"rejected parameter sets", inputType(kKMediaTypeH264, 320, 240, spsWithMacroblocks(100000, 100000)),
         KResultFail, "decstate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        KSmartPtr<KOpenH264Decoder> decoder = kNew<KOpenH264Decoder>();
        EXPECT_EQ(decoder->setInputType(c.type), c.expected);
        if (c.message) {
            bool found = false;
            // rfind with position 0 tries a match at the very start and nowhere else, so this asks
            // whether the line begins with the message.
            for (const LogLine& line : gLog)
                found |= line.message.rfind(c.message, 0) == 0;
            EXPECT_TRUE(found);
        }
    }
}

TEST(KOpenH264DecoderTest, interfaceAnswers) {
    KSmartPtr<KOpenH264Decoder> decoder = kNew<KOpenH264Decoder>();
    EXPECT_EQ(decoder->flush(), KResultOK);
    EXPECT_TRUE(decoder->needsGapFlag());
    EXPECT_STREQ(KString::UTF8String(decoder->name()), "OpenH264");
    // A refused output type must leave the current one alone, which is still YV12 on a new
    // decoder.
    EXPECT_EQ(decoder->setOutputType(KMediaType::videoTypeWithFormat(302)), KResultFail);
    EXPECT_EQ(decoder->outputType()->format(), kKMediaTypeYV12);
    EXPECT_EQ(decoder->setOutputType(KMediaType::videoTypeWithFormat(kKMediaType2VUY)), KResultOK);
    EXPECT_EQ(decoder->outputType()->format(), kKMediaType2VUY);
    KSmartPtr<KArray> types = decoder->supportedOutputTypes();
    ASSERT_EQ(types->count(), 3u);
    EXPECT_EQ(kQueryClass<KMediaType>(types->objectAtIndex(1))->format(), kKMediaType2VUY);

    MH264DecoderParams* params = kQueryClass<MH264DecoderParams>(decoder);
    ASSERT_NE(params, nullptr);
    int32_t profile = 0, level = 0;
    KH264MaxResolution size{0, 0};
    int64_t macroblocks = 0;
    // Either result pointer may be null, so a caller can ask for the profile or the level alone.
    EXPECT_EQ(params->getProfileAndLevel(&profile, nullptr), KResultOK);
    EXPECT_EQ(params->getProfileAndLevel(nullptr, &level), KResultOK);
    EXPECT_EQ(params->getMaxResolution(&size), KResultOK);
    EXPECT_EQ(params->getMaxMacroblocks(&macroblocks), KResultOK);
    EXPECT_EQ(profile, 1);
    EXPECT_EQ(level, 52);
    EXPECT_EQ(size.width, 1920);
    EXPECT_EQ(size.height, 1080);
    // 1920 * 1080 / 256 is exactly 8100. Counting whole macroblock rows would round 1080 up to 68
    // rows and give 120 * 68 = 8160 instead.
    EXPECT_EQ(macroblocks, 8100);
    EXPECT_NE(kQueryClass<KVideoDecoder>(decoder), nullptr);
    // Before any accepted input type a pushed sample gives no picture.
    EXPECT_EQ(decoder->pushSample(sampleOf(std::string("\0\0\0\1\x65", 5))), KResultOK);
    EXPECT_FALSE(decoder->pullSample());
}

// 2VUY pictures are packed from the decoded planes; only the last of two unpulled pictures
// is kept.
TEST(KOpenH264DecoderTest, twoVUYOutputAndOnePendingPicture) {
    if (!haveFFmpeg())
        SKIP_OR_FAIL_IN_CI() << "ffmpeg with libx264 is missing";
    StreamDirectory dir;
    ASSERT_TRUE(makeStream(dir.file("in.h264"), 96, 64, 2, "baseline"));
    const std::string stream = readFile(dir.file("in.h264"));
    const std::string oracle = oracleDecode(dir.file("in.h264"), dir.file("out.yuv"));
    const size_t frameSize = 96 * 64 * 3 / 2;
    ASSERT_EQ(oracle.size(), 2 * frameSize);
    KSmartPtr<KOpenH264Decoder> decoder = kNew<KOpenH264Decoder>();
    ASSERT_EQ(decoder->setOutputType(KMediaType::videoTypeWithFormat(kKMediaType2VUY)), KResultOK);
    ASSERT_EQ(decoder->setInputType(inputType(kKMediaTypeH264, 96, 64)), KResultOK);
    const std::vector<std::string> units = splitAccessUnits(stream);
    // Two pushes without a pull between them. The timestamps 1.0 and 2.0 tell which picture was
    // kept.
    decoder->pushSample(sampleOf(units[0], 1.0));
    decoder->pushSample(sampleOf(units[1], 2.0));
    KSmartPtr<KMediaSample> picture = decoder->pullSample();
    ASSERT_TRUE(picture);
    // The first pull emptied the single place for a pending picture, so the older one must not
    // turn up now.
    EXPECT_FALSE(decoder->pullSample());
    EXPECT_DOUBLE_EQ(picture->timestamp(), 2.0);
    EXPECT_EQ(picture->type()->format(), kKMediaType2VUY);
    // 2VUY takes two bytes a pixel, so 96 pixels make a row of 192 bytes, and 64 rows make 12288.
    EXPECT_EQ(picture->type()->intForKey(kKMediaTypePitch), 192);
    ASSERT_EQ(picture->buffer()->length(), 96u * 2 * 64);
    const uint8_t* p = static_cast<const uint8_t*>(picture->buffer()->bytes());
    // Skips the oracle's first frame, as the kept picture is the second. Within the frame, U
    // starts after 96 * 64 = 6144 luma bytes and V another 48 * 32 = 1536 bytes later.
    const uint8_t* y = reinterpret_cast<const uint8_t*>(oracle.data()) + frameSize;
    const uint8_t* u = y + 96 * 64;
    const uint8_t* v = u + 48 * 32;
    for (int r = 0; r < 64; r++) {
        for (int i = 0; i < 48; i++) {
            // Each four-byte word covers two pixels in the order U, Y, V, Y. Chroma has half the
            // rows, so two picture rows share one, hence r / 2. For r = 5 and i = 3 the word is at
            // 5 * 192 + 12 = 972, its chroma index is 2 * 48 + 3 = 99, and its luma indexes are
            // 486 and 487.
            const uint8_t* word = p + r * 192 + 4 * i;
            ASSERT_EQ(word[0], u[(r / 2) * 48 + i]);
            ASSERT_EQ(word[1], y[r * 96 + 2 * i]);
            ASSERT_EQ(word[2], v[(r / 2) * 48 + i]);
            ASSERT_EQ(word[3], y[r * 96 + 2 * i + 1]);
        }
    }
}
