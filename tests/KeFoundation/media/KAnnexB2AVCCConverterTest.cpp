#include "media/KAnnexB2AVCCConverter.h"

#include "H264TestStreams.h"

#include "core/KData.h"
#include "media/KMediaSample.h"
#include "media/KRawVideoConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A baseline SPS (profile 66, level 30) of 320 x 240 with pic_order_cnt_type 2: after the
// header, profile, constraints and level come 1 (sps id 0), 1 (log2_max_frame_num_minus4 0),
// 011 (poc type 2), 010 (one reference frame) = 0xDA, then the gaps flag as the top bit of the
// next byte, the size in macroblocks, the frame and cropping flags and the stop bit.
const std::string kSPS("\x67\x42\xC0\x1E\xDA\x05\x07\xE4", 8);
const std::string kPPS("\x68\xCE\x3C\x80", 4);
const std::string kIDR("\x65\x88\x84\x00\x33\xFF", 6);
const std::string kSlice("\x41\x9A\x02\x03", 4);
const std::string kAUD("\x09\xF0", 2);

std::string sc4(const std::string& unit) { return std::string("\0\0\0\1", 4) + unit; }
std::string sc3(const std::string& unit) { return std::string("\0\0\1", 3) + unit; }

std::string bytesOf(KMediaSample* sample) {
    return std::string(static_cast<const char*>(sample->buffer()->bytes()), sample->buffer()->length());
}
std::string prefixed(const std::string& unit) {
    const uint32_t n = uint32_t(unit.size());
    return std::string{char(n >> 24), char(n >> 16), char(n >> 8), char(n)} + unit;
}

KSmartPtr<KMutableArray> convert(KAnnexB2AVCCConverter* converter, const std::string& data, bool* changed,
                                 bool rewrite = false, int32_t w = 320, int32_t h = 240) {
    return converter->convertData(reinterpret_cast<const uint8_t*>(data.data()), int64_t(data.size()), w, h, rewrite,
                                  changed);
}

}  // namespace

TEST(KAnnexB2AVCCConverterTest, parameterSetsMakeARecordAndSlicesBecomeSamples) {
    for (bool fourByte : {true, false}) {
        SCOPED_TRACE(fourByte ? "4-byte start codes" : "3-byte start codes");
        auto sc = fourByte ? sc4 : sc3;
        KSmartPtr<KAnnexB2AVCCConverter> converter = KAnnexB2AVCCConverter::converter();
        bool changed = false;
        KSmartPtr<KMutableArray> samples = convert(converter, sc(kSPS) + sc(kPPS) + sc(kIDR), &changed);
        ASSERT_TRUE(samples);
        ASSERT_EQ(samples->count(), 1u);
        EXPECT_TRUE(changed);
        KMediaSample* sample = kQueryClass<KMediaSample>(samples->objectAtIndex(0));
        EXPECT_EQ(bytesOf(sample), prefixed(kIDR));
        EXPECT_DOUBLE_EQ(sample->timestamp(), -1.0);
        KMediaType* type = converter->outputType();
        ASSERT_TRUE(type);
        EXPECT_EQ(type->format(), kKMediaTypeAVCC);
        EXPECT_EQ(type->intForKey(kKMediaTypeWidth), 320);
        KSmartPtr<KData> record = type->dataForKey(kKMediaTypeExtraDataAVCC);
        ASSERT_TRUE(record);
        const std::string r(static_cast<const char*>(record->bytes()), record->length());
        EXPECT_EQ(r, std::string("\x01\x42\xC0\x1E\xFF\xE1\x00\x08", 8) + kSPS + std::string("\x01\x00\x04", 3) + kPPS);
    }
}

TEST(KAnnexB2AVCCConverterTest, splittingTable) {
    struct Case {
        const char* name;
        std::string data;
        bool isNull;
        std::vector<std::string> samples;
    };
    const std::vector<Case> cases = {
        {"three bytes", std::string("\0\0\1", 3), true, {}},
        {"no start code", std::string("\x65\x88\x84\x00\x33", 5), true, {}},
        {"delimiter splits slices", sc4(kIDR) + sc4(kAUD) + sc4(kSlice), false, {prefixed(kIDR), prefixed(kSlice)}},
        {"slices run together", sc4(kIDR) + sc3(kSlice), false, {prefixed(kIDR) + prefixed(kSlice)}},
        {"other units alone are dropped", sc4(kAUD) + sc4(kAUD), false, {}},
        {"ones after fewer than two zeros start nothing",
         sc4(std::string("\x65\x01\x00\x01\x01\x00\x00\x02", 8)) + sc3(kAUD) + sc4(kSlice),
         false,
         {prefixed(std::string("\x65\x01\x00\x01\x01\x00\x00\x02", 8)), prefixed(kSlice)}},
        // The scan ends three bytes before the end, so a start code there stays in the last unit.
        {"a start code at the very end",
         sc4(kIDR) + std::string("\0\0\0\1", 4),
         false,
         {prefixed(kIDR + std::string("\0\0\0\1", 4))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<KAnnexB2AVCCConverter> converter = KAnnexB2AVCCConverter::converter();
        bool changed = false;
        KSmartPtr<KMutableArray> samples = convert(converter, c.data, &changed);
        ASSERT_EQ(!samples, c.isNull);
        if (!samples)
            continue;
        ASSERT_EQ(samples->count(), c.samples.size());
        for (size_t i = 0; i < c.samples.size(); i++)
            EXPECT_EQ(bytesOf(kQueryClass<KMediaSample>(samples->objectAtIndex(i))), c.samples[i]);
        EXPECT_FALSE(changed);
    }
    KSmartPtr<KAnnexB2AVCCConverter> converter = KAnnexB2AVCCConverter::converter();
    const std::string idr = sc4(kIDR);
    EXPECT_FALSE(converter->convertData(nullptr, 10, 320, 240, false, nullptr));
    EXPECT_FALSE(converter->convertData(reinterpret_cast<const uint8_t*>(idr.data()), 0, 320, 240, false, nullptr));
    EXPECT_FALSE(convert(converter, idr, nullptr, false, 0, 240));
}

TEST(KAnnexB2AVCCConverterTest, aNewSizeWithoutSetsMakesATypeWithoutRecord) {
    KSmartPtr<KAnnexB2AVCCConverter> converter = KAnnexB2AVCCConverter::converter();
    bool changed = false;
    convert(converter, sc4(kSPS) + sc4(kPPS) + sc4(kIDR), &changed);
    KSmartPtr<KMutableMediaType> first = converter->outputType();
    changed = false;
    KSmartPtr<KMutableArray> samples = convert(converter, sc4(kSlice), &changed, false, 640, 480);
    EXPECT_FALSE(changed);
    ASSERT_EQ(samples->count(), 1u);
    KMediaSample* sample = kQueryClass<KMediaSample>(samples->objectAtIndex(0));
    EXPECT_NE(sample->type(), first.get());
    EXPECT_EQ(sample->type()->intForKey(kKMediaTypeHeight), 480);
    EXPECT_FALSE(sample->type()->hasValueForKey(kKMediaTypeExtraDataAVCC));
}

TEST(KAnnexB2AVCCConverterTest, rewriteSetsTheGapsFlagInTheRecordOnly) {
    KSmartPtr<KAnnexB2AVCCConverter> converter = KAnnexB2AVCCConverter::converter();
    const std::string data = sc4(kSPS) + sc4(kPPS) + sc4(kIDR);
    const std::string before = data;
    bool changed = false;
    convert(converter, data, &changed, true);
    EXPECT_EQ(data, before);
    KSmartPtr<KData> record = converter->outputType()->dataForKey(kKMediaTypeExtraDataAVCC);
    const uint8_t* sps = static_cast<const uint8_t*>(record->bytes()) + 8;
    std::string expected = kSPS;
    expected[5] = char(0x85);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sps), kSPS.size()), expected);
}

namespace {

// A scaling list of `size` entries of 16, the flat list, written out.
void putFlatList(h264test::BitWriter& b, int size) {
    b.put(1, 1);
    b.ue(15);  // se(8): 8 + 8 = 16
    for (int j = 1; j < size; j++)
        b.ue(0);
}

// The fields before the gaps flag, then the flag, the picture size and the flags after it.
std::string spsUnit(uint32_t profile, bool scalingLists, bool pocCycle, bool gaps) {
    h264test::BitWriter b;
    b.put(0x67, 8);
    b.put(profile, 8);
    b.put(0, 8);
    b.put(40, 8);
    b.ue(0);  // sps id
    if (profile == 100) {
        b.ue(1);  // 4:2:0
        b.ue(0);
        b.ue(0);
        b.put(0, 1);
        b.put(scalingLists ? 1 : 0, 1);
        if (scalingLists) {
            for (int i = 0; i < 6; i++)
                putFlatList(b, 16);
            putFlatList(b, 64);
            b.put(0, 1);  // the second 8x8 list falls back to the first
        }
    }
    b.ue(0);  // log2_max_frame_num_minus4
    if (pocCycle) {
        b.ue(1);  // pic_order_cnt_type 1
        b.put(0, 1);
        b.ue(0x80000000u);  // offset_for_non_ref_pic -2^30: 31 zero bits in a row
        b.ue(0);
        b.ue(0);  // no cycle
    } else {
        b.ue(0);  // pic_order_cnt_type 0
        b.ue(2);  // log2_max_pic_order_cnt_lsb_minus4
    }
    b.ue(1);  // max_num_ref_frames
    b.put(gaps ? 1 : 0, 1);
    b.ue(19);  // 320 pixels
    b.ue(14);  // 240 pixels
    b.put(1, 1);
    b.put(1, 1);
    b.put(0, 1);
    b.put(0, 1);
    return h264test::withEmulationPrevention(b.bytes());
}

}  // namespace

// The flag lands where a decoder reads it: after the scaling lists of a high-profile set, and
// after the emulation prevention bytes of a set whose early bytes are zeros.
TEST(KAnnexB2AVCCConverterTest, rewriteFindsTheFlagPastScalingListsAndEmulationPrevention) {
    struct Case {
        const char* name;
        uint32_t profile;
        bool scalingLists, pocCycle;
    };
    const Case cases[] = {
        {"baseline", 66, false, false},
        {"high without lists", 100, false, false},
        {"high with flat lists", 100, true, false},
        {"zeros before the flag", 66, false, true},
        {"lists and zeros", 100, true, true},
    };
    for (const Case& c : cases) {
        const std::string before = spsUnit(c.profile, c.scalingLists, c.pocCycle, false);
        const std::string after = spsUnit(c.profile, c.scalingLists, c.pocCycle, true);
        ASSERT_EQ(before.size(), after.size()) << c.name;
        std::vector<uint8_t> unit(before.begin(), before.end());
        EXPECT_TRUE(KAnnexB2AVCCConverter::setGapsAllowedFlag(unit.data(), int64_t(unit.size()))) << c.name;
        EXPECT_EQ(std::string(unit.begin(), unit.end()), after) << c.name;
    }
    // The cycle's long field puts an emulation prevention byte before the flag.
    EXPECT_NE(spsUnit(66, false, true, false).find(std::string("\0\0\3", 3)), std::string::npos);
}

// Every truncation of an SPS is parsed inside its bytes: the rewrite fails for those whose
// fields run out before the flag, and touches nothing then.
TEST(KAnnexB2AVCCConverterTest, rewriteIsBoundedByTheUnit) {
    const std::vector<std::string> units = {
        kSPS, std::string("\x67\x64\x00\x28\xAC\xD9\x40\x78\x02\x27\xE5\x84", 12),  // high profile
        std::string("\x67\x42\x00\x1E\x00\x00\x00\x00\x00\x00\x00\x00", 12),        // an endless Exp-Golomb code
        spsUnit(100, true, true, false),  // scaling lists and emulation prevention
    };
    for (const std::string& unit : units) {
        for (size_t n = 0; n <= unit.size(); n++) {
            std::vector<uint8_t> exact(unit.begin(), unit.begin() + long(n));
            const std::vector<uint8_t> before = exact;
            const bool set = KAnnexB2AVCCConverter::setGapsAllowedFlag(exact.data(), int64_t(n));
            if (!set) {
                EXPECT_EQ(exact, before) << n;
            }
        }
    }
    std::vector<uint8_t> baseline(kSPS.begin(), kSPS.end());
    EXPECT_TRUE(KAnnexB2AVCCConverter::setGapsAllowedFlag(baseline.data(), int64_t(baseline.size())));
    std::vector<uint8_t> zeros(12, 0);
    zeros[0] = 0x67;
    zeros[1] = 0x42;
    EXPECT_FALSE(KAnnexB2AVCCConverter::setGapsAllowedFlag(zeros.data(), int64_t(zeros.size())));
}

TEST(KRawVideoConverterTest, packAndUnpack) {
    KSmartPtr<KRawVideoConverter> converter = KRawVideoConverter::converter();
    // 3 x 2: one pair per row; the third column is not written.
    const uint8_t y[6] = {10, 11, 12, 20, 21, 22};
    const uint8_t u[1] = {100};
    const uint8_t v[1] = {200};
    uint8_t out[12];
    memset(out, 0xEE, sizeof out);
    converter->packPlanarTo2VUY(3, 2, y, 3, u, v, 1, out, 6);
    const uint8_t expected[12] = {100, 10, 200, 11, 0xEE, 0xEE, 100, 20, 200, 21, 0xEE, 0xEE};
    EXPECT_EQ(memcmp(out, expected, sizeof out), 0);

    // 4 x 2 round trip through one planar buffer: Y 8 bytes, U at 8, V at 10.
    const uint8_t packed[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    uint8_t planar[12];
    memset(planar, 0, sizeof planar);
    converter->unpack2VUYToPlanar(packed, 8, 4, 2, 0, 4, 8, 10, 2, planar);
    const uint8_t planarExpected[12] = {2, 4, 6, 8, 10, 12, 14, 16, 9, 13, 11, 15};
    EXPECT_EQ(memcmp(planar, planarExpected, sizeof planar), 0);

    const uint8_t interleaved[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint8_t us[4] = {0}, vs[4] = {0};
    converter->splitInterleavedUV(interleaved, 4, 4, 4, us, vs, 2);
    EXPECT_EQ(std::vector<uint8_t>(us, us + 4), (std::vector<uint8_t>{1, 3, 5, 7}));
    EXPECT_EQ(std::vector<uint8_t>(vs, vs + 4), (std::vector<uint8_t>{2, 4, 6, 8}));
}

TEST(KRawVideoConverterTest, planarToRGBTable) {
    struct Case {
        uint8_t y, u, v;
        uint32_t xrgb;
        uint16_t rgb565;
    };
    const std::vector<Case> cases = {
        // Studio-range black and white reach the ends of the RGB range.
        {16, 128, 128, 0x000000, 0x0000},
        {235, 128, 128, 0xFFFFFF, 0xFFFF},
        {126, 128, 128, 0x808080, uint16_t(16 << 11 | 32 << 5 | 16)},
        {180, 128, 128, 0xBFBFBF, uint16_t(23 << 11 | 47 << 5 | 23)},
        // Luma below black clamps to 0.
        {0, 128, 128, 0x000000, 0x0000},
        // Red and blue saturate; green is 1.1643 x 239 - (0.39173 + 0.81290) x 127 = 125.
        {255, 255, 255, 0xFF7DFF, uint16_t(31 << 11 | 31 << 5 | 31)},
        // Negative green clamps to 0; red is 1.5958 x 127 = 203.
        {16, 128, 255, 0xCB0000, uint16_t(25 << 11)},
    };
    KSmartPtr<KRawVideoConverter> converter = KRawVideoConverter::converter();
    for (const Case& c : cases) {
        const uint8_t planar[6] = {c.y, c.y, c.y, c.y, c.u, c.v};
        uint32_t xrgb[4], xbgr[4];
        uint16_t rgb565[4];
        converter->planarToXRGB32(planar, 2, 2, 0, 2, 4, 5, 1, xrgb);
        converter->planarToXBGR32(planar, 2, 2, 0, 2, 4, 5, 1, xbgr);
        converter->planarToRGB565(planar, 2, 2, 0, 2, 4, 5, 1, rgb565);
        EXPECT_EQ(xrgb[3], c.xrgb) << int(c.y);
        EXPECT_EQ(xbgr[0], (c.xrgb & 0xFF) << 16 | (c.xrgb & 0xFF00) | (c.xrgb >> 16)) << int(c.y);
        EXPECT_EQ(rgb565[1], c.rgb565) << int(c.y);
        EXPECT_EQ(KRawVideoConverter::studioRangeXRGB(c.y, c.u, c.v), c.xrgb) << int(c.y);
    }
}

// The BT.601 colour bars, as 8-bit studio-range Y Cb Cr, come out as their full-range RGB colours
// (within the rounding of the 8-bit Y Cb Cr values).
TEST(KRawVideoConverterTest, colourBarsGiveTheirColours) {
    struct Bar {
        const char* name;
        uint8_t y, u, v;
        uint32_t rgb;
    };
    const std::vector<Bar> bars = {
        {"white", 235, 128, 128, 0xFFFFFF}, {"yellow", 210, 16, 146, 0xFFFF00},   {"cyan", 170, 166, 16, 0x00FFFF},
        {"green", 145, 54, 34, 0x00FF00},   {"magenta", 106, 202, 222, 0xFF00FF}, {"red", 81, 90, 240, 0xFF0000},
        {"blue", 41, 240, 110, 0x0000FF},   {"black", 16, 128, 128, 0x000000},
    };
    KSmartPtr<KRawVideoConverter> converter = KRawVideoConverter::converter();
    // One 16 x 2 picture, two columns per bar, each bar with its own chroma pair.
    constexpr int32_t kWidth = 16;
    std::vector<uint8_t> planar(kWidth * 2 + 2 * (kWidth / 2));
    for (size_t i = 0; i < bars.size(); ++i) {
        for (int32_t r = 0; r < 2; ++r)
            planar[size_t(r * kWidth) + 2 * i] = planar[size_t(r * kWidth) + 2 * i + 1] = bars[i].y;
        planar[size_t(2 * kWidth) + i] = bars[i].u;
        planar[size_t(2 * kWidth + kWidth / 2) + i] = bars[i].v;
    }
    std::vector<uint32_t> xrgb(kWidth * 2);
    converter->planarToXRGB32(planar.data(), kWidth, 2, 0, kWidth, 2 * kWidth, 2 * kWidth + kWidth / 2, kWidth / 2,
                              xrgb.data());
    for (size_t i = 0; i < bars.size(); ++i) {
        for (size_t at : {2 * i, 2 * i + 1, size_t(kWidth) + 2 * i + 1}) {
            for (int shift : {16, 8, 0}) {
                const int got = int(xrgb[at] >> shift & 0xFF);
                const int want = int(bars[i].rgb >> shift & 0xFF);
                EXPECT_LE(std::abs(got - want), 1) << bars[i].name << " channel at bit " << shift;
            }
        }
    }
}

// Primary and secondary colours made with each matrix and range, as a stream that names them
// encodes them, come back as those colours.
TEST(KRawVideoConverterTest, eachMatrixAndRangeGivesBackItsColours) {
    struct Encoding {
        const char* name;
        bool bt709;
        bool fullRange;
    };
    const Encoding encodings[] = {
        {"full-range BT.709", true, true},
        {"full-range BT.601", false, true},
        {"studio-range BT.709", true, false},
        {"studio-range BT.601", false, false},
    };
    const uint32_t colours[] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF,
                                0xFF0000, 0x0000FF, 0x000000, 0x808080};
    for (const Encoding& e : encodings) {
        const double kr = e.bt709 ? 0.2126 : 0.299, kb = e.bt709 ? 0.0722 : 0.114, kg = 1.0 - kr - kb;
        for (uint32_t colour : colours) {
            const double r = colour >> 16 & 0xFF, g = colour >> 8 & 0xFF, b = colour & 0xFF;
            const double luma = kr * r + kg * g + kb * b;
            const double cb = (b - luma) / (2.0 * (1.0 - kb)), cr = (r - luma) / (2.0 * (1.0 - kr));
            const auto y = int32_t(std::lround(e.fullRange ? luma : 16 + luma * 219.0 / 255.0));
            const auto u = int32_t(std::lround(128 + cb * (e.fullRange ? 1.0 : 224.0 / 255.0)));
            const auto v = int32_t(std::lround(128 + cr * (e.fullRange ? 1.0 : 224.0 / 255.0)));
            const uint32_t got = KRawVideoConverter::xrgbForType(std::min(y, 255), std::min(u, 255), std::min(v, 255),
                                                                 e.bt709, e.fullRange);
            for (int shift : {16, 8, 0})
                EXPECT_LE(std::abs(int(got >> shift & 0xFF) - int(colour >> shift & 0xFF)), 2)
                    << e.name << " " << std::hex << colour << " channel at bit " << std::dec << shift;
        }
    }
}

TEST(KRawVideoConverterTest, inputTypesPairPlanarAnd2VUY) {
    KSmartPtr<KRawVideoConverter> converter = KRawVideoConverter::converter();
    EXPECT_FALSE(converter->setInputType(KMediaType::videoTypeWithFormat(kKMediaTypeNV12)));
    EXPECT_EQ(converter->setInputType(KMediaType::videoTypeWithFormat(kKMediaType2VUY))->format(), kKMediaTypeYV12);
    EXPECT_EQ(converter->setInputType(KMediaType::videoTypeWithFormat(kKMediaTypeYV12))->format(), kKMediaType2VUY);
}

// Where a decoder that starts afresh may begin: the unit types found in either framing, and
// nothing read past the data.
TEST(KAnnexB2AVCCConverterTest, nalTypesAreFoundInAnnexBAndInLengthPrefixedUnits) {
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool annexB;
        uint32_t types;
    } cases[] = {
        {"Annex B SPS, PPS and IDR",
         {0, 0, 0, 1, 0x67, 1, 0, 0, 1, 0x68, 2, 0, 0, 1, 0x65, 3},
         true,
         (1u << 7) | (1u << 8) | (1u << 5)},
        {"Annex B slice only", {0, 0, 1, 0x41, 9, 9}, true, 1u << 1},
        {"Annex B start code at the end", {9, 0, 0, 1}, true, 0},
        {"AVCC IDR after a slice", {0, 0, 0, 2, 0x41, 9, 0, 0, 0, 1, 0x65}, false, (1u << 1) | (1u << 5)},
        {"AVCC length past the data", {0, 0, 0, 200, 0x67, 1}, false, 1u << 7},
        {"AVCC shorter than a length", {0, 0, 0}, false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KAnnexB2AVCCConverter::nalTypesIn(c.bytes.data(), c.bytes.size(), c.annexB), c.types) << c.name;
    EXPECT_EQ(KAnnexB2AVCCConverter::nalTypesIn(nullptr, 8, true), 0u);
}

// The video signal type of a sequence parameter set's usability information, behind its
// emulation prevention bytes: x264's sets with a full-range BT.709 and a studio-range BT.601
// signal, and sets without one (x264's default, FreeRDP's shadow server's). The type made from
// a set carries what it says.
TEST(KAnnexB2AVCCConverterTest, theVideoSignalTypeIsReadFromTheSequenceParameters) {
    struct Row {
        const char* what;
        std::vector<uint8_t> sps;
        bool found;
        int32_t matrix;
        bool fullRange;
    };
    const Row rows[] = {
        {"full-range BT.709",
         {0x67, 0x64, 0x00, 0x0A, 0xAC, 0xD9, 0x44, 0x7B, 0x01, 0x6E, 0x04, 0x04, 0x02,
          0x80, 0x00, 0x00, 0x03, 0x00, 0x80, 0x00, 0x00, 0x19, 0x07, 0x89, 0x12, 0xCB},
         true,
         1,
         true},
        {"studio-range BT.601",
         {0x67, 0x64, 0x00, 0x0A, 0xAC, 0xD9, 0x44, 0x7B, 0x01, 0x6A, 0x04, 0x04, 0x0C,
          0x80, 0x00, 0x00, 0x03, 0x00, 0x80, 0x00, 0x00, 0x19, 0x07, 0x89, 0x12, 0xCB},
         true,
         6,
         false},
        {"no signal type",
         {0x67, 0x64, 0x00, 0x0A, 0xAC, 0xD9, 0x44, 0x7B, 0x01, 0x10, 0x00, 0x00,
          0x03, 0x00, 0x10, 0x00, 0x00, 0x03, 0x03, 0x20, 0xF1, 0x22, 0x59, 0x60},
         false,
         0,
         false},
        {"the shadow server's, no signal type",
         {0x67, 0x64, 0x00, 0x20, 0xAC, 0xB2, 0x41, 0x90, 0x26, 0xD0, 0x80, 0x00,
          0x00, 0x03, 0x00, 0x80, 0x00, 0x00, 0x1E, 0x47, 0x8C, 0x19, 0x24},
         false,
         0,
         false},
        {"cut short", {0x67, 0x64, 0x00, 0x0A, 0xAC, 0xD9, 0x44, 0x7B, 0x01}, false, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        int32_t matrix = 0;
        bool fullRange = false;
        EXPECT_EQ(KAnnexB2AVCCConverter::signalTypeOf(row.sps.data(), int64_t(row.sps.size()), &matrix, &fullRange),
                  row.found);
        EXPECT_EQ(matrix, row.matrix);
        EXPECT_EQ(fullRange, row.fullRange);

        std::vector<uint8_t> stream = {0, 0, 0, 1};
        stream.insert(stream.end(), row.sps.begin(), row.sps.end());
        for (uint8_t b : {0, 0, 0, 1, 0x68, 0xEB, 0xE3, 0xCB, 0x22, 0xC0})
            stream.push_back(b);
        KSmartPtr<KAnnexB2AVCCConverter> converter = KAnnexB2AVCCConverter::converter();
        bool changed = false;
        converter->convertData(stream.data(), int64_t(stream.size()), 64, 48, false, &changed);
        ASSERT_TRUE(changed && converter->outputType());
        EXPECT_EQ(converter->outputType()->hasValueForKey(kKMediaTypeYUVMatrix), row.found);
        EXPECT_EQ(converter->outputType()->intForKey(kKMediaTypeYUVMatrix), row.matrix);
        EXPECT_EQ(converter->outputType()->intForKey(kKMediaTypeYUVFullRange), row.fullRange ? 1 : 0);
    }
}

// A long SPS followed by a flood of picture sets, each of which used to copy and read the whole
// SPS again (minutes for a megabyte): the type is made once, from the last pair, before the
// pictures it describes, and a second pair before later pictures still makes its own type.
TEST(KAnnexB2AVCCConverterTest, aFloodOfParameterSetsMakesTheLastPairsType) {
    const std::string longSPS = kSPS + std::string(60000, '\x11');
    std::string stream = sc4(longSPS);
    for (int i = 0; i < 100000; i++)
        stream += sc3(kPPS);
    const std::string lastPPS("\x68\xEB\xE3\xCB\x22\xC0", 6);
    stream += sc3(lastPPS) + sc4(kIDR);
    KSmartPtr<KAnnexB2AVCCConverter> converter = KAnnexB2AVCCConverter::converter();
    bool changed = false;
    KSmartPtr<KMutableArray> samples = convert(converter, stream, &changed);
    ASSERT_TRUE(samples);
    ASSERT_EQ(samples->count(), 1u);
    EXPECT_TRUE(changed);
    KMediaSample* first = kQueryClass<KMediaSample>(samples->objectAtIndex(0));
    ASSERT_TRUE(first && first->type());
    KSmartPtr<KData> record = first->type()->dataForKey(kKMediaTypeExtraDataAVCC);
    ASSERT_TRUE(record);
    const std::string r(static_cast<const char*>(record->bytes()), record->length());
    EXPECT_EQ(r.substr(r.size() - lastPPS.size()), lastPPS);

    // Sets after the last picture (its access unit ended) still make the type the decoder is given
    // next.
    changed = false;
    samples = convert(converter, sc4(kSPS) + sc4(kPPS) + sc4(kIDR) + sc4(kAUD) + sc4(kSPS) + sc4(lastPPS), &changed);
    ASSERT_TRUE(samples);
    ASSERT_EQ(samples->count(), 1u);
    EXPECT_TRUE(changed);
    KSmartPtr<KData> picture =
        kQueryClass<KMediaSample>(samples->objectAtIndex(0))->type()->dataForKey(kKMediaTypeExtraDataAVCC);
    KSmartPtr<KData> after = converter->outputType()->dataForKey(kKMediaTypeExtraDataAVCC);
    ASSERT_TRUE(picture && after);
    EXPECT_EQ(std::string(static_cast<const char*>(picture->bytes()), picture->length()).substr(picture->length() - 4),
              kPPS);
    EXPECT_EQ(std::string(static_cast<const char*>(after->bytes()), after->length()).substr(after->length() - 6),
              lastPPS);
}
