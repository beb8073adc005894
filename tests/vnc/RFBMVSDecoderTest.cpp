// The Apple MVS tile codec against packets of the tests' own encoder: every tile kind, DCT tiles
// checked against a reference reconstruction, quantisation and refinement packets, the
// coefficient cache, hostile packets, and one rectangle through a whole session.
#include "RFBFixtureServer.h"
#include "RFBMVSTestEncoder.h"

#include "VLDecoderMVS.h"
#include "entries/RFBProtocol.h"

#include <gtest/gtest.h>

using namespace rfbfixture;
using mvsenc::BitWriter;

namespace {

const uint32_t kUntouched = 0x12345678u;

struct Canvas {
    KSmartPtr<FixtureLayer> layer = kNew<FixtureLayer>();
    KSmartPtr<VLDecoderMVS> codec = kNew<VLDecoderMVS>();
    Canvas(int64_t width, int64_t height) {
        layer->framebuffer()->setInternalFormat(RFBClient::formatRGBA32);
        layer->framebuffer()->setPhysicalSize(width, height);
        layer->framebuffer()->fillRectWithPixel(kUntouched, 0, 0, width, height);
        codec->setMode(0);
    }
    KResult decode(const std::string& packet, int64_t x, int64_t y, int64_t w, int64_t h) {
        return codec->decodePacket(reinterpret_cast<const uint8_t*>(packet.data()), packet.size(), layer.get(), x, y, w,
                                   h);
    }
    uint32_t pixel(int64_t x, int64_t y) {
        uint32_t v;
        std::memcpy(&v, layer->framebuffer()->bitmap()->rowPointer(y) + 4 * x, 4);
        return v;
    }
    // The largest channel difference between the tile at (x, y) and `expected`.
    int tileDistance(int64_t x, int64_t y, const std::vector<uint32_t>& expected) {
        int worst = 0;
        for (int i = 0; i < 64; ++i) {
            const uint32_t a = pixel(x + i % 8, y + i / 8), b = expected[size_t(i)];
            for (int shift = 0; shift < 32; shift += 8) {
                const int d = std::abs(int((a >> shift) & 255) - int((b >> shift) & 255));
                worst = d > worst ? d : worst;
            }
        }
        return worst;
    }
};

const uint32_t kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u;

int channelDistance(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int d = std::abs(int((a >> shift) & 255) - int((b >> shift) & 255));
        worst = d > worst ? d : worst;
    }
    return worst;
}

TEST(RFBMVSCodec, FlatBitmapColourAndCopyTiles) {
    Canvas c(32, 16);
    BitWriter runs = mvsenc::runStream(), data;
    mvsenc::runHeader(runs, 0, 1);  // white
    mvsenc::runHeader(runs, 3, 1);  // black and white
    data.bits(0x80, 8);             // the top row all white, the others by pixel
    for (int row = 1; row < 8; ++row)
        data.bits(0xAA, 8);
    mvsenc::runHeader(runs, 4, 1);  // two colours, both given
    data.bit(1);
    data.bit(0);
    mvsenc::colour(data, 76, 84, 252);  // near pure red
    mvsenc::colour(data, 0, 128, 128);  // black
    data.bits(0x0F, 8);                 // the lower four rows all red
    for (int row = 0; row < 4; ++row)
        data.bits(0xF0, 8);
    mvsenc::runHeader(runs, 2, 1);  // copy of the tile above: white
    mvsenc::runHeader(runs, 1, 1);  // copy of the previous tile: white again
    mvsenc::runHeader(runs, 4, 1);  // one colour
    data.bit(0);
    data.bit(0);
    mvsenc::colour(data, 255, 128, 128);
    ASSERT_EQ(c.decode(mvsenc::paintPacket(10, 20, runs, data), 0, 0, 24, 16), KResultOK);

    EXPECT_EQ(c.pixel(3, 3), kWhite);
    EXPECT_EQ(c.pixel(8, 0), kWhite);
    EXPECT_EQ(c.pixel(8, 1), kWhite);
    EXPECT_EQ(c.pixel(9, 1), kBlack);
    EXPECT_LE(channelDistance(c.pixel(16, 0), 0xFF0003FAu), 2) << std::hex << c.pixel(16, 0);
    EXPECT_EQ(c.pixel(20, 0), kBlack);
    EXPECT_LE(channelDistance(c.pixel(16, 7), 0xFF0003FAu), 2);
    EXPECT_EQ(c.pixel(0, 8), kWhite);
    EXPECT_EQ(c.pixel(15, 15), kWhite);
    EXPECT_EQ(c.pixel(23, 12), kWhite);
    // The rectangle ends at 24: the last column is untouched.
    EXPECT_EQ(c.pixel(24, 0), kUntouched);
    EXPECT_EQ(c.pixel(31, 15), kUntouched);
}

TEST(RFBMVSCodec, DCTTilesMatchTheReferenceReconstruction) {
    Canvas c(24, 8);
    BitWriter runs = mvsenc::runStream(), data;
    mvsenc::runHeader(runs, 5, 3);
    mvsenc::Predictors p;
    // A DC level alone: a flat tile of 128 + 2 x level.
    mvsenc::DCTTile flat;
    flat.y[0] = 5;
    int32_t none[64] = {};
    mvsenc::dctTile(data, p, flat, none, 10);
    // Quality B of 20: position 1 has step 2, position 25 step 8; chroma DCs of their own.
    mvsenc::DCTTile detail;
    detail.y[0] = 3;
    detail.cbDC = 4;
    detail.crDC = -6;
    detail.qualityB = true;
    int32_t multiples[64] = {};
    multiples[1] = 7;
    multiples[2] = -1;
    multiples[3] = 20;
    multiples[9] = 3;
    multiples[25] = -2;
    mvsenc::dctTile(data, p, detail, multiples, 20);
    data.bit(1);  // a repeat of the tile before
    ASSERT_EQ(c.decode(mvsenc::paintPacket(10, 20, runs, data), 0, 0, 24, 8), KResultOK);

    EXPECT_EQ(c.pixel(0, 0), 0xFF8A8A8Au);
    EXPECT_EQ(c.pixel(7, 7), 0xFF8A8A8Au);
    int32_t cb[64] = {detail.cbDC}, cr[64] = {detail.crDC};
    const std::vector<uint32_t> expected = mvsenc::reconstruct(detail.y, cb, cr);
    EXPECT_LE(c.tileDistance(8, 0, expected), 1);
    EXPECT_LE(c.tileDistance(16, 0, expected), 1);
}

TEST(RFBMVSCodec, QuantisationPacketsReplaceBothTablesOrNothing) {
    Canvas c(8, 8);
    std::string packet(129, '\2');
    packet[0] = 2;
    EXPECT_EQ(c.decode(packet.substr(0, 128), 0, 0, 8, 8), KResultFBInvalidMessage);
    BitWriter runs = mvsenc::runStream(), data;
    mvsenc::runHeader(runs, 5, 1);
    mvsenc::Predictors p;
    mvsenc::DCTTile tile;
    tile.y[0] = 5;
    int32_t none[64] = {};
    mvsenc::dctTile(data, p, tile, none, 10);
    ASSERT_EQ(c.decode(mvsenc::paintPacket(10, 10, runs, data), 0, 0, 8, 8), KResultOK);
    EXPECT_EQ(c.pixel(0, 0), 0xFF8A8A8Au);  // the default table's 16
    ASSERT_EQ(c.decode(packet, 0, 0, 8, 8), KResultOK);
    ASSERT_EQ(c.decode(mvsenc::paintPacket(10, 10, runs, data), 0, 0, 8, 8), KResultOK);
    EXPECT_EQ(c.pixel(0, 0), 0xFF818181u);  // 128 + 5 x 2 / 8
}

TEST(RFBMVSCodec, RefinementSharpensTilesAndFillsTheCoefficientCache) {
    Canvas c(24, 8);
    BitWriter runs = mvsenc::runStream(), data;
    mvsenc::runHeader(runs, 5, 1);
    mvsenc::runHeader(runs, 0, 2);
    mvsenc::Predictors p;
    mvsenc::DCTTile tile;
    tile.y[0] = 5;
    int32_t none[64] = {};
    mvsenc::dctTile(data, p, tile, none, 10);
    ASSERT_EQ(c.decode(mvsenc::paintPacket(10, 10, runs, data), 0, 0, 24, 8), KResultOK);

    // Refine the first tile: luma position 1 becomes +2, Cr DC +1, no chroma AC; leave the
    // others, whose records carry no DCT tile.
    BitWriter bits;
    bits.bits(1, 2);
    bits.bits(1, 6);  // positions 1 to 1
    mvsenc::signedValue(bits, 2);
    bits.bit(1);
    bits.bit(0);        // Cr DC +1
    bits.bits(0xA, 4);  // end of block
    bits.bit(0);        // Cb DC 0
    bits.bits(0, 2);
    bits.bits(0, 2);
    ASSERT_EQ(c.decode(mvsenc::refinementPacket(1, 0, bits), 0, 0, 24, 8), KResultOK);
    EXPECT_EQ(c.codec->cacheInsertions(), 1);
    int32_t y[64] = {5, 2}, cb[64] = {}, cr[64] = {1};
    const std::vector<uint32_t> refined = mvsenc::reconstruct(y, cb, cr);
    EXPECT_LE(c.tileDistance(0, 0, refined), 1);
    EXPECT_EQ(c.pixel(8, 0), kWhite);

    // Cache entry 1 paints the refined tile elsewhere; entry 2 does not exist yet, and in the
    // session's mode the tile keeps what the tile buffer held.
    BitWriter runs2 = mvsenc::runStream(), data2;
    mvsenc::runHeader(runs2, 6, 1);
    data2.bits(0, 8);
    data2.bits(1, 8);
    mvsenc::runHeader(runs2, 7, 1);
    ASSERT_EQ(c.decode(mvsenc::paintPacket(10, 10, runs2, data2), 8, 0, 16, 8), KResultOK);
    EXPECT_LE(c.tileDistance(8, 0, refined), 1);
    EXPECT_LE(c.tileDistance(16, 0, refined), 1);
    c.codec->setMode(1);
    EXPECT_EQ(c.decode(mvsenc::paintPacket(10, 10, runs2, data2), 8, 0, 16, 8), KResultFBInvalidMessage);
}

TEST(RFBMVSCodec, HostilePacketsFailCleanly) {
    BitWriter whiteRuns = mvsenc::runStream();
    mvsenc::runHeader(whiteRuns, 0, 1);
    const std::string white = mvsenc::paintPacket(10, 10, whiteRuns, BitWriter());
    BitWriter bitmapRuns = mvsenc::runStream();
    mvsenc::runHeader(bitmapRuns, 3, 1);
    BitWriter shortData;
    shortData.bits(0, 8);
    shortData.bits(0, 8);
    BitWriter dctRuns = mvsenc::runStream(), ones;
    mvsenc::runHeader(dctRuns, 5, 1);
    ones.bit(0);
    ones.bits(0, 2);
    ones.ones(48);
    BitWriter refine;
    refine.bits(1, 2);
    refine.bits(0, 6);
    refine.ones(24);
    struct Case {
        const char* name;
        std::string packet;
        int64_t width;
    } cases[] = {
        {"empty", "", 8},
        {"unknown type", std::string{7, 0, 0}, 8},
        {"paint head cut short", std::string{0, 10, 10, 0, 0}, 8},
        {"tile data offset below the head", std::string{0, 10, 10, 0, 0, 3, 0, 0}, 8},
        {"tile data offset past the end", std::string{0, 10, 10, 0, 0, 100, 0, 0}, 8},
        {"run stream runs out", white, 16},
        {"bitmap rows cut short", mvsenc::paintPacket(10, 10, bitmapRuns, shortData, false), 8},
        {"signed value of 40 ones", mvsenc::paintPacket(10, 10, dctRuns, ones, false), 8},
        {"refinement of a tile never painted", mvsenc::refinementPacket(0, 0, refine), 8},
        {"refinement cut short", std::string{1, 0, 0}, 8},
    };
    for (const Case& k : cases) {
        Canvas c(16, 8);
        EXPECT_EQ(c.decode(k.packet, 0, 0, k.width, 8), KResultFBInvalidMessage) << k.name;
    }
    // A framebuffer of no known format is refused; a rectangle outside it too.
    Canvas c(16, 8);
    EXPECT_EQ(c.decode(white, 16, 0, 8, 8), KResultFBInvalidMessage);
    EXPECT_EQ(c.decode(white, 0, 0, 8, 8), KResultOK);
}

TEST(RFBMVSCodec, AnMVSRectangleInASessionShowsItsPicture) {
    Session s;
    s.sizeFramebuffer(16, 8);
    s.client->sendPixelFormatForBpp(32);
    s.server.receive(20);
    BitWriter runs = mvsenc::runStream(), data;
    mvsenc::runHeader(runs, 0, 1);
    mvsenc::runHeader(runs, 4, 1);
    data.bit(0);
    data.bit(0);
    mvsenc::colour(data, 0, 128, 128);
    const std::string packet = mvsenc::paintPacket(10, 10, runs, data);
    s.server.send(u8(0) + u8(0) + u16(1) + rectHead(0, 0, 16, 8, RFBEncodingAppleMVS) + u32(uint32_t(packet.size())) +
                  packet + u8(2));
    ASSERT_EQ(s.client->processServerMessage(nullptr, nullptr), KResultOK);
    uint32_t left, right;
    std::memcpy(&left, s.layer->framebuffer()->bitmap()->rowPointer(4) + 4 * 4, 4);
    std::memcpy(&right, s.layer->framebuffer()->bitmap()->rowPointer(4) + 4 * 12, 4);
    EXPECT_EQ(left, kWhite);
    EXPECT_EQ(right, kBlack);
    ASSERT_EQ(s.client->processServerMessage(nullptr, nullptr), KResultOK);
    EXPECT_EQ(s.delegate->calls.back(), "bell");
}

}  // namespace
