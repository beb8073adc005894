#include "RDPNSCodec.h"
#include "wStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct ContextDeleter {
    void operator()(NSC_CONTEXT* c) const { nsc_context_free(c); }
};
using Context = std::unique_ptr<NSC_CONTEXT, ContextDeleter>;

uint32_t u32At(const Bytes& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

Bytes encode(NSC_CONTEXT* c, const Bytes& image, uint32_t w, uint32_t h, uint32_t scanline) {
    KSmartPtr<wStream> s = wStream::initWithCapacity(16);
    EXPECT_TRUE(nsc_encode_message(c, s.get(), image.data(), w, h, scanline));
    return s->written();
}

// Decodes a message with a fresh decoder: the B, G, R, A pixels, top row first.
Bytes decodeWithDecoder(const Bytes& msg, uint32_t w, uint32_t h) {
    Context d(nsc_context_new());
    EXPECT_EQ(nsc_decode_message(d.get(), 32, uint16_t(w), uint16_t(h), msg.data(), uint32_t(msg.size())), 1);
    return Bytes(d->BitmapData, d->BitmapData + size_t(w) * h * 4);
}

struct Rgba {
    int r, g, b, a;
};

// Source row `row` (rows are stored last first: decoded row y is source row h - 1 - y).
void store(Bytes& image, int format, uint32_t scanline, uint32_t row, uint32_t x, const Rgba& p) {
    uint8_t* at = image.data() + size_t(row) * scanline;
    switch (format) {
    case 0:
        at[x * 4] = uint8_t(p.b), at[x * 4 + 1] = uint8_t(p.g), at[x * 4 + 2] = uint8_t(p.r);
        at[x * 4 + 3] = uint8_t(p.a);
        break;
    case 1:
        at[x * 4] = uint8_t(p.r), at[x * 4 + 1] = uint8_t(p.g), at[x * 4 + 2] = uint8_t(p.b);
        at[x * 4 + 3] = uint8_t(p.a);
        break;
    case 2:
        at[x * 3] = uint8_t(p.b), at[x * 3 + 1] = uint8_t(p.g), at[x * 3 + 2] = uint8_t(p.r);
        break;
    case 3:
        at[x * 3] = uint8_t(p.r), at[x * 3 + 1] = uint8_t(p.g), at[x * 3 + 2] = uint8_t(p.b);
        break;
    default:
        break;
    }
}

// With colour loss 1 and no subsampling, colours whose red and blue are multiples of 4 and whose
// green is even survive the integer transform exactly, in every direct format, rows reversed.
TEST(RDPNSCodecEncoderTest, LosslessSettingsGiveThePictureBack) {
    const struct {
        int format;
        int bytesPerPixel;
        bool alpha;
    } formats[] = {{0, 4, true},  {1, 4, true},  {2, 3, false}, {3, 3, false},
                   {4, 2, false}, {5, 2, false}, {6, 1, false}, {7, 1, false}};
    // 5- and 6-bit fields that widen (value << 3 | value >> 2, value << 2 | value >> 4) to such
    // colours.
    const int fives[] = {0, 1, 2, 3, 16, 17, 18, 19};
    std::mt19937 rng(7);
    for (const auto& f : formats) {
        const uint32_t w = 13;
        const uint32_t h = 5;
        // Rows with padding behind them (the 4-bit rows take four bytes per 8 pixels).
        const uint32_t scanline = (f.format == 6 ? (w + 7) / 8 * 4 : w * f.bytesPerPixel) + 3;
        Context c(nsc_context_new());
        c->ColorLossLevel = 1;
        c->ChromaSubsamplingLevel = 0;
        nsc_set_pixel_format(c.get(), f.format);
        for (int i = 0; i < 256; i++) {
            c->palette[i * 3] = uint8_t((i * 4) & 0xFC);
            c->palette[i * 3 + 1] = uint8_t((i * 6) & 0xFE);
            c->palette[i * 3 + 2] = uint8_t((252 - i * 4) & 0xFC);
        }
        Bytes image(size_t(scanline) * h, 0);
        Bytes expected(size_t(w) * h * 4);
        for (uint32_t y = 0; y < h; y++) {
            for (uint32_t x = 0; x < w; x++) {
                Rgba p{int(rng() % 64) * 4, int(rng() % 128) * 2, int(rng() % 64) * 4, int(rng() % 256)};
                const uint32_t row = h - 1 - y;
                if (f.format == 4 || f.format == 5) {
                    const int r5 = fives[rng() % 8];
                    const int b5 = fives[rng() % 8];
                    const int g6 = int(rng() % 16) + (rng() % 2 ? 32 : 0);
                    const int v = (f.format == 4 ? (b5 << 11 | r5) : (r5 << 11 | b5)) | g6 << 5;
                    image[size_t(row) * scanline + x * 2] = uint8_t(v);
                    image[size_t(row) * scanline + x * 2 + 1] = uint8_t(v >> 8);
                    p = {r5 << 3 | r5 >> 2, g6 << 2 | g6 >> 4, b5 << 3 | b5 >> 2, 0xFF};
                } else if (f.format == 6) {
                    // Four bytes per 8 pixels, one a bit plane, the leftmost pixel in the high bit.
                    const uint32_t index = rng() % 16;
                    for (uint32_t k = 0; k < 4; k++) {
                        if (index >> k & 1) {
                            image[size_t(row) * scanline + (x / 8) * 4 + k] |= uint8_t(0x80 >> (x % 8));
                        }
                    }
                    p = {c->palette[index * 3], c->palette[index * 3 + 1], c->palette[index * 3 + 2], 0xFF};
                } else if (f.format == 7) {
                    const uint8_t index = uint8_t(rng());
                    image[size_t(row) * scanline + x] = index;
                    p = {c->palette[index * 3], c->palette[index * 3 + 1], c->palette[index * 3 + 2], 0xFF};
                } else {
                    store(image, f.format, scanline, row, x, p);
                }
                const int a = f.alpha ? p.a : 0xFF;
                uint8_t* e = expected.data() + (size_t(y) * w + x) * 4;
                e[0] = uint8_t(p.b), e[1] = uint8_t(p.g), e[2] = uint8_t(p.r), e[3] = uint8_t(a);
            }
        }
        const Bytes msg = encode(c.get(), image, w, h, scanline);
        ASSERT_GE(msg.size(), 20u);
        EXPECT_EQ(msg[16], 1) << f.format;
        EXPECT_EQ(msg[17], 0) << f.format;
        EXPECT_TRUE(decodeWithDecoder(msg, w, h) == expected) << f.format;
    }
}

int clampByte(int v) { return std::min(std::max(v, 0), 255); }

// Colour loss 3 with subsampling, sizes odd and even: the message's header and the decoded
// picture are what the transform's formulas give, worked out here pixel by pixel.
TEST(RDPNSCodecEncoderTest, DefaultLevelsFollowTheFormulas) {
    const struct { uint32_t w, h; } sizes[] = {{13, 7}, {16, 8}, {1, 1}, {9, 2}};
    std::mt19937 rng(3);
    for (const auto& sz : sizes) {
        const uint32_t w = sz.w;
        const uint32_t h = sz.h;
        const uint32_t w8 = (w + 7) & ~7u;
        const uint32_t h2 = (h + 1) & ~1u;
        Context c(nsc_context_new());
        nsc_set_pixel_format(c.get(), 3);  // R, G, B
        ASSERT_EQ(c->ColorLossLevel, 3u);
        ASSERT_EQ(c->ChromaSubsamplingLevel, 1u);
        Bytes image(size_t(w) * 3 * h);
        for (uint8_t& v : image) {
            v = uint8_t(rng());
        }
        // Decoded row y, column x, padded by repeating the last column and row.
        const auto source = [&](uint32_t x, uint32_t y) {
            x = std::min(x, w - 1);
            y = std::min(y, h - 1);
            const uint8_t* p = image.data() + size_t(h - 1 - y) * w * 3 + size_t(x) * 3;
            return Rgba{p[0], p[1], p[2], 0xFF};
        };
        const auto co = [&](uint32_t x, uint32_t y) {
            const Rgba p = source(x, y);
            return (p.r - p.b) >> 3;
        };
        const auto cg = [&](uint32_t x, uint32_t y) {
            const Rgba p = source(x, y);
            return (p.g - (p.r >> 1) - (p.b >> 1)) >> 3;
        };
        const Bytes msg = encode(c.get(), image, w, h, w * 3);
        ASSERT_GE(msg.size(), 20u);
        EXPECT_EQ(msg[16], 3);
        EXPECT_EQ(msg[17], 1);
        EXPECT_EQ(c->OrgByteCount[0], w8 * h);
        EXPECT_EQ(c->OrgByteCount[1], (w8 / 2) * (h2 / 2));
        EXPECT_EQ(c->OrgByteCount[3], w * h);
        EXPECT_EQ(msg.size(), 20u + u32At(msg, 0) + u32At(msg, 4) + u32At(msg, 8) + u32At(msg, 12));

        Bytes expected(size_t(w) * h * 4);
        for (uint32_t y = 0; y < h; y++) {
            for (uint32_t x = 0; x < w; x++) {
                const Rgba p = source(x, y);
                const int luma = (p.r >> 2) + (p.g >> 1) + (p.b >> 2);
                const uint32_t bx = x & ~1u;
                const uint32_t by = y & ~1u;
                const int sumCo = co(bx, by) + co(bx + 1, by) + co(bx, by + 1) + co(bx + 1, by + 1);
                const int sumCg = cg(bx, by) + cg(bx + 1, by) + cg(bx, by + 1) + cg(bx + 1, by + 1);
                // The sent bytes, shifted back by colour loss - 1 and taken as signed.
                const int coValue = int8_t(uint8_t(uint8_t(sumCo >> 2) << 2));
                const int cgValue = int8_t(uint8_t(uint8_t(sumCg >> 2) << 2));
                uint8_t* e = expected.data() + (size_t(y) * w + x) * 4;
                e[0] = uint8_t(clampByte(luma - coValue - cgValue));
                e[1] = uint8_t(clampByte(luma + cgValue));
                e[2] = uint8_t(clampByte(luma + coValue - cgValue));
                e[3] = 0xFF;
            }
        }
        EXPECT_TRUE(decodeWithDecoder(msg, w, h) == expected) << w << " x " << h;
    }
}

Bytes repeat(uint8_t value, size_t count) { return Bytes(count, value); }
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// The alpha plane of a one-row B, G, R, A image of black pixels carries the pattern: the plane
// as sent is the message's tail.
TEST(RDPNSCodecEncoderTest, RunLengthCodeEdges) {
    const Bytes tail = {1, 2, 3, 4};
    const struct {
        const char* name;
        Bytes plane;
        Bytes sent;
    } cases[] = {
        {"runs of 2 and 10", cat({repeat(5, 2), repeat(8, 10), tail}), cat({{5, 5, 0, 8, 8, 8}, tail})},
        {"run of 255", cat({repeat(6, 255), tail}), cat({{6, 6, 253}, tail})},
        {"run of 256", cat({repeat(6, 256), tail}), cat({{6, 6, 0xFF, 0x00, 0x01, 0x00, 0x00}, tail})},
        {"run of 60000", cat({{9}, repeat(6, 60000), tail}), cat({{9, 6, 6, 0xFF, 0x60, 0xEA, 0x00, 0x00}, tail})},
        {"last four raw", repeat(6, 1004), {6, 6, 0xFF, 0xE8, 0x03, 0x00, 0x00, 6, 6, 6, 6}},
        {"fewer than five bytes", repeat(6, 4), repeat(6, 4)},
        {"five equal bytes do not shrink", repeat(6, 5), repeat(6, 5)},
        {"no runs", {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"a run too short to pay", cat({{1, 2, 2, 3}, tail}), cat({{1, 2, 2, 3}, tail})},
    };
    for (const auto& k : cases) {
        const auto w = uint32_t(k.plane.size());
        Context c(nsc_context_new());
        c->ColorLossLevel = 1;
        c->ChromaSubsamplingLevel = 0;
        nsc_set_pixel_format(c.get(), 0);
        Bytes image(size_t(w) * 4, 0);
        for (uint32_t x = 0; x < w; x++) {
            image[x * 4 + 3] = k.plane[x];
        }
        const Bytes msg = encode(c.get(), image, w, 1, w * 4);
        ASSERT_GE(msg.size(), 20u) << k.name;
        EXPECT_EQ(u32At(msg, 12), k.sent.size()) << k.name;
        ASSERT_GE(msg.size(), k.sent.size()) << k.name;
        EXPECT_TRUE(Bytes(msg.end() - long(k.sent.size()), msg.end()) == k.sent) << k.name;
        // The black luma plane is one run and its raw tail.
        if (w >= 9) {
            EXPECT_EQ(u32At(msg, 0), w - 4 < 256 ? 7u : 11u) << k.name;
        }
        const Bytes decoded = decodeWithDecoder(msg, w, 1);
        for (uint32_t x = 0; x < w; x++) {
            EXPECT_EQ(decoded[x * 4 + 3], k.plane[x]) << k.name << " at " << x;
        }
    }
}

// A 600 x 300 picture becomes nine messages of at most 256 x 128 that decode, each at its place,
// to what the whole picture decodes to; released messages go back to the pool and are reused.
TEST(RDPNSCodecEncoderTest, SplitMessagesCoverThePicture) {
    const uint32_t w = 600;
    const uint32_t h = 300;
    const uint32_t scanline = w * 3;
    Context c(nsc_context_new());
    nsc_set_pixel_format(c.get(), 3);
    Bytes image(size_t(scanline) * h);
    std::mt19937 rng(11);
    for (size_t i = 0; i < image.size(); i++) {
        // Smooth with noise, so that some planes shrink and some do not.
        image[i] = uint8_t((i / 7) % 200 + rng() % 16);
    }
    const Bytes whole = decodeWithDecoder(encode(c.get(), image, w, h, scanline), w, h);

    size_t count = 0;
    NSC_MESSAGE* messages = nsc_split_messages(c.get(), image.data(), w, h, scanline, &count);
    ASSERT_NE(messages, nullptr);
    ASSERT_EQ(count, 9u);
    Bytes assembled(size_t(w) * h * 4, 0);
    uint64_t area = 0;
    std::set<uint8_t*> buffers;
    for (size_t i = 0; i < count; i++) {
        const NSC_MESSAGE& m = messages[i];
        EXPECT_LE(m.width, 256u);
        EXPECT_LE(m.height, 128u);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(m.data) % 16, 0u);
        area += uint64_t(m.width) * m.height;
        const Bytes part = decodeWithDecoder(Bytes(m.data, m.data + m.length), m.width, m.height);
        for (uint32_t y = 0; y < m.height; y++) {
            std::memcpy(assembled.data() + (size_t(m.y + y) * w + m.x) * 4, part.data() + size_t(y) * m.width * 4,
                        size_t(m.width) * 4);
        }
        buffers.insert(m.data);
        nsc_release_message(c.get(), &messages[i]);
        EXPECT_EQ(messages[i].data, nullptr);
    }
    std::free(messages);
    EXPECT_EQ(area, uint64_t(w) * h);
    EXPECT_TRUE(assembled == whole);

    // The pool hands the returned buffers out again.
    messages = nsc_split_messages(c.get(), image.data(), w, h, scanline, &count);
    ASSERT_NE(messages, nullptr);
    for (size_t i = 0; i < count; i++) {
        EXPECT_EQ(buffers.count(messages[i].data), 1u) << i;
        nsc_release_message(c.get(), &messages[i]);
    }
    std::free(messages);
}

}  // namespace

// The vector encode operation, installed by hand (a new context keeps the plain one): a message
// of the same format, whose 2 x 2 chroma blocks are the rounded averages of their values.
TEST(RDPNSCodecEncoderTest, VectorEncoderRoundsTheChromaAverages) {
#if defined(__SSE2__)
    const struct { uint32_t w, h; } sizes[] = {{13, 7}, {16, 8}, {1, 1}, {9, 2}, {40, 3}};
    std::mt19937 rng(11);
    for (const auto& sz : sizes) {
        const uint32_t w = sz.w;
        const uint32_t h = sz.h;
        Context c(nsc_context_new());
        EXPECT_NE(c->encode, &nsc_encode_sse2);
        c->encode = nsc_encode_sse2;
        nsc_set_pixel_format(c.get(), 3);  // R, G, B
        Bytes image(size_t(w) * 3 * h);
        for (uint8_t& v : image) {
            v = uint8_t(rng());
        }
        const auto source = [&](uint32_t x, uint32_t y) {
            x = std::min(x, w - 1);
            y = std::min(y, h - 1);
            const uint8_t* p = image.data() + size_t(h - 1 - y) * w * 3 + size_t(x) * 3;
            return Rgba{p[0], p[1], p[2], 0xFF};
        };
        const auto co = [&](uint32_t x, uint32_t y) {
            const Rgba p = source(x, y);
            return (p.r - p.b) >> 3;
        };
        const auto cg = [&](uint32_t x, uint32_t y) {
            const Rgba p = source(x, y);
            return (p.g - (p.r >> 1) - (p.b >> 1)) >> 3;
        };
        const Bytes msg = encode(c.get(), image, w, h, w * 3);
        ASSERT_GE(msg.size(), 20u);
        EXPECT_EQ(msg[16], 3);
        EXPECT_EQ(msg[17], 1);
        EXPECT_EQ(msg[18], 0);
        EXPECT_EQ(msg[19], 0);
        EXPECT_EQ(msg.size(), 20u + u32At(msg, 0) + u32At(msg, 4) + u32At(msg, 8) + u32At(msg, 12));

        Bytes expected(size_t(w) * h * 4);
        for (uint32_t y = 0; y < h; y++) {
            for (uint32_t x = 0; x < w; x++) {
                const Rgba p = source(x, y);
                const int luma = (p.r >> 2) + (p.g >> 1) + (p.b >> 2);
                const uint32_t bx = x & ~1u;
                const uint32_t by = y & ~1u;
                const int sumCo = co(bx, by) + co(bx + 1, by) + co(bx, by + 1) + co(bx + 1, by + 1);
                const int sumCg = cg(bx, by) + cg(bx + 1, by) + cg(bx, by + 1) + cg(bx + 1, by + 1);
                const int coValue = int8_t(uint8_t(uint8_t((sumCo + 2) >> 2) << 2));
                const int cgValue = int8_t(uint8_t(uint8_t((sumCg + 2) >> 2) << 2));
                uint8_t* e = expected.data() + (size_t(y) * w + x) * 4;
                e[0] = uint8_t(clampByte(luma - coValue - cgValue));
                e[1] = uint8_t(clampByte(luma + cgValue));
                e[2] = uint8_t(clampByte(luma + coValue - cgValue));
                e[3] = 0xFF;
            }
        }
        EXPECT_TRUE(decodeWithDecoder(msg, w, h) == expected) << w << " x " << h;
    }

    // Without subsampling and with colour loss 1 the chroma of pure red, blue, green and black
    // stays inside -128..127 and comes back exactly.
    Context c(nsc_context_new());
    c->encode = nsc_encode_sse2;
    c->ColorLossLevel = 1;
    c->ChromaSubsamplingLevel = 0;
    nsc_set_pixel_format(c.get(), 1);  // R, G, B, A
    const Rgba colours[] = {{252, 0, 0, 0x80}, {0, 0, 252, 0xFF}, {0, 254, 0, 0x10}, {0, 0, 0, 0}, {128, 64, 32, 7}};
    const uint32_t w = 10;
    Bytes image(size_t(w) * 4);
    for (uint32_t x = 0; x < w; x++) {
        store(image, 1, w * 4, 0, x, colours[x % 5]);
    }
    const Bytes decoded = decodeWithDecoder(encode(c.get(), image, w, 1, w * 4), w, 1);
    for (uint32_t x = 0; x < w; x++) {
        const Rgba& p = colours[x % 5];
        const uint8_t* d = decoded.data() + size_t(x) * 4;
        EXPECT_EQ((Bytes{d[0], d[1], d[2], d[3]}), (Bytes{uint8_t(p.b), uint8_t(p.g), uint8_t(p.r), uint8_t(p.a)}))
            << x;
    }
#else
    GTEST_SKIP() << "no SSE2 on this machine";
#endif
}
