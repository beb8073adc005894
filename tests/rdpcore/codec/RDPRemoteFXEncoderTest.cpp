/*
 * Encodes generated pictures with the RemoteFX encoder, writes the messages to byte streams and
 * checks the result, mostly by feeding it to the project's own decoder. A picture passes through
 * newEncoder, rfx_encode_message, write and decode, and is then compared by PSNR, by a tolerance
 * per channel or byte for byte. Since decode starts from a fresh context, the stream must carry
 * the header blocks, which the encoder context sends once after a reset. The last test leaves
 * messages aside and runs the forward wavelet and the RLGR coder against their inverses.
 */
#include "RDPRemoteFXEncoder.h"

#include "RDPRegistryKeys.h"
#include "RFXTestEncoder.h"
#include "wStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

const char kKey[] = "Software\\Velmora\\RemoteFX";

struct ContextDeleter {
    void operator()(RFX_CONTEXT* c) const { rfx_context_free(c); }
};
using Context = std::unique_ptr<RFX_CONTEXT, ContextDeleter>;

// The thread setting has to be in the registry table while rfx_context_new runs. The table is
// cleared first to drop leftovers and again afterwards so that no later context sees the value.
// The tests pass mode 1 for an encoder and 0 for a decoder.
Context newContext(uint32_t mode, bool threads) {
    registry_clear();
    if (!threads)
        registry_set_dword(HKEY_LOCAL_MACHINE, kKey, "UseThreads", 0);
    Context c(rfx_context_new(mode));
    registry_clear();
    return c;
}

// The entropy coder is chosen before the first message, because the context block sent with that
// message announces it.
Context newEncoder(uint32_t w, uint32_t h, bool threads = false, RLGR_MODE mode = RLGR3) {
    Context c = newContext(1, threads);
    rfx_context_reset(c.get(), w, h);
    c->rlgrMode = mode;
    return c;
}

// B, G, R, X pictures.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> px;
    uint8_t* at(int x, int y) { return &px[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

Picture desktop(int w, int h) {
    Picture p{w, h, std::vector<uint8_t>(size_t(w) * h * 4, 0xFF)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool window = x > 20 && x < 150 && y > 10 && y < 110;
            const bool title = window && y < 24;
            // Halving x makes the strokes two pixels wide: at y 30, x / 2 + 30 is a multiple of 5
            // for x 30 and 31, then for 40 and 41.
            const bool text = window && !title && (y % 10) < 6 && ((x / 2 + y) % 5) == 0;
            const uint8_t v = title ? 0x30 : text ? 0x10 : window ? 0xF0 : 0x50;
            uint8_t* q = p.at(x, y);
            q[0] = v;
            q[1] = window ? v : 0x70;
            q[2] = window ? v : 0x20;
        }
    return p;
}

Picture photo(int w, int h) {
    Picture p{w, h, std::vector<uint8_t>(size_t(w) * h * 4, 0xFF)};
    std::mt19937 rng(3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int n = int(rng() % 9) - 4;
            uint8_t* q = p.at(x, y);
            q[0] = uint8_t(std::clamp(x * 255 / w + n, 0, 255));
            q[1] = uint8_t(std::clamp(y * 255 / h + n, 0, 255));
            // The clamp matters here: at 200 x 130 the last pixel gives 328 * 127 / 130 = 320
            // before the noise, which would wrap to 64 in a byte.
            q[2] = uint8_t(std::clamp((x + y) * 127 / h + n, 0, 255));
        }
    return p;
}

// The starting capacity is smaller than a message, so the stream has to grow. Writing also takes
// the context past its header blocks, so a second write from it cannot be decoded alone unless the
// state is set back. The check is an EXPECT because a fatal ASSERT does not compile in a function
// that returns a value.
std::vector<uint8_t> write(RFX_CONTEXT* c, const RFX_MESSAGE* m) {
    auto s = wStream::initWithCapacity(64);
    EXPECT_TRUE(rfx_write_message(c, s.get(), m));
    return s->written();
}

// The picture the decoder draws from a block stream: each tile clipped to the message's
// rectangles; pixels no rectangle covers stay 0.
Picture decode(const std::vector<uint8_t>& stream, int w, int h) {
    Context d = newContext(0, false);
    Picture out{w, h, std::vector<uint8_t>(size_t(w) * h * 4, 0)};
    RFX_MESSAGE* m = rfx_process_message(d.get(), stream.data(), uint32_t(stream.size()));
    EXPECT_NE(m, nullptr) << "the decoder refused the stream";
    if (!m)
        return out;
    for (int t = 0; t < rfx_message_get_tile_count(m); ++t) {
        const RFX_TILE* tile = rfx_message_get_tile(m, t);
        for (int r = 0; r < rfx_message_get_rect_count(m); ++r) {
            const RFX_RECT* rect = rfx_message_get_rect(m, r);
            // Tile, rectangle and picture are intersected as half-open ranges. In a picture 200
            // wide under a full-size rectangle, the tile at x 192 gives x0 = 192 and x1 = min(256,
            // 200, 200) = 200, so eight columns are copied. Where they do not meet, x1 is not
            // above x0 and nothing is drawn.
            const int x0 = std::max<int>(tile->x, rect->x), y0 = std::max<int>(tile->y, rect->y);
            const int x1 = std::min({tile->x + 64, rect->x + rect->width, w});
            const int y1 = std::min({tile->y + 64, rect->y + rect->height, h});
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    std::memcpy(out.at(x, y), tile->data + (y - tile->y) * RFX_TILE_STRIDE + (x - tile->x) * 4, 4);
        }
    }
    rfx_release_message(d.get(), m);
    return out;
}

double psnr(const Picture& a, const Picture& b) {
    return rfxtest::psnr(a.px.data(), b.px.data(), a.width, a.height, a.width * 4, b.width * 4);
}

TEST(RDPRemoteFXEncoderTest, EncodedPicturesDecodeWithinTheStatedQuality) {
    // The default quantisation keeps a desktop above 40 dB and a noisy photo above 30 dB, with
    // either entropy coder, on the calling thread and on the pool.
    struct Case {
        const char* name;
        Picture picture;
        double minPsnr;
    };
    const Case cases[] = {{"desktop", desktop(200, 130), 40.0}, {"photo", photo(200, 130), 30.0}};
    for (const Case& k : cases) {
        for (RLGR_MODE mode : {RLGR1, RLGR3}) {
            for (bool threads : {false, true}) {
                SCOPED_TRACE(std::string(k.name) + (mode == RLGR1 ? " RLGR1" : " RLGR3") +
                             (threads ? " pool" : " one thread"));
                Context e = newEncoder(200, 130, threads, mode);
                const RFX_RECT all{0, 0, 200, 130};
                RFX_MESSAGE* m = rfx_encode_message(e.get(), &all, 1, k.picture.px.data(), 200, 130, 200 * 4);
                ASSERT_NE(m, nullptr);
                // Partly filled tiles count too: 200 / 64 rounds up to 4 columns and 130 / 64 to 3
                // rows.
                EXPECT_EQ(m->numTiles, 4 * 3);
                const Picture out = decode(write(e.get(), m), 200, 130);
                rfx_release_message(e.get(), m);
                EXPECT_GT(psnr(k.picture, out), k.minPsnr);
            }
        }
    }
}

TEST(RDPRemoteFXEncoderTest, TilesFollowTheRectanglesAndTheImage) {
    const Picture pic = desktop(100, 70);
    struct Case {
        const char* name;
        std::vector<RFX_RECT> rects;
        std::vector<std::array<uint32_t, 4>> tiles;  // xIdx, yIdx, width, height
    };
    // Tiles are expected row by row, with edge tiles cut to the image: 100 - 64 = 36 wide and 70 -
    // 64 = 6 high. The last rectangle clips to x 70 to 99 and y 60 to 69, which touches column 1
    // in both rows.
    const Case cases[] = {
        {"one rectangle over the image",
         {{0, 0, 100, 70}},
         {{0, 0, 64, 64}, {1, 0, 36, 64}, {0, 1, 64, 6}, {1, 1, 36, 6}}},
        {"two overlapping rectangles in one tile", {{2, 2, 20, 20}, {10, 10, 30, 30}}, {{0, 0, 64, 64}}},
        {"a rectangle partly outside", {{70, 60, 500, 500}}, {{1, 0, 36, 64}, {1, 1, 36, 6}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Context e = newEncoder(100, 70);
        RFX_MESSAGE* m = rfx_encode_message(e.get(), k.rects.data(), k.rects.size(), pic.px.data(), 100, 70, 400);
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->numTiles, k.tiles.size());
        for (size_t t = 0; t < k.tiles.size(); ++t) {
            EXPECT_EQ(m->tiles[t]->xIdx, k.tiles[t][0]);
            EXPECT_EQ(m->tiles[t]->yIdx, k.tiles[t][1]);
            EXPECT_EQ(m->tiles[t]->width, k.tiles[t][2]);
            EXPECT_EQ(m->tiles[t]->height, k.tiles[t][3]);
        }
        // What the rectangles cover decodes close to the picture; the rest stays untouched.
        const Picture out = decode(write(e.get(), m), 100, 70);
        // These are the message's own rectangles, which must already be clipped to the image; the
        // pixel loops below index both pictures with them.
        for (uint16_t r = 0; r < m->numRects; ++r) {
            const RFX_RECT& rect = m->rects[r];
            EXPECT_LE(rect.x + rect.width, 100);
            EXPECT_LE(rect.y + rect.height, 70);
            for (int y = rect.y; y < rect.y + rect.height; ++y)
                for (int x = rect.x; x < rect.x + rect.width; ++x)
                    for (int ch = 0; ch < 3; ++ch)
                        ASSERT_NEAR(int(const_cast<Picture&>(out).at(x, y)[ch]),
                                    int(const_cast<Picture&>(pic).at(x, y)[ch]), 24)
                            << x << ", " << y;
        }
        rfx_release_message(e.get(), m);
    }
    Context e = newEncoder(100, 70);
    // Clipping leaves nothing of this rectangle, and the encoder answers with null rather than an
    // empty message.
    const RFX_RECT outside{200, 200, 10, 10};
    EXPECT_EQ(rfx_encode_message(e.get(), &outside, 1, pic.px.data(), 100, 70, 400), nullptr);
}

TEST(RDPRemoteFXEncoderTest, PixelFormatsReadTheSamePicture) {
    // The same colours in every input layout give the same stream as B, G, R, X.
    const int w = 70, h = 20;
    Picture pic = desktop(w, h);
    // Reduce to 5-6-5 colours that the 16-bit layouts carry exactly, and to a palette of them.
    std::vector<uint8_t> palette;
    for (size_t i = 0; i < pic.px.size(); i += 4) {
        // Blue and red repeat their top three bits at the bottom and green just loses its low two.
        // The background 0x50, 0x70, 0x20 (B, G, R) becomes 0x52, 0x70, 0x21.
        pic.px[i] = uint8_t((pic.px[i] & 0xF8) | (pic.px[i] >> 5));
        pic.px[i + 1] = uint8_t(pic.px[i + 1] & 0xFC);
        pic.px[i + 2] = uint8_t((pic.px[i + 2] & 0xF8) | (pic.px[i + 2] >> 5));
    }
    auto layout = [&](int code) {
        std::vector<uint8_t> out;
        for (size_t i = 0; i < pic.px.size(); i += 4) {
            const uint8_t b = pic.px[i], g = pic.px[i + 1], r = pic.px[i + 2];
            // The suffix names the channel in the low five bits. For B, G, R of 0x52, 0x70, 0x21
            // the values are 0x5384 and 0x238A, stored low byte first.
            const uint16_t v565r = uint16_t((r >> 3) | (g >> 2) << 5 | (b >> 3) << 11);
            const uint16_t v565b = uint16_t((b >> 3) | (g >> 2) << 5 | (r >> 3) << 11);
            switch (code) {
            case 0:
                out.insert(out.end(), {b, g, r, 0xFF});
                break;
            case 1:
                out.insert(out.end(), {r, g, b, 0xFF});
                break;
            case 2:
                out.insert(out.end(), {b, g, r});
                break;
            case 3:
                out.insert(out.end(), {r, g, b});
                break;
            case 4:
                out.insert(out.end(), {uint8_t(v565r), uint8_t(v565r >> 8)});
                break;
            case 5:
                out.insert(out.end(), {uint8_t(v565b), uint8_t(v565b >> 8)});
                break;
            default: {
                // The palette is built while the pixels are coded: a colour not found yet is
                // appended as R, G, B and gets the next index. At 70 x 20 just the background and
                // the title colour occur, so indexes 0 and 1 are used.
                size_t index = 0;
                while (index * 3 < palette.size() &&
                       !(palette[index * 3] == r && palette[index * 3 + 1] == g && palette[index * 3 + 2] == b))
                    ++index;
                if (index * 3 == palette.size())
                    palette.insert(palette.end(), {r, g, b});
                out.push_back(uint8_t(index));
            }
            }
        }
        return out;
    };
    const int bytes[] = {4, 4, 3, 3, 2, 2, 0, 1};
    std::vector<uint8_t> reference;
    // Code 0 must come first, as it supplies the reference stream. For code 7, layout has to run
    // before the palette is copied, because it fills the palette.
    for (int code : {0, 1, 2, 3, 4, 5, 7}) {
        SCOPED_TRACE(code);
        const std::vector<uint8_t> data = layout(code);
        Context e = newEncoder(w, h);
        rfx_context_set_pixel_format(e.get(), code);
        if (code == 7)
            std::memcpy(e->palette, palette.data(), palette.size());
        const RFX_RECT all{0, 0, uint16_t(w), uint16_t(h)};
        RFX_MESSAGE* m = rfx_encode_message(e.get(), &all, 1, data.data(), w, h, uint32_t(w * bytes[code]));
        ASSERT_NE(m, nullptr);
        const std::vector<uint8_t> stream = write(e.get(), m);
        rfx_release_message(e.get(), m);
        if (code == 0)
            reference = stream;
        else
            EXPECT_EQ(stream, reference);
    }
}

TEST(RDPRemoteFXEncoderTest, SplitMessagesStayUnderTheLimitAndNumberTheirFrames) {
    const Picture pic = photo(256, 128);
    const RFX_RECT all{0, 0, 256, 128};
    {
        Context e = newEncoder(256, 128);
        size_t count = 0;
        RFX_MESSAGE* ms = rfx_encode_messages(e.get(), &all, 1, pic.px.data(), 256, 128, 1024, &count, 1 << 20);
        ASSERT_NE(ms, nullptr);
        EXPECT_EQ(count, 1u) << "all tiles fit under the limit";
        EXPECT_EQ(ms[0].frameIdx, 0u);
        EXPECT_EQ(ms[0].numTiles, 8);
        EXPECT_EQ(e->frameIdx, 1u);
        rfx_free_messages(e.get(), ms, count);
    }
    Context e = newEncoder(256, 128);
    RFX_MESSAGE* whole = rfx_encode_message(e.get(), &all, 1, pic.px.data(), 256, 128, 1024);
    ASSERT_NE(whole, nullptr);
    // The check below allows a part limit - 1024 bytes of tile data, which is a third of the whole
    // here, so at least three parts are needed.
    const size_t limit = 1024 + whole->tilesDataSize / 3;
    const Picture reference = decode(write(e.get(), whole), 256, 128);
    size_t count = 0;
    RFX_MESSAGE* ms = rfx_split_message(e.get(), whole, &count, limit);
    // The parts are used after the whole message is released, so they must not depend on it.
    rfx_release_message(e.get(), whole);
    ASSERT_NE(ms, nullptr);
    EXPECT_GE(count, 3u);
    // The numbering starts at 0 although the whole message was encoded and written first, so
    // neither step may use up a frame index.
    EXPECT_EQ(e->frameIdx, count);
    Picture joined{256, 128, std::vector<uint8_t>(256 * 128 * 4, 0)};
    size_t tiles = 0;
    for (size_t i = 0; i < count; ++i) {
        EXPECT_EQ(ms[i].frameIdx, i);
        EXPECT_LE(ms[i].tilesDataSize, limit - 1024);
        tiles += ms[i].numTiles;
        // Each part decodes alone, with the header blocks in front.
        e->state = RFX_STATE_SEND_HEADERS;
        const std::vector<uint8_t> stream = write(e.get(), &ms[i]);
        const Picture part = decode(stream, 256, 128);
        // Pixels outside a part's rectangles are 0 in its picture, so OR merges the parts as long
        // as no two of them draw the same pixel differently.
        for (size_t p = 0; p < part.px.size(); ++p)
            joined.px[p] |= part.px[p];
    }
    EXPECT_EQ(tiles, 8u);
    EXPECT_EQ(joined.px, reference.px) << "the parts draw what the whole message draws";
    rfx_free_messages(e.get(), ms, count);
}

TEST(RDPRemoteFXEncoderTest, HeaderBlocksGoOutOnceAfterAReset) {
    const Picture pic = desktop(64, 64);
    const RFX_RECT all{0, 0, 64, 64};
    Context e = newEncoder(64, 64);
    auto s = wStream::initWithCapacity(16);
    ASSERT_TRUE(rfx_compose_message(e.get(), s.get(), &all, 1, pic.px.data(), 64, 64, 256));
    const size_t first = s->position();
    ASSERT_TRUE(rfx_compose_message(e.get(), s.get(), &all, 1, pic.px.data(), 64, 64, 256));
    const std::vector<uint8_t> bytes = s->written();
    EXPECT_EQ(bytes[0], 0xC0);
    EXPECT_EQ(bytes[1], 0xCC) << "sync first";
    // The four header blocks take 12 + 10 + 12 + 13 = 47 bytes, and both messages encode the same
    // picture, so that is the whole difference in length.
    EXPECT_EQ(bytes.size() - first, first - 47) << "the second message has no header blocks";
    EXPECT_EQ(bytes[first], 0xC4) << "frame begin";
    // The context block's properties: 0x2028 with RLGR3.
    EXPECT_EQ(bytes[12 + 11] | bytes[12 + 12] << 8, 0x2828);
    rfx_context_reset(e.get(), 64, 64);
    auto again = wStream::initWithCapacity(16);
    ASSERT_TRUE(rfx_compose_message(e.get(), again.get(), &all, 1, pic.px.data(), 64, 64, 256));
    // Equality here means that the reset brings the headers back, restarts the frame index and
    // keeps the RLGR mode set by newEncoder.
    EXPECT_EQ(again->written(), std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(first)));
}

TEST(RDPRemoteFXEncoderTest, TheForwardStepsInvertTheDecodersSteps) {
    // The forward wavelet and the inverse wavelet of the decoder give the coefficients back
    // within the rounding of three levels (the high-pass step drops
    // a bit each level, which the levels above amplify).
    std::mt19937 rng(9);
    std::vector<int16_t> original(4096), buffer(4096), scratch(8192);
    for (auto& v : original)
        v = int16_t(int(rng() % 8192) - 4096);
    buffer = original;
    rfx_dwt_2d_encode(buffer.data(), scratch.data());
    rfx_dwt_2d_decode(buffer.data(), scratch.data());
    for (size_t i = 0; i < 4096; ++i)
        ASSERT_NEAR(buffer[i], original[i], 8) << i;

    // RLGR: what the encoder writes, the decoder reads back exactly, in both modes, and a code
    // that does not fit its buffer fails.
    std::vector<int16_t> coefficients(4096, 0);
    for (size_t i = 0; i < 4096; i += 1 + rng() % 7)
        coefficients[i] = int16_t(int(rng() % 200) - 100);
    for (RLGR_MODE mode : {RLGR1, RLGR3}) {
        std::vector<uint8_t> code(RFX_ENCODED_COMPONENT_MAX);
        const int n = rfx_rlgr_encode(mode, coefficients.data(), 4096, code.data(), uint32_t(code.size()));
        ASSERT_GT(n, 0);
        // Filled with 7 because most coefficients are 0; a value the decoder failed to write would
        // otherwise look right.
        std::vector<int16_t> back(4096, 7);
        EXPECT_EQ(rfx_rlgr_decode(mode, code.data(), uint32_t(n), back.data(), 4096), 4096);
        EXPECT_EQ(back, coefficients);
        // Sixteen bytes are too few for this input. The call comes last because it is given the
        // buffer that was just decoded.
        EXPECT_EQ(rfx_rlgr_encode(mode, coefficients.data(), 4096, code.data(), 16), -1);
    }
}

}  // namespace
