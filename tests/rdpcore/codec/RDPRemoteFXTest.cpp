/*
 * Checks the RemoteFX decoder from whole messages down to its single steps. Pictures are encoded
 * by the rfxtest helpers, decoded through process, assembled by draw and compared with the source,
 * while Pieces builds messages block by block so that single fields can be changed. A context
 * remembers header blocks, size and entropy coder between messages, so a test either sends headers
 * first or takes a fresh context where that memory would hide a failure. MessageHolder hands each
 * message back to its context, which therefore has to be declared before it. The last two tests
 * call the RLGR decoder, the inverse wavelet and the dequantisation directly.
 */
#include "RDPRemoteFX.h"

#include "RDPObjectPool.h"
#include "RDPRegistryKeys.h"
#include "RDPRemoteFXEncoder.h"
#include "RFXTestEncoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using rfxtest::Bytes;

const char kKey[] = "Software\\Velmora\\RemoteFX";

struct ContextDeleter {
    void operator()(RFX_CONTEXT* c) const { rfx_context_free(c); }
};
using Context = std::unique_ptr<RFX_CONTEXT, ContextDeleter>;

const RFX_CONTEXT_PRIV* privOf(const RFX_CONTEXT* c) { return c->priv; }

// Every test starts and ends with an empty registry table.
class RDPRemoteFXTest : public ::testing::Test {
protected:
    void SetUp() override { registry_clear(); }
    void TearDown() override { registry_clear(); }

    // The registry table is emptied on entry and exit, so values a test has set itself are lost
    // here. A test of the registry values has to call rfx_context_new directly instead.
    static Context newContext(bool threads = true) {
        registry_clear();
        if (!threads)
            registry_set_dword(HKEY_LOCAL_MACHINE, kKey, "UseThreads", 0);
        Context c(rfx_context_new(0));
        registry_clear();
        return c;
    }
};

// Releases the message at the end of the scope, also when an ASSERT returns early. A null message
// is fine, as rfx_release_message accepts it. Copying a holder would release the same message
// twice, so it is built in place and not passed around.
struct MessageHolder {
    RFX_CONTEXT* context;
    RFX_MESSAGE* message;
    ~MessageHolder() { rfx_release_message(context, message); }
};

RFX_MESSAGE* process(RFX_CONTEXT* c, const Bytes& data) {
    return rfx_process_message(c, data.data(), uint32_t(data.size()));
}

// A B, G, R, X picture.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> px;
    uint8_t* at(int x, int y) { return &px[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

// The buffer starts as 0xFF so that the fourth byte of a pixel stays opaque when fill sets just
// the first three. Pixels are visited row by row, an order that noise relies on for a repeatable
// picture.
Picture makePicture(int w, int h, const std::function<void(int, int, uint8_t*)>& fill) {
    Picture p;
    p.width = w;
    p.height = h;
    p.px.assign(size_t(w) * size_t(h) * 4, 0xFF);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            fill(x, y, p.at(x, y));
    return p;
}

Picture gradient(int w, int h) {
    return makePicture(w, h, [w, h](int x, int y, uint8_t* p) {
        // The divisor is one less than the size so that the last column reaches 255: 63 * 255 / 63
        // at a width of 64. std::max keeps a picture one pixel wide or high from dividing by zero.
        p[0] = uint8_t(x * 255 / std::max(1, w - 1));
        p[1] = uint8_t(y * 255 / std::max(1, h - 1));
        p[2] = uint8_t((x + y) * 255 / std::max(1, w + h - 2));
    });
}

Picture desktop(int w, int h) {
    return makePicture(w, h, [](int x, int y, uint8_t* p) {
        const bool window = x > 20 && x < 150 && y > 10 && y < 110;
        const bool title = window && y < 24;
        const bool text = window && !title && (y % 10) < 6 && ((x / 2 + y) % 5) == 0;
        const uint8_t v = title ? 0x30 : text ? 0x10 : window ? 0xF0 : 0x50;
        p[0] = v;
        p[1] = window ? v : 0x70;
        p[2] = window ? v : 0x20;
    });
}

// The generator is captured by reference so that it advances from pixel to pixel. The same seed
// gives the same picture on each run, which the fixed PSNR limits need.
Picture noise(int w, int h, uint32_t seed) {
    std::mt19937 rng(seed);
    return makePicture(w, h, [&rng](int, int, uint8_t* p) {
        p[0] = uint8_t(rng());
        p[1] = uint8_t(rng());
        p[2] = uint8_t(rng());
    });
}

// The decoded picture: every tile drawn clipped to every rectangle and to the picture.
Picture draw(const RFX_MESSAGE* m, int w, int h) {
    Picture out;
    out.width = w;
    out.height = h;
    out.px.assign(size_t(w) * size_t(h) * 4, 0);
    for (int t = 0; t < rfx_message_get_tile_count(m); t++) {
        const RFX_TILE* tile = rfx_message_get_tile(m, t);
        for (int r = 0; r < rfx_message_get_rect_count(m); r++) {
            const RFX_RECT* rect = rfx_message_get_rect(m, r);
            const int x0 = std::max<int>(tile->x, rect->x), y0 = std::max<int>(tile->y, rect->y);
            // At a picture width of 100, the tile at x 64 stops at min(128, 100, 100) = 100 under
            // a full-size rectangle, so 36 of its 64 columns are copied. The copy takes four bytes
            // per pixel, so the context must decode to a 32-bit format.
            const int x1 = std::min({tile->x + 64, rect->x + rect->width, w});
            const int y1 = std::min({tile->y + 64, rect->y + rect->height, h});
            for (int y = y0; y < y1; y++)
                for (int x = x0; x < x1; x++)
                    std::memcpy(out.at(x, y), tile->data + (y - tile->y) * RFX_TILE_STRIDE + (x - tile->x) * 4, 4);
        }
    }
    return out;
}

// A refused message is recorded as a failure and gives 0 dB, which also misses the caller's limit.
// Identical pictures give infinity, which the flat-tile test looks for.
double decodePsnr(RFX_CONTEXT* c, Picture& pic, const rfxtest::Options& options) {
    const Bytes msg = rfxtest::encode(pic.px.data(), pic.width, pic.height, pic.width * 4, options);
    MessageHolder held{c, process(c, msg)};
    if (!held.message) {
        ADD_FAILURE() << "message refused";
        return 0;
    }
    Picture out = draw(held.message, pic.width, pic.height);
    return rfxtest::psnr(pic.px.data(), out.px.data(), pic.width, pic.height, pic.width * 4, pic.width * 4);
}

TEST_F(RDPRemoteFXTest, ContextDefaultsPixelFormatsAndReset) {
    Context c = newContext();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->state, RFX_STATE_SEND_HEADERS);
    EXPECT_EQ(c->mode, 0u);
    EXPECT_EQ(c->pixelFormat, 0);
    EXPECT_EQ(c->bitsPerPixel, 32u);
    EXPECT_EQ(c->headerBlocks, 0u);
    // A new context starts with the scalar steps in its four slots.
    EXPECT_EQ(c->dequantize, rfx_quantization_decode);
    EXPECT_EQ(c->inverseDwt, rfx_dwt_2d_decode);
    EXPECT_EQ(c->quantize, rfx_quantization_encode);
    EXPECT_EQ(c->forwardDwt, rfx_dwt_2d_encode);
    // With nothing in the registry the pool is on, and a maximum of 0 is the default.
    EXPECT_TRUE(privOf(c.get())->UseThreads);
    EXPECT_GE(privOf(c.get())->MinThreadCount, 1u);
    EXPECT_EQ(privOf(c.get())->MaxThreadCount, 0u);

    const struct {
        int32_t code;
        uint32_t bpp;
    } formats[] = {{0, 32}, {1, 32}, {2, 24}, {3, 24}, {4, 16}, {5, 16}, {6, 4}, {7, 8}, {8, 0}, {-3, 0}};
    // Codes outside 0 to 7, here 8 and -3, are expected to set the depth to 0 rather than keep the
    // previous one.
    for (const auto& f : formats) {
        rfx_context_set_pixel_format(c.get(), f.code);
        EXPECT_EQ(c->bitsPerPixel, f.bpp) << f.code;
    }
    // Moves the context away from its starting values, so that the checks below show what the
    // reset itself restores.
    c->state = RFX_STATE_SEND_FRAME_DATA;
    c->frameIdx = 9;
    EXPECT_TRUE(rfx_context_reset(c.get(), 800, 600));
    EXPECT_EQ(c->width, 800);
    EXPECT_EQ(c->height, 600);
    EXPECT_EQ(c->state, RFX_STATE_SEND_HEADERS);
    EXPECT_EQ(c->frameIdx, 0u);
    // Null arguments and empty input are part of the contract: reset answers false, process
    // answers null, and free and release do nothing.
    EXPECT_FALSE(rfx_context_reset(nullptr, 1, 1));
    rfx_context_free(nullptr);
    rfx_release_message(c.get(), nullptr);
    EXPECT_EQ(process(c.get(), {}), nullptr);
    EXPECT_EQ(rfx_process_message(nullptr, nullptr, 1), nullptr);
}

TEST_F(RDPRemoteFXTest, RegistryValuesSetTheThreads) {
    // Any non-zero number counts as on, so 7 must read as true. The context is created directly,
    // because newContext would clear these values first.
    registry_set_dword(HKEY_LOCAL_MACHINE, kKey, "UseThreads", 7);
    registry_set_dword(HKEY_LOCAL_MACHINE, kKey, "MinThreadCount", 2);
    registry_set_dword(HKEY_LOCAL_MACHINE, kKey, "MaxThreadCount", 3);
    Context c(rfx_context_new(0));
    ASSERT_TRUE(c);
    EXPECT_TRUE(privOf(c.get())->UseThreads);
    EXPECT_EQ(privOf(c.get())->MinThreadCount, 2u);
    EXPECT_EQ(privOf(c.get())->MaxThreadCount, 3u);

    registry_clear();
    registry_set_dword(HKEY_LOCAL_MACHINE, kKey, "UseThreads", 0);
    // A value of the wrong size is not read.
    const uint16_t shortValue = 5;
    // Two bytes where a DWORD has four: the value must be skipped and the default kept, not padded
    // out to 5.
    registry_set_value(HKEY_LOCAL_MACHINE, kKey, "MinThreadCount", REG_BINARY, &shortValue, 2);
    Context single(rfx_context_new(0));
    ASSERT_TRUE(single);
    EXPECT_FALSE(privOf(single.get())->UseThreads);
    EXPECT_GE(privOf(single.get())->MinThreadCount, 1u);
    EXPECT_NE(privOf(single.get())->MinThreadCount, 5u);
}

// The header blocks laid out field by field as the document defines them.
TEST_F(RDPRemoteFXTest, HeaderBlocksAloneThenFramesInALaterMessage) {
    // Each block opens with a two-byte type and a four-byte length that counts the whole block,
    // low byte first: C0 CC 0C 00 00 00 is type 0xCCC0 with 12 bytes. Likewise 80 07 is 1920 and
    // 28 08 is 0x0828. The lengths 12, 10, 12 and 13 add up to 47, where the first frame block
    // starts when headers precede it.
    const Bytes headers = {
        0xC0, 0xCC, 0x0C, 0x00, 0x00, 0x00, 0xCA, 0xAC, 0xCC, 0xCA, 0x00, 0x01,        // sync
        0xC1, 0xCC, 0x0A, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x01,                    // codec versions
        0xC2, 0xCC, 0x0C, 0x00, 0x00, 0x00, 0x01, 0x00, 0x80, 0x07, 0x38, 0x04,        // channels 1920x1080
        0xC3, 0xCC, 0x0D, 0x00, 0x00, 0x00, 0x01, 0xFF, 0x00, 0x40, 0x00, 0x28, 0x08,  // context
    };
    // Ties the helper to the bytes written out above, since the other tests build their headers
    // with it.
    EXPECT_EQ(headers, rfxtest::headerBlocks(1920, 1080, true));
    Context c = newContext();
    {
        MessageHolder held{c.get(), process(c.get(), headers)};
        ASSERT_TRUE(held.message);
        EXPECT_EQ(rfx_message_get_tile_count(held.message), 0);
        EXPECT_EQ(rfx_message_get_rect_count(held.message), 0);
    }
    EXPECT_EQ(c->headerBlocks, RFX_HEADER_ALL);
    EXPECT_EQ(c->width, 1920);
    EXPECT_EQ(c->height, 1080);
    EXPECT_EQ(c->rlgrMode, RLGR3);
    EXPECT_EQ(c->properties, 0x0828);
    EXPECT_EQ(c->version, 0x0100u);

    Picture pic = gradient(64, 64);
    // The frame goes out without headers and leans on what the context kept from the first
    // message. Its coder has to be RLGR3, as the context block announced.
    rfxtest::Options frameOnly;
    frameOnly.headers = false;
    frameOnly.rlgr3 = true;
    const Bytes frame = rfxtest::encode(pic.px.data(), 64, 64, 256, frameOnly);
    MessageHolder held{c.get(), process(c.get(), frame)};
    ASSERT_TRUE(held.message);
    EXPECT_EQ(rfx_message_get_tile_count(held.message), 1);

    // A fresh context has seen no header block and refuses the frame.
    Context fresh = newContext();
    EXPECT_EQ(process(fresh.get(), frame), nullptr);
}

// Our encoder's output of known pictures, through both entropy coders, on and off the thread
// pool. The figures state the quality the default quantisation gives.
TEST_F(RDPRemoteFXTest, DecodesKnownPicturesWithStatedQuality) {
    struct Case {
        const char* name;
        Picture pic;
        rfxtest::Quant quant;
        double minPsnr;
    };
    // A value of 1 leaves a band unshifted, so fine loses little more than rounding and even noise
    // stays above 45 dB. The standard set drops low bits, most in the finest bands, where noise
    // has much of its energy; hence the limit of just 9 dB there.
    const rfxtest::Quant fine = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const rfxtest::Quant standard = {6, 6, 6, 6, 7, 7, 8, 8, 8, 9};
    std::vector<Case> cases;
    cases.push_back({"gradient 200x150, standard", gradient(200, 150), standard, 40.0});
    cases.push_back({"desktop 170x120, standard", desktop(170, 120), standard, 28.0});
    cases.push_back({"desktop 170x120, fine", desktop(170, 120), fine, 45.0});
    cases.push_back({"noise 64x64, fine", noise(64, 64, 3), fine, 45.0});
    cases.push_back({"noise 100x70, standard", noise(100, 70, 4), standard, 9.0});
    for (bool threads : {true, false}) {
        // One context decodes all the cases in turn. That works because each message brings header
        // blocks with its own picture size and coder.
        Context c = newContext(threads);
        ASSERT_TRUE(c);
        for (bool rlgr3 : {false, true}) {
            for (Case& k : cases) {
                rfxtest::Options o;
                o.rlgr3 = rlgr3;
                o.quants = {k.quant};
                const double p = decodePsnr(c.get(), k.pic, o);
                EXPECT_GE(p, k.minPsnr) << k.name << (rlgr3 ? " RLGR3" : " RLGR1");
                // The figures are printed on the pooled pass alone, so each appears once.
                if (threads)
                    std::printf("[ PSNR ] %s %s: %.2f dB\n", k.name, rlgr3 ? "RLGR3" : "RLGR1", p);
            }
        }
    }
}

TEST_F(RDPRemoteFXTest, FlatTilesDecodeExactlyWhereTheArithmeticAllows) {
    Context c = newContext();
    // Grey: Y is a whole multiple of the quantisation step and Cb, Cr are 0, so nothing is lost.
    for (int v : {0, 1, 17, 128, 200, 254, 255}) {
        Picture pic = makePicture(64, 64, [v](int, int, uint8_t* p) { p[0] = p[1] = p[2] = uint8_t(v); });
        // Infinity means a squared error of zero, so the grey comes back bit for bit.
        EXPECT_TRUE(std::isinf(decodePsnr(c.get(), pic, {}))) << v;
    }
    // A coloured flat tile keeps its colour to within one level per channel.
    const uint8_t colours[][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {30, 200, 90}, {250, 250, 5}};
    for (const auto& col : colours) {
        Picture pic = makePicture(64, 64, [&col](int, int, uint8_t* p) { std::memcpy(p, col, 3); });
        const Bytes msg = rfxtest::encode(pic.px.data(), 64, 64, 256);
        MessageHolder held{c.get(), process(c.get(), msg)};
        ASSERT_TRUE(held.message);
        const RFX_TILE* tile = rfx_message_get_tile(held.message, 0);
        for (int i = 0; i < 64 * 64; i++) {
            for (int ch = 0; ch < 3; ch++)
                ASSERT_LE(std::abs(int(tile->data[i * 4 + ch]) - int(col[ch])), 1) << i << " " << ch;
            ASSERT_EQ(tile->data[i * 4 + 3], 0xFF);
        }
    }
}

TEST_F(RDPRemoteFXTest, ThreadPoolAndCallingThreadGiveTheSameTiles) {
    Picture pic = desktop(300, 200);
    const Bytes msg = rfxtest::encode(pic.px.data(), pic.width, pic.height, pic.width * 4);
    Context pooled = newContext(true);
    Context single = newContext(false);
    ASSERT_FALSE(privOf(single.get())->UseThreads);
    // Both holders go out of scope at the end of a round and give their tiles back, so rounds two
    // and three decode into used tiles. Leftovers from an earlier round would show up as a
    // difference.
    for (int round = 0; round < 3; round++) {
        MessageHolder a{pooled.get(), process(pooled.get(), msg)};
        MessageHolder b{single.get(), process(single.get(), msg)};
        ASSERT_TRUE(a.message && b.message);
        // 300 / 64 rounds up to 5 columns and 200 / 64 to 4 rows.
        ASSERT_EQ(a.message->numTiles, 20);
        ASSERT_EQ(a.message->numTiles, b.message->numTiles);
        for (int t = 0; t < a.message->numTiles; t++) {
            EXPECT_EQ(a.message->tiles[t]->x, b.message->tiles[t]->x);
            EXPECT_EQ(a.message->tiles[t]->y, b.message->tiles[t]->y);
            EXPECT_EQ(std::memcmp(a.message->tiles[t]->data, b.message->tiles[t]->data, RFX_TILE_PIXEL_BYTES), 0) << t;
            // Once decoded, a tile must no longer refer to its coded Y data.
            EXPECT_EQ(a.message->tiles[t]->YData, nullptr);
            EXPECT_EQ(a.message->tiles[t]->YLen, 0);
        }
    }
    // Released tiles went back to the pool and were reused: 20 tiles made in all.
    EXPECT_EQ(object_pool_count(privOf(pooled.get())->TilePool), 20u);
}

TEST_F(RDPRemoteFXTest, PixelFormatsOrderTheBytes) {
    Picture pic = gradient(64, 64);
    const Bytes msg = rfxtest::encode(pic.px.data(), 64, 64, 256);
    Context c = newContext();
    // The pixels are copied out because the tile goes back to the pool when held ends. EXPECT with
    // an early return is used, since a fatal ASSERT cannot stand in a lambda that returns a value.
    auto decodeAs = [&](int32_t format) {
        rfx_context_set_pixel_format(c.get(), format);
        MessageHolder held{c.get(), process(c.get(), msg)};
        EXPECT_TRUE(held.message);
        if (!held.message)
            return std::vector<uint8_t>();
        const uint8_t* d = held.message->tiles[0]->data;
        return std::vector<uint8_t>(d, d + RFX_TILE_PIXEL_BYTES);
    };
    const auto bgrx = decodeAs(0);
    const auto rgbx = decodeAs(1);
    const auto bgr = decodeAs(2);
    const auto rgb = decodeAs(3);
    ASSERT_EQ(bgrx.size(), RFX_TILE_PIXEL_BYTES);
    for (int y = 0; y < 64; y++) {
        for (int x = 0; x < 64; x++) {
            const size_t p4 = size_t(y) * 256 + size_t(x) * 4;
            // The 24-bit formats keep the row distance of 256 bytes and pack just the pixels
            // within a row. For x = 10, y = 2 the 32-bit offset is 512 + 40 = 552 and the 24-bit
            // one 512 + 30 = 542.
            const size_t p3 = size_t(y) * 256 + size_t(x) * 3;
            ASSERT_EQ(rgbx[p4 + 0], bgrx[p4 + 2]);
            ASSERT_EQ(rgbx[p4 + 1], bgrx[p4 + 1]);
            ASSERT_EQ(rgbx[p4 + 2], bgrx[p4 + 0]);
            ASSERT_EQ(rgbx[p4 + 3], 0xFF);
            for (int ch = 0; ch < 3; ch++) {
                ASSERT_EQ(bgr[p3 + size_t(ch)], bgrx[p4 + size_t(ch)]);
                ASSERT_EQ(rgb[p3 + size_t(ch)], rgbx[p4 + size_t(ch)]);
            }
        }
    }
}

// Blocks built by hand around one encoded tile, for the message-level rules.
struct Pieces {
    // A surface of 128 x 128 has tile columns and rows 0 and 1; anything above is outside. The
    // last argument selects RLGR1, which has to match the coder of the tile data below.
    Bytes headers = rfxtest::headerBlocks(128, 128, false);
    std::array<Bytes, 3> components;
    // Encodes one flat tile of red 40, green 120 and blue 220, which the tests look for in the
    // decoded pixels. The tile blocks made here share this data, so they differ just in position
    // and quantisation index.
    Pieces() {
        std::vector<int16_t> r(4096, 40), g(4096, 120), b(4096, 220);
        const rfxtest::Quant q = {6, 6, 6, 6, 7, 7, 8, 8, 8, 9};
        components = rfxtest::encodeTileComponents(r.data(), g.data(), b.data(), q, q, q, false);
    }
    static Bytes frameBegin() { return rfxtest::channelBlock(WBT_FRAME_BEGIN, 0, {0, 0, 0, 0, 1, 0}); }
    static Bytes frameEnd() { return rfxtest::channelBlock(WBT_FRAME_END, 0, {}); }
    // The type and the tileset count are parameters so that tests can send unusual values. With
    // one rectangle the block is 8 + 1 + 2 + 8 + 2 + 2 = 23 bytes long whatever the rectangle
    // holds, which later offset sums depend on.
    static Bytes region(const std::vector<rfxtest::Rect>& rects, uint16_t type = CBT_REGION, uint16_t sets = 1) {
        Bytes body = {1};
        rfxtest::putU16(body, uint16_t(rects.size()));
        for (const auto& r : rects) {
            rfxtest::putU16(body, r.x);
            rfxtest::putU16(body, r.y);
            rfxtest::putU16(body, r.width);
            rfxtest::putU16(body, r.height);
        }
        rfxtest::putU16(body, type);
        rfxtest::putU16(body, sets);
        return rfxtest::channelBlock(WBT_REGION, 0, body);
    }
    Bytes tile(uint16_t xIdx, uint16_t yIdx, uint8_t qIdx = 0) const {
        return rfxtest::tileBlock(qIdx, qIdx, qIdx, xIdx, yIdx, components);
    }
    // Behind the 8-byte block header come 14 bytes of fixed fields, 5 bytes per quantisation set
    // and then the tiles. Count and size are taken from the tiles passed in, so a padded tile is
    // included at its full length.
    static Bytes tileset(const std::vector<Bytes>& tiles, uint8_t numQuant = 1) {
        Bytes body;
        rfxtest::putU16(body, CBT_TILESET);
        rfxtest::putU16(body, 0);
        rfxtest::putU16(body, 0);
        body.push_back(numQuant);
        body.push_back(64);
        rfxtest::putU16(body, uint16_t(tiles.size()));
        size_t size = 0;
        for (const auto& t : tiles)
            size += t.size();
        rfxtest::putU32(body, uint32_t(size));
        for (int i = 0; i < numQuant; i++) {
            // Two values per byte, low half first: 0x98 is 8 and then 9. Unpacked this is 6, 6, 6,
            // 6, 7, 7, 8, 8, 8, 9, the set the constructor encoded with.
            const uint8_t q[5] = {0x66, 0x66, 0x77, 0x88, 0x98};
            body.insert(body.end(), q, q + 5);
        }
        for (const auto& t : tiles)
            body.insert(body.end(), t.begin(), t.end());
        return rfxtest::channelBlock(WBT_EXTENSION, 0, body);
    }
    static Bytes join(const std::vector<Bytes>& parts) {
        Bytes out;
        for (const auto& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    }
    Bytes frame(const Bytes& tileBlocks) const {
        return join({headers, frameBegin(), region({{0, 0, 128, 128}}), tileBlocks, frameEnd()});
    }
};

// The data messages of the document's capture, as far as it is printed here: frame begin,
// a region of one 64 x 64 rectangle and a tileset with one quantisation set and one tile of
// 958 bytes. The capture's own tile is cut off, so the first message (the capture up to the
// tile's Y data) must fail, and the second carries one of our tiles in the capture's tileset.
TEST_F(RDPRemoteFXTest, DocumentCaptureOfTheDataMessages) {
    // Frame begin fills bytes 0x00 to 0x0D, the region 0x0E to 0x24, and the tileset starts at
    // 0x25 with its tile at 0x40. The tileset's length 0x03D9 = 985 is 27 bytes of fields plus
    // 0x03BE = 958 bytes of tile.
    const Bytes capture = {
        0xc4, 0xcc, 0x0e, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0xc6, 0xcc,
        0x17, 0x00, 0x00, 0x00, 0x01, 0x00, 0xcd, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x40,
        0x00, 0xc1, 0xca, 0x01, 0x00, 0xc7, 0xcc, 0xd9, 0x03, 0x00, 0x00, 0x01, 0x00, 0xc2, 0xca, 0x00,
        0x00, 0x51, 0x50, 0x01, 0x40, 0x01, 0x00, 0xbe, 0x03, 0x00, 0x00, 0x66, 0x66, 0x77, 0x88, 0x98,
        0xc3, 0xca, 0xbe, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x26, 0x01, 0x3d,
        0x01, 0x48, 0x01, 0x19, 0x82, 0x1d, 0x10, 0x62, 0x9d, 0x28, 0x85, 0x2c, 0xa2, 0x14, 0xb2, 0x88,
    };
    const Bytes headers = rfxtest::headerBlocks(64, 64, false);
    Context c = newContext();
    // The tileset claims 985 bytes but 59 follow from its start, so the message has to be refused.
    EXPECT_EQ(process(c.get(), Pieces::join({headers, capture})), nullptr);

    // The tileset with the capture's fields and one tile of ours in place of the capture's.
    Pieces p;
    const Bytes tile = p.tile(0, 0);
    // Takes the 27 bytes from the start of the tileset to its first tile, which keeps the captured
    // fields and quantisation set.
    Bytes tileset(capture.begin() + 0x25, capture.begin() + 0x40);
    tileset.insert(tileset.end(), tile.begin(), tile.end());
    const uint32_t blockLen = uint32_t(tileset.size());
    const uint32_t tilesDataSize = uint32_t(tile.size());
    std::memcpy(&tileset[2], &blockLen, 4);
    // The size field lies at 0x37 in the capture, 18 bytes into the tileset. Both lengths must be
    // patched, since they still describe the captured tile of 958 bytes.
    std::memcpy(&tileset[0x37 - 0x25], &tilesDataSize, 4);
    const Bytes message =
        Pieces::join({headers, Bytes(capture.begin(), capture.begin() + 0x25), tileset, Pieces::frameEnd()});
    MessageHolder held{c.get(), process(c.get(), message)};
    ASSERT_TRUE(held.message);
    ASSERT_EQ(rfx_message_get_rect_count(held.message), 1);
    const RFX_RECT* rect = rfx_message_get_rect(held.message, 0);
    EXPECT_EQ(rect->x, 0);
    EXPECT_EQ(rect->y, 0);
    EXPECT_EQ(rect->width, 64);
    EXPECT_EQ(rect->height, 64);
    ASSERT_EQ(held.message->numQuant, 1);
    const uint32_t expected[10] = {6, 6, 6, 6, 7, 7, 8, 8, 8, 9};
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(held.message->quantVals[i], expected[i]) << i;
    ASSERT_EQ(rfx_message_get_tile_count(held.message), 1);
    EXPECT_NEAR(rfx_message_get_tile(held.message, 0)->data[2], 40, 1);  // red of the flat tile
}

TEST_F(RDPRemoteFXTest, MessageRulesThatAreAccepted) {
    Pieces p;
    Context c = newContext();
    {
        // numRects 0: one rectangle of the channel's size, the rest of the block unread.
        Bytes region0 = rfxtest::channelBlock(WBT_REGION, 0, {1, 0, 0});
        // The tile in column 1, row 1 shows that the substitute rectangle and the tile positions
        // both follow the 128 x 128 channel.
        MessageHolder held{c.get(),
                           process(c.get(), Pieces::join({p.headers, Pieces::frameBegin(), region0,
                                                          Pieces::tileset({p.tile(1, 1)}), Pieces::frameEnd()}))};
        ASSERT_TRUE(held.message);
        ASSERT_EQ(held.message->numRects, 1);
        EXPECT_EQ(held.message->rects[0].width, 128);
        EXPECT_EQ(held.message->rects[0].height, 128);
        ASSERT_EQ(held.message->numTiles, 1);
        EXPECT_EQ(held.message->tiles[0]->x, 64);
        EXPECT_EQ(held.message->tiles[0]->y, 64);
        EXPECT_NEAR(held.message->tiles[0]->data[0], 220, 1);  // blue first
    }
    {
        // A region type other than CBT_REGION is only a warning; the tileset is decoded.
        MessageHolder held{
            c.get(),
            process(c.get(), Pieces::join({p.headers, Pieces::frameBegin(), Pieces::region({{1, 2, 3, 4}}, 0x1234, 9),
                                           Pieces::tileset({p.tile(0, 0)}), Pieces::frameEnd()}))};
        ASSERT_TRUE(held.message);
        EXPECT_EQ(held.message->numTiles, 1);
        EXPECT_EQ(held.message->rects[0].x, 1);
        EXPECT_EQ(held.message->rects[0].height, 4);
    }
    {
        // A tileset without tiles, then the frame end.
        MessageHolder held{c.get(), process(c.get(), p.frame(Pieces::tileset({})))};
        ASSERT_TRUE(held.message);
        EXPECT_EQ(held.message->numTiles, 0);
    }
    {
        // Three channels: only the first one's size counts.
        Bytes channels = {3, 0, 0x40, 0, 0x40, 0, 1, 0x10, 0, 0x10, 0, 2, 0x20, 0, 0x20, 0};
        MessageHolder held{c.get(), process(c.get(), rfxtest::block(WBT_CHANNELS, channels))};
        ASSERT_TRUE(held.message);
        EXPECT_EQ(c->width, 64);
        EXPECT_EQ(c->height, 64);
        // The block above left the context at 64 x 64, so it is put back to the size the
        // hand-built frames use.
        rfx_context_reset(c.get(), 128, 128);
    }
    {
        // A tile block longer than its fields: the next tile starts after blockLen bytes.
        Bytes padded = p.tile(0, 1);
        padded.insert(padded.end(), {0xEE, 0xEE, 0xEE});
        const uint32_t len = uint32_t(padded.size());
        // The tile's length field, 2 bytes in, is raised by the three padding bytes. A decoder
        // that stepped by the fields it read would land on 0xEE and miss the second tile.
        std::memcpy(&padded[2], &len, 4);
        MessageHolder held{c.get(), process(c.get(), p.frame(Pieces::tileset({padded, p.tile(1, 0)})))};
        ASSERT_TRUE(held.message);
        ASSERT_EQ(held.message->numTiles, 2);
        EXPECT_EQ(held.message->tiles[0]->y, 64);
        EXPECT_EQ(held.message->tiles[1]->x, 64);
    }
    {
        // Two frames in one message: the second frame's tiles and rectangles replace the first's.
        const Bytes two =
            Pieces::join({p.headers, Pieces::frameBegin(), Pieces::region({{0, 0, 64, 64}}),
                          Pieces::tileset({p.tile(0, 0), p.tile(1, 0)}), Pieces::frameEnd(), Pieces::frameBegin(),
                          Pieces::region({{64, 64, 64, 64}}), Pieces::tileset({p.tile(1, 1)}), Pieces::frameEnd()});
        MessageHolder held{c.get(), process(c.get(), two)};
        ASSERT_TRUE(held.message);
        ASSERT_EQ(held.message->numTiles, 1);
        EXPECT_EQ(held.message->tiles[0]->x, 64);
        ASSERT_EQ(held.message->numRects, 1);
        EXPECT_EQ(held.message->rects[0].x, 64);
    }
}

// Each case breaks one field of a valid message; every one ends the message with null.
TEST_F(RDPRemoteFXTest, BadValuesEndTheMessage) {
    Pieces p;
    const Bytes good = p.frame(Pieces::tileset({p.tile(0, 0), p.tile(1, 1)}));
    // Any single rectangle gives a region block of the same size, so the one built here may differ
    // from that in good. The sums are 47 + 14 + 23 = 84 for the tileset and 84 + 27 = 111 for its
    // first tile.
    const size_t tilesetAt = p.headers.size() + Pieces::frameBegin().size() + Pieces::region({{0, 0, 1, 1}}).size();
    const size_t firstTileAt = tilesetAt + 6 + 2 + 14 + 5;
    // Takes the message by value, so good stays intact from case to case. Bytes are replaced and
    // not inserted, which keeps the other offsets valid.
    auto with = [](Bytes b, size_t at, std::initializer_list<uint8_t> bytes) {
        std::copy(bytes.begin(), bytes.end(), b.begin() + long(at));
        return b;
    };
    const Bytes noHeaders(good.begin() + long(p.headers.size()), good.end());
    struct Case {
        const char* name;
        Bytes data;
    };
    // In good the sync block starts at 0, codec versions at 12, channels at 22, context at 34 and
    // frame begin at 47. A block's length lies 2 bytes in and its first field at 6, so the first
    // channel's id is at 22 + 6 + 1 = 29. Tileset fields are counted from tilesetAt + 8, behind
    // the codec and channel ids. Within a tile the three quantisation indexes are at 6 to 8, the
    // column at 9, the row at 11 and the data lengths at 13, 15 and 17.
    const Case cases[] = {
        {"zero blockLen", with(good, 2, {0, 0, 0, 0})},
        {"blockLen below the header", with(good, 2, {5, 0, 0, 0})},
        {"block longer than the input", with(good, 2, {0xFF, 0xFF, 0, 0})},
        {"frame before the header blocks", noHeaders},
        {"bad magic", with(good, 6, {0xCB})},
        {"bad sync version", with(good, 10, {0x01, 0x02})},
        {"two codecs", with(good, 18, {2})},
        {"codec id 2", with(good, 19, {2})},
        {"codec version 2", with(good, 20, {0, 2})},
        {"no channel", Pieces::join({rfxtest::block(WBT_CHANNELS, {0})})},
        {"channel entries missing", rfxtest::block(WBT_CHANNELS, {2, 0, 1, 0, 1, 0})},
        {"channel id 1", with(good, 29, {1})},
        {"channel width 0", with(good, 30, {0, 0})},
        {"context codecId 2", with(good, 40, {2})},
        {"context channelId 0", with(good, 41, {0})},
        {"entropy 2", with(good, 45, {0x28 & 0xE1, 0x04})},
        {"frame channelId 1", with(good, 47 + 6 + 1, {1})},
        {"unknown block type", with(good, 47, {0xC8, 0xCC})},
        {"two frame begins", Pieces::join({p.headers, Pieces::frameBegin(), Pieces::frameBegin()})},
        {"frame end first", Pieces::join({p.headers, Pieces::frameEnd()})},
        {"region first", Pieces::join({p.headers, Pieces::region({{0, 0, 1, 1}})})},
        {"tileset first", Pieces::join({p.headers, Pieces::tileset({})})},
        {"two tilesets in the region",
         Pieces::join({p.headers, Pieces::frameBegin(), Pieces::region({{0, 0, 1, 1}}, CBT_REGION, 2)})},
        {"region rectangles missing",
         Pieces::join({p.headers, Pieces::frameBegin(), rfxtest::channelBlock(WBT_REGION, 0, {1, 2, 0, 0, 0})})},
        {"tileset subtype", with(good, tilesetAt + 8, {0xC1})},
        {"no quantisation set", with(good, tilesetAt + 8 + 6, {0})},
        {"quantisation sets missing", with(good, tilesetAt + 8 + 6, {200})},
        {"tile block type", with(good, firstTileAt, {0xC4})},
        {"tile longer than the tileset", with(good, firstTileAt + 2, {0xFF, 0xFF})},
        {"tile shorter than its fields", with(good, firstTileAt + 2, {10, 0, 0, 0})},
        {"tile count above the tiles", with(good, tilesetAt + 8 + 8, {3, 0})},
        // The checks on the tile's own values.
        {"Y quantisation index", with(good, firstTileAt + 6, {1})},
        {"Cb quantisation index", with(good, firstTileAt + 7, {0xFF})},
        {"Cr quantisation index", with(good, firstTileAt + 8, {1})},
        {"tile column outside", with(good, firstTileAt + 9, {2, 0})},
        {"tile row outside", with(good, firstTileAt + 11, {0, 4})},
        {"tile far outside", with(good, firstTileAt + 9, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"Y data past the tile", with(good, firstTileAt + 13, {0xFF, 0x00})},
        {"Cr data past the tile", with(good, firstTileAt + 17, {0xFF, 0xFF})},
    };
    for (bool threads : {true, false}) {
        for (const Case& k : cases) {
            // A fresh context for each case, since header blocks remembered from an earlier one
            // would let some of these messages pass.
            Context c = newContext(threads);
            EXPECT_EQ(process(c.get(), k.data), nullptr) << k.name;
        }
    }
    Context c = newContext();
    // The unchanged message must decode; otherwise the refusals above could come from a mistake in
    // good itself.
    MessageHolder held{c.get(), process(c.get(), good)};
    ASSERT_TRUE(held.message);
    EXPECT_EQ(held.message->numTiles, 2);
}

// Every cut of a valid message either fails or gives a message; none reads past the cut (the
// sanitizers watch), and every tile given lies inside the surface.
TEST_F(RDPRemoteFXTest, EveryTruncationIsSafe) {
    Picture pic = desktop(130, 70);
    const Bytes msg = rfxtest::encode(pic.px.data(), pic.width, pic.height, pic.width * 4);
    // One context takes all the cuts, so it also has to stay usable after each refused message.
    Context c = newContext(false);
    // The first 400 lengths, where headers and block fields sit, are tried one by one; after that
    // a step of 7 keeps the run short.
    for (size_t n = 1; n < msg.size(); n += (n < 400 ? 1 : 7)) {
        // The buffer is allocated at exactly the cut length, so that a read even one byte past it
        // leaves the allocation and an address sanitizer can report it.
        auto* data = new uint8_t[n];
        std::memcpy(data, msg.data(), n);
        RFX_MESSAGE* m = rfx_process_message(c.get(), data, uint32_t(n));
        if (m) {
            for (int t = 0; t < m->numTiles; t++) {
                EXPECT_LT(m->tiles[t]->x, 130);
                EXPECT_LT(m->tiles[t]->y, 70);
            }
        }
        rfx_release_message(c.get(), m);
        delete[] data;
    }
}

TEST_F(RDPRemoteFXTest, RlgrRoundTripsAndStopsAtTheEndOfItsInput) {
    std::mt19937 rng(11);
    // The inputs cover a single long zero run, the two extremes of 16 bits, runs broken at every
    // 97th place, values over the whole range and small values from -2 to 2. The last has 4095
    // entries, an odd count that leaves one value without a partner where RLGR3 codes in pairs.
    std::vector<std::vector<int16_t>> inputs;
    inputs.emplace_back(4096, 0);
    inputs.emplace_back(4096, -32768);
    inputs.emplace_back(4096, 32767);
    std::vector<int16_t> sparse(4096, 0);
    for (int i = 0; i < 4096; i += 97)
        sparse[size_t(i)] = int16_t(int(rng() % 401) - 200);
    inputs.push_back(sparse);
    std::vector<int16_t> dense(4096);
    for (auto& v : dense)
        v = int16_t(rng());
    inputs.push_back(dense);
    std::vector<int16_t> small(4095);
    for (auto& v : small)
        v = int16_t(int(rng() % 5) - 2);
    inputs.push_back(small);
    for (bool rlgr3 : {false, true}) {
        for (const auto& in : inputs) {
            const Bytes coded = rfxtest::rlgrEncode(in.data(), in.size(), rlgr3);
            // The 7 marks entries the decoder did not write, which matters most for the input of
            // zeros.
            std::vector<int16_t> out(in.size(), 7);
            const int n = rfx_rlgr_decode(rlgr3 ? RLGR3 : RLGR1, coded.data(), uint32_t(coded.size()), out.data(),
                                          uint32_t(out.size()));
            EXPECT_EQ(n, int(in.size()));
            EXPECT_EQ(out, in) << (rlgr3 ? "RLGR3" : "RLGR1") << " size " << in.size();
            // A cut input yields no more than was asked and touches nothing beyond.
            std::vector<int16_t> guarded(in.size() + 8, 0x5555);
            const int m = rfx_rlgr_decode(rlgr3 ? RLGR3 : RLGR1, coded.data(), uint32_t(coded.size() / 2),
                                          guarded.data(), uint32_t(in.size()));
            EXPECT_LE(m, int(in.size()));
            for (size_t i = in.size(); i < guarded.size(); i++)
                EXPECT_EQ(guarded[i], 0x5555);
        }
    }
    // All ones: a Golomb-Rice code that never ends still stops with the input.
    const Bytes ones(64, 0xFF);
    // The input is 512 one bits with no zero to end a prefix, so the decoder has to stop on the
    // input length. Its result is bounded rather than fixed.
    std::vector<int16_t> out(4096);
    EXPECT_LE(rfx_rlgr_decode(RLGR1, ones.data(), uint32_t(ones.size()), out.data(), 4096), 4096);
    // No input gives no values, and the null pointer must not be read.
    EXPECT_EQ(rfx_rlgr_decode(RLGR3, nullptr, 0, out.data(), 4096), 0);
}

// The wavelet of our encoder and the decoder's inverse agree to within rounding, band layout
// included: each level's high band drops one bit, so after three levels a sample may be off by
// a few units of 1/32 of a colour level, never by a whole level.
TEST_F(RDPRemoteFXTest, WaveletInverseUndoesTheForwardTransform) {
    std::mt19937 rng(5);
    std::vector<int16_t> original(4096);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
            original[size_t(y * 64 + x)] = int16_t((x * 50 + y * 30) + int(rng() % 64) - 4096);
    std::vector<int16_t> coeffs = original;
    rfxtest::forwardDwt(coeffs.data());
    std::vector<int16_t> scratch(4096);
    rfx_dwt_2d_decode(coeffs.data(), scratch.data());
    int worst = 0;
    for (size_t i = 0; i < 4096; i++)
        worst = std::max(worst, std::abs(coeffs[i] - original[i]));
    // With 32 units to a colour level, 8 is a quarter of a level.
    EXPECT_LE(worst, 8);
    // Dequantisation shifts each band by its value minus one; 1 leaves it alone.
    std::vector<int16_t> bands(4096, 1);
    // Ten different values, so that a shift applied to the wrong band gives a wrong power of two.
    const uint32_t quant[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    rfx_quantization_decode(bands.data(), quant);
    // Each index is the first coefficient of a band: three of 1024, three of 256 and four of 64
    // add up to 4096. The bands do not lie in the order of the values: the one at 0 uses quant[8]
    // = 9 and turns 1 into 1 << 8, while the last, at 4032, uses quant[0] = 1 and stays 1.
    const struct {
        size_t index;
        int value;
    } expect[] = {{0, 1 << 8},    {1024, 1 << 7}, {2048, 1 << 9}, {3072, 1 << 5}, {3328, 1 << 4},
                  {3584, 1 << 6}, {3840, 1 << 2}, {3904, 1 << 1}, {3968, 1 << 3}, {4032, 1}};
    for (const auto& e : expect)
        EXPECT_EQ(bands[e.index], e.value) << e.index;
}

}  // namespace
