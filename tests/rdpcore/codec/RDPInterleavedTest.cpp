#include "RDPInterleaved.h"

#include "core/KLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

std::string gLog;

void keepLine(int32_t level, const char* module, const void*, const char* message) {
    gLog += std::to_string(level) + " " + module + ": " + message + "|";
}

// Captures the log lines of one scope.
struct LogCapture {
    KLogSink previous;
    LogCapture() : previous(setLogSink(keepLine)) { gLog.clear(); }
    ~LogCapture() { setLogSink(previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
};

struct RleCase {
    const char* name;
    int bpp;
    int width;
    int height;
    Bytes stream;
    Bytes expected;  // rows top-down
};

int bytesOf(int bpp) { return (bpp + 7) / 8; }

// Streams written by hand from the order definitions: the stream's first scan line is the
// bitmap's bottom row.
std::vector<RleCase> rleCases() {
    return {
        {"8bpp colour image, background runs, inserted foreground, foreground run",
         8,
         4,
         3,
         {0x84, 0x01, 0x02, 0x03, 0x04, 0x02, 0x02, 0x24},
         {0xFE, 0xFD, 0x03, 0xFB, 0x01, 0x02, 0xFC, 0x04, 0x01, 0x02, 0x03, 0x04}},
        {"8bpp background run of 37 from an extension byte", 8, 37, 1, {0x00, 0x05}, Bytes(37, 0x00)},
        {"8bpp foreground/background image of 9 reads two masks",
         8,
         9,
         1,
         {0x40, 0x08, 0x05, 0x01},
         {0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF}},
        {"8bpp set foreground and image (lite)",
         8,
         8,
         1,
         {0xD1, 0x42, 0x81},
         {0x42, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x42}},
        {"8bpp mega-mega background run then a foreground run on the next line",
         8,
         3,
         2,
         {0xF0, 0x03, 0x00, 0x23},
         {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00}},
        {"15bpp set foreground run, special image 1 on the next line",
         15,
         8,
         2,
         {0xC8, 0x1F, 0x00, 0xF9},
         {0x00, 0x00, 0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x1F, 0x00,
          0x1F, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x1F, 0x00}},
        {"16bpp colour run, white, black",
         16,
         5,
         1,
         {0x63, 0x34, 0x12, 0xFD, 0xFE},
         {0x34, 0x12, 0x34, 0x12, 0x34, 0x12, 0xFF, 0xFF, 0x00, 0x00}},
        {"16bpp special image 2 on the first line",
         16,
         8,
         1,
         {0xFA},
         {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"24bpp dithered run, mega-mega colour run",
         24,
         4,
         2,
         {0xE2, 0xAA, 0xBB, 0xCC, 0x11, 0x22, 0x33, 0xF3, 0x04, 0x00, 0x01, 0x02, 0x03},
         {0x01, 0x02, 0x03, 0x01, 0x02, 0x03, 0x01, 0x02, 0x03, 0x01, 0x02, 0x03,
          0xAA, 0xBB, 0xCC, 0x11, 0x22, 0x33, 0xAA, 0xBB, 0xCC, 0x11, 0x22, 0x33}},
        {"24bpp foreground run XORs the row above",
         24,
         2,
         2,
         {0x82, 1, 2, 3, 4, 5, 6, 0x22},
         {0xFE, 0xFD, 0xFC, 0xFB, 0xFA, 0xF9, 1, 2, 3, 4, 5, 6}},
    };
}

TEST(RDPInterleavedTest, DecodesTheOrdersAtEveryDepth) {
    for (const RleCase& c : rleCases()) {
        SCOPED_TRACE(c.name);
        Bytes out(static_cast<size_t>(c.width * c.height * bytesOf(c.bpp)), 0x5A);
        ASSERT_EQ(bitmap_decompress(c.stream.data(), out.data(), c.width, c.height,
                                    static_cast<uint32_t>(c.stream.size()), c.bpp, c.bpp, false),
                  1);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(RDPInterleavedTest, RefusesHostileStreamsWithoutWritingOutside) {
    struct Bad {
        const char* name;
        int bpp;
        int width;
        int height;
        Bytes stream;
    };
    const std::vector<Bad> cases = {
        {"code 0xA naming no order", 8, 4, 1, {0xA1}},
        {"byte 0xF5", 8, 4, 1, {0xF5}},
        {"byte 0xFF", 16, 4, 1, {0xFF}},
        {"colour run past the bitmap", 8, 2, 1, {0x63, 0x11}},
        {"mega-mega run past the bitmap", 16, 4, 4, {0xF3, 0xFF, 0xFF, 0x00, 0x00}},
        {"colour image past the source", 8, 4, 1, {0x84, 0x01, 0x02}},
        {"colour image past the bitmap", 24, 1, 1, {0x82, 1, 2, 3, 4, 5, 6}},
        {"mega-mega length cut short", 8, 4, 1, {0xF3, 0x01}},
        {"run extension byte missing", 8, 40, 1, {0x60}},
        {"foreground/background mask missing", 8, 8, 1, {0x41}},
        {"set-foreground pixel cut short", 16, 4, 1, {0xC3, 0x01}},
        {"dithered pair cut short", 24, 4, 1, {0xE2, 1, 2, 3, 4}},
        {"special image past a short bitmap", 8, 4, 1, {0xF9}},
        {"white past the bitmap", 8, 1, 1, {0xFD, 0xFD}},
        {"background run with insertion past the bitmap", 8, 2, 2, {0x62, 0x01, 0x01, 0x01, 0x01}},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t size = static_cast<size_t>(c.width * c.height * bytesOf(c.bpp));
        Bytes out(size + 16, 0x5A);
        EXPECT_EQ(bitmap_decompress(c.stream.data(), out.data(), c.width, c.height,
                                    static_cast<uint32_t>(c.stream.size()), c.bpp, c.bpp, false),
                  0);
        for (size_t i = size; i < out.size(); i++)
            ASSERT_EQ(out[i], 0x5A) << "written past the bitmap at " << i;
    }
}

TEST(RDPInterleavedTest, RefusesUnequalOrUnknownDepths) {
    const Bytes s = {0x61, 0x00};
    Bytes out(16, 0);
    EXPECT_EQ(bitmap_decompress(s.data(), out.data(), 1, 1, 2, 16, 32, false), 0);
    EXPECT_EQ(bitmap_decompress(s.data(), out.data(), 1, 1, 2, 4, 4, false), 0);
    EXPECT_EQ(bitmap_decompress(s.data(), out.data(), 0, 1, 2, 8, 8, false), 0);
}

TEST(RDPInterleavedTest, PlanarThirtyTwoBitsRawAndRle) {
    // 2 x 2 raw without alpha: planes red, green, blue in stream order (bottom row first), pad.
    const Bytes raw = {0x20, 1, 2, 3, 4, 11, 12, 13, 14, 21, 22, 23, 24, 0x00};
    Bytes out(16, 0x77);
    ASSERT_EQ(bitmap_decompress(raw.data(), out.data(), 2, 2, static_cast<uint32_t>(raw.size()), 32, 32, false), 1);
    // Top row is the stream's second row; bytes B, G, R and alpha left as it was.
    const Bytes expected = {23, 13, 3, 0x77, 24, 14, 4, 0x77, 21, 11, 1, 0x77, 22, 12, 2, 0x77};
    EXPECT_EQ(out, expected);

    Bytes inverted(16, 0x77);
    ASSERT_EQ(bitmap_decompress(raw.data(), inverted.data(), 2, 2, static_cast<uint32_t>(raw.size()), 32, 32, true), 1);
    EXPECT_EQ(inverted[0], 3);
    EXPECT_EQ(inverted[2], 23);

    {
        LogCapture log;
        Bytes longer = raw;
        longer.push_back(0);
        EXPECT_EQ(
            bitmap_decompress(longer.data(), out.data(), 2, 2, static_cast<uint32_t>(longer.size()), 32, 32, false), 0);
        EXPECT_EQ(gLog, "3 rdpbitmap: epic|");
    }
    {
        LogCapture log;
        Bytes lossy = raw;
        lossy[0] = 0x21;
        EXPECT_EQ(bitmap_decompress(lossy.data(), out.data(), 2, 2, static_cast<uint32_t>(lossy.size()), 32, 32, false),
                  0);
        EXPECT_EQ(gLog, "3 rdpbitmap: non RGBA, failing|");
    }

    // RLE with alpha, 3 x 1: each plane one control byte of three raw bytes.
    const Bytes rle = {0x10, 0x30, 9, 8, 7, 0x30, 1, 2, 3, 0x30, 4, 5, 6, 0x30, 7, 8, 9};
    Bytes px(12, 0);
    ASSERT_EQ(bitmap_decompress(rle.data(), px.data(), 3, 1, static_cast<uint32_t>(rle.size()), 32, 32, false), 1);
    EXPECT_EQ(px, (Bytes{7, 4, 1, 9, 8, 5, 2, 8, 9, 6, 3, 7}));
    // A run passing the row's end fails.
    const Bytes bad = {0x30, 0x04, 0x30, 1, 2, 3, 0x30, 4, 5, 6};
    EXPECT_EQ(bitmap_decompress(bad.data(), px.data(), 3, 1, static_cast<uint32_t>(bad.size()), 32, 32, false), 0);
}

}  // namespace
