/*
 * Checks the conversion of wave format headers into media types, and of H.264 parameter sets
 * between the avcC record and Annex B layouts. Inputs and expected outputs are built as byte
 * strings, so whole results can be compared at once. The conversions are tried in each direction
 * and then chained, which must give back the starting bytes. Malformed input has to produce null.
 * The search for start codes, on which Annex B depends, is checked last.
 */
#include "media/KMediaTypeConverter.h"
#include "../TestLogCapture.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Building from integers keeps zero bytes, at which a string made from a plain literal would stop.
std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
        s += char(v);
    return s;
}

// Uses the stored length, so embedded zeros survive. Null becomes "(null)", which makes a refused
// conversion show up as a mismatch and not a crash.
std::string str(KData* d) { return d ? std::string(static_cast<const char*>(d->bytes()), d->length()) : "(null)"; }

const std::string kStart = bytes({0, 0, 0, 1});

TEST(KMediaTypeConverter, WaveFormats) {
    LogCapture capture;
    // The average rate of 12345 is deliberately not 44100 * 4 = 176400, so finding it in the
    // result proves that the value is copied and not computed.
    KSmartPtr<KMutableMediaType> pcm = KMediaTypeConverter::mediaTypeFromWaveFormat({1, 2, 44100, 12345, 4, 16});
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->majorType(), kKMediaMajorTypeAudio);
    EXPECT_EQ(pcm->format(), kKMediaTypePCM);
    EXPECT_EQ(pcm->intForKey(kKMediaTypeSampleRate), 44100);
    EXPECT_EQ(pcm->intForKey(kKMediaTypeChannels), 2);
    EXPECT_EQ(pcm->intForKey(kKMediaTypeDepthBits), 16);
    EXPECT_EQ(pcm->intForKey(kKMediaTypeBlockAlign), 4);
    EXPECT_EQ(pcm->intForKey(kKMediaTypeAvgBytesPerSec), 12345);
    EXPECT_TRUE(gLog.empty());
    // Acceptance and logging are independent: AAC is accepted yet logged, two formats are refused
    // with a log entry, and 0x0002 is refused silently, which the null log stands for.
    struct Row {
        uint16_t tag;
        bool accepted;
        const char* log;
    } rows[] = {{0xA106, true, "KWAVE_FORMAT_MPEG4_AAC"},
                {0x0055, false, "KWAVE_FORMAT_MPEGLAYER3"},
                {0xFFFE, false, "KWAVE_FORMAT_EXTENSIBLE"},
                {0x0002, false, nullptr}};
    for (const Row& row : rows) {
        // The log is shared by all rows, so it is emptied first to keep the count of one entry per
        // row meaningful.
        gLog.clear();
        KSmartPtr<KMutableMediaType> type = KMediaTypeConverter::mediaTypeFromWaveFormat({row.tag, 1, 8000, 0, 2, 16});
        EXPECT_EQ(type != nullptr, row.accepted) << row.tag;
        if (row.log) {
            ASSERT_EQ(gLog.size(), 1u) << row.tag;
            EXPECT_EQ(gLog[0].message, row.log);
            EXPECT_EQ(gLog[0].module, "KMediaTypeConverter");
            EXPECT_EQ(gLog[0].level, 3);
        } else {
            EXPECT_TRUE(gLog.empty());
        }
    }
}

TEST(KMediaTypeConverter, AVCCToAnnexB) {
    const std::string sps = bytes({0x67, 0x42, 0xc0, 0x1e, 1, 2, 3, 4, 5, 6});
    const std::string pps1 = bytes({0x68, 0xce, 0x3c, 0x80});
    const std::string pps2 = bytes({0x68, 0xaa, 0xbb, 0xcc});
    // The header holds the version, a copy of SPS bytes 1 to 3, the NAL length size and the SPS
    // count. The low two bits of 0xff are 3, meaning 4-byte lengths, and the low five bits of 0xe1
    // give one SPS. Each parameter set follows a 16-bit big-endian length.
    const std::string record =
        bytes({1, 0x42, 0xc0, 0x1e, 0xff, 0xe1, 0, 10}) + sps + bytes({2, 0, 4}) + pps1 + bytes({0, 4}) + pps2;
    int32_t nal = 0;
    KSmartPtr<KMutableData> annexB = KMediaTypeConverter::annexBFromAVCC(record.data(), record.size(), &nal);
    ASSERT_TRUE(annexB);
    // Three start codes of 4 bytes plus sets of 10, 4 and 4 bytes make 30.
    EXPECT_EQ(annexB->length(), 30u);
    EXPECT_EQ(str(annexB), kStart + sps + kStart + pps1 + kStart + pps2);
    EXPECT_EQ(nal, 4);

    std::string version0 = record;
    version0[0] = 0;
    EXPECT_EQ(KMediaTypeConverter::annexBFromAVCC(version0.data(), version0.size(), &nal), nullptr);
    // Lengths that promise more than the record holds are refused, never read past.
    for (size_t cut : {size_t(8), size_t(12), size_t(18), size_t(19), size_t(22), record.size() - 1}) {
        // The 31-byte record is cut after the SPS length (8), inside the SPS (12), before the PPS
        // count (18), right after it (19), inside the first PPS (22) and one byte before the end
        // (30).
        const std::string shortRecord = record.substr(0, cut);
        EXPECT_EQ(KMediaTypeConverter::annexBFromAVCC(shortRecord.data(), shortRecord.size(), &nal), nullptr) << cut;
    }
    // The SPS length reads as 65535, while a single byte follows it.
    const std::string hugeSps = bytes({1, 0x42, 0xc0, 0x1e, 0xff, 0xe1, 0xff, 0xff, 0x67});
    EXPECT_EQ(KMediaTypeConverter::annexBFromAVCC(hugeSps.data(), hugeSps.size(), &nal), nullptr);
}

TEST(KMediaTypeConverter, AnnexBToAVCC) {
    const std::string sps = bytes({0x67, 0x64, 0x00, 0x28, 9, 9});
    const std::string pps = bytes({0x68, 0xee, 0x3c});
    const std::string input = kStart + sps + kStart + pps;
    KSmartPtr<KMutableData> record = KMediaTypeConverter::avccFromAnnexB(input.data(), input.size(), 4);
    ASSERT_TRUE(record);
    EXPECT_EQ(str(record), bytes({1, 0x64, 0x00, 0x28, 0xff, 0xe1, 0, 6}) + sps + bytes({1, 0, 3}) + pps);

    // And back.
    int32_t nal = 0;
    EXPECT_EQ(str(KMediaTypeConverter::annexBFromAVCC(record->bytes(), record->length(), &nal)), input);
    EXPECT_EQ(nal, 4);

    const std::string spsOnly = kStart + sps;
    // A length size of 2 is stored as 1 in the low two bits, giving 0xfd where size 4 gave 0xff.
    // An input without a PPS is accepted and ends with a count of 0.
    EXPECT_EQ(str(KMediaTypeConverter::avccFromAnnexB(spsOnly.data(), spsOnly.size(), 2)),
              bytes({1, 0x64, 0x00, 0x28, 0xfd, 0xe1, 0, 6}) + sps + bytes({0}));
    const std::string two = kStart + sps + kStart + pps + kStart + pps;
    KSmartPtr<KMutableData> twoRecord = KMediaTypeConverter::avccFromAnnexB(two.data(), two.size(), 4);
    ASSERT_TRUE(twoRecord);
    // Skips the 8 bytes up to and including the SPS length, and then the 6-byte SPS, to compare
    // just the PPS part.
    EXPECT_EQ(str(twoRecord).substr(8 + 6), bytes({2, 0, 3}) + pps + bytes({0, 3}) + pps);

    // The leading start code has only three bytes, and the input is refused even though a
    // four-byte code comes later.
    const std::string threeByte = bytes({0, 0, 1}) + sps + kStart + pps;
    EXPECT_EQ(KMediaTypeConverter::avccFromAnnexB(threeByte.data(), threeByte.size(), 4), nullptr);
    const std::string tiny = kStart + bytes({0x67, 1, 2, 3});
    EXPECT_EQ(KMediaTypeConverter::avccFromAnnexB(tiny.data(), tiny.size(), 4), nullptr);
    // The SPS grows to 6 + 70000 = 70006 bytes, more than the 65535 that its 16-bit length field
    // can express. The filler contains no zeros, so no start code splits it.
    const std::string big = kStart + sps + std::string(70000, '\x11');
    EXPECT_EQ(KMediaTypeConverter::avccFromAnnexB(big.data(), big.size(), 4), nullptr);
}

TEST(KMediaTypeConverter, FindStartCode) {
    // The result is the offset of the first zero of a four-byte start code, so one leading byte
    // gives 1. A code counts only if at least one byte follows it, and the three-byte form is not
    // matched.
    struct Row {
        std::string bytes;
        uint64_t found;
    } rows[] = {
        {bytes({0, 0, 0, 1, 0x67}), 0},
        {bytes({5, 0, 0, 0, 1, 0x67}), 1},
        {bytes({5, 6, 0, 0, 0, 1}), KMediaTypeConverter::kNoStartCode},  // nothing after it
        {bytes({0, 0, 1, 0x67, 0}), KMediaTypeConverter::kNoStartCode},
        {bytes({0, 0, 0, 1}), KMediaTypeConverter::kNoStartCode},
    };
    for (const Row& row : rows)
        EXPECT_EQ(KMediaTypeConverter::findStartCode(row.bytes.data(), row.bytes.size()), row.found);
}

}  // namespace
