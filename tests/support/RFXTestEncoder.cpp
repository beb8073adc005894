/*
 * Builds RemoteFX streams from BGRX pictures and measures how far a decoded picture lies from its
 * source. encode() writes the header blocks, then a frame made of a region, a set of 64 x 64 tiles
 * and an end block. Each colour plane of a tile passes through the forward wavelet, quantization,
 * differencing of its coarsest band and RLGR entropy coding, and this order must hold because the
 * decoder undoes the steps in reverse. Lengths precede their data in the stream, so inner parts
 * are assembled in buffers of their own first.
 */
#include "RFXTestEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace rfxtest {

// Low byte first, as all multi-byte fields of the stream.
void putU16(Bytes& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void putU32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; i++)
        out.push_back(uint8_t(v >> (8 * i)));
}

// The length counts the 6 bytes of type and length as well: the sync block's 6-byte body gives 12.
Bytes block(uint16_t type, const Bytes& body) {
    Bytes out;
    putU16(out, type);
    putU32(out, uint32_t(body.size() + 6));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The two bytes put before the body count in the block length too, so the 5-byte context body
// makes a block of 5 + 2 + 6 = 13 bytes.
Bytes channelBlock(uint16_t type, uint8_t channelId, const Bytes& body) {
    Bytes withHeader = {0x01, channelId};
    withHeader.insert(withHeader.end(), body.begin(), body.end());
    return block(type, withHeader);
}

namespace {

void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// One level of the forward wavelet on a 2w x 2w block, in place: the result is HL, LH, HH, LL
// (w x w each). Vertical first, then horizontal, the inverse of the decoder's order.
void forwardLevel(int16_t* buffer, int w) {
    const int n2 = 2 * w;
    // The vertical pass needs room of its own: the bands written at the end overlay the samples it
    // still reads.
    std::vector<int16_t> low(size_t(w) * n2), high(size_t(w) * n2);
    // One line of 2w samples (x(i) gives sample i) into w low and w high values. HL is
    // horizontally high and vertically low, LH the other way round.
    auto line = [w](auto x, int16_t* l, int16_t* h) {
        // Each high value is half the difference between an odd sample and the mean of its even
        // neighbours; at the end the last even sample stands in for the missing one. For 10, 20,
        // 20, 20 the high values are (20 - 15) >> 1 = 2 and 0.
        for (int n = 0; n < w; n++) {
            const int next = n < w - 1 ? x(2 * n + 2) : x(2 * n);
            h[n] = int16_t((x(2 * n + 1) - ((x(2 * n) + next) >> 1)) >> 1);
        }
        // This needs the high values finished, as each low value corrects an even sample by the
        // rounded mean of the two high values around it. The same samples give 10 + (5 >> 1) = 12
        // and 20 + (3 >> 1) = 21.
        for (int n = 0; n < w; n++) {
            const int prev = n > 0 ? h[n - 1] : h[0];
            l[n] = int16_t(x(2 * n) + ((prev + h[n] + 1) >> 1));
        }
    };
    std::vector<int16_t> l(static_cast<size_t>(w)), h(static_cast<size_t>(w));
    for (int col = 0; col < n2; col++) {
        line([&](int i) { return int(buffer[i * n2 + col]); }, l.data(), h.data());
        for (int n = 0; n < w; n++) {
            low[size_t(n) * n2 + col] = l[size_t(n)];
            high[size_t(n) * n2 + col] = h[size_t(n)];
        }
    }
    int16_t* hl = buffer;
    int16_t* lh = buffer + w * w;
    int16_t* hh = buffer + 2 * w * w;
    // LL comes last and contiguous, so that the next level can treat it as a complete square block
    // of its own.
    int16_t* ll = buffer + 3 * w * w;
    for (int row = 0; row < w; row++) {
        line([&](int i) { return int(low[size_t(row) * n2 + i]); }, ll + row * w, hl + row * w);
        line([&](int i) { return int(high[size_t(row) * n2 + i]); }, lh + row * w, hh + row * w);
    }
}

// Packs bits into bytes, the most significant bit first.
class BitWriter {
public:
    void bits(uint32_t value, int n) {
        // With n = 0 nothing is written, which the RLGR3 branch relies on for a pair of zeros.
        for (int i = n - 1; i >= 0; i--)
            bit((value >> i) & 1);
    }
    void bit(uint32_t b) {
        m_acc = uint8_t((m_acc << 1) | (b & 1));
        if (++m_count == 8) {
            m_out.push_back(m_acc);
            m_acc = 0;
            m_count = 0;
        }
    }
    void ones(uint32_t n) {
        for (uint32_t i = 0; i < n; i++)
            bit(1);
    }
    Bytes finish() {
        // The last byte is filled up with zero bits: a remaining 101 becomes 0xA0.
        if (m_count)
            m_out.push_back(uint8_t(m_acc << (8 - m_count)));
        m_count = 0;
        m_acc = 0;
        return m_out;
    }

private:
    Bytes m_out;
    uint8_t m_acc = 0;
    int m_count = 0;
};

// Golomb-Rice code: the quotient by 2^kr as ones closed by a 0, then the kr low bits. krp holds
// the parameter times 8, so it adapts in fractions. With krp = 8, the value 5 has kr = 1 and
// quotient 2, is written 110 1, and moves krp to 10. A quotient of 1 leaves krp alone. The decoder
// repeats these updates, so any change here desynchronises the two.
void codeGR(BitWriter& out, int& krp, uint32_t value) {
    const int kr = krp >> 3;
    const uint32_t vk = value >> kr;
    out.ones(vk);
    out.bit(0);
    if (kr)
        out.bits(value & ((1u << kr) - 1), kr);
    if (vk == 0)
        krp = std::max(0, krp - 2);
    else if (vk > 1)
        krp = std::min(80, krp + int(vk));
}

// Interleaves the signs so that small magnitudes stay small: 0, -1, 1, -2, 2 become 0, 1, 2, 3, 4.
uint32_t mapSigned(int v) { return v < 0 ? uint32_t(-2 * v - 1) : uint32_t(2 * v); }

}  // namespace

Bytes headerBlocks(uint16_t width, uint16_t height, bool rlgr3) {
    Bytes out;
    Bytes sync;
    putU32(sync, 0xCACCACCA);
    putU16(sync, 0x0100);
    append(out, block(0xCCC0, sync));
    append(out, block(0xCCC1, {0x01, 0x01, 0x00, 0x01}));
    Bytes channels = {0x01, 0x00};
    putU16(channels, width);
    putU16(channels, height);
    append(out, block(0xCCC2, channels));
    // ctxId 0, tileSize 64, properties: flags 0 (codec mode), cct 1, xft 1, entropy, qt 0.
    Bytes context = {0x00};
    putU16(context, 64);
    const uint16_t entropy = rlgr3 ? 0x04 : 0x01;
    // The fields are packed from the low bit up: 0x08 + 0x20 + 0x200 = 0x228 for RLGR1, and 0x828
    // for RLGR3.
    putU16(context, uint16_t((1 << 3) | (1 << 5) | (entropy << 9)));
    append(out, channelBlock(0xCCC3, 0xFF, context));
    return out;
}

// Each level works on the LL band left by the one before: 3 * 1024 = 3072, then 3072 + 3 * 256 =
// 3840. The last LL band, 8 x 8, ends up at 3840 + 3 * 64 = 4032.
void forwardDwt(int16_t* buffer) {
    forwardLevel(buffer, 32);
    forwardLevel(buffer + 3072, 16);
    forwardLevel(buffer + 3840, 8);
}

void quantize(int16_t* buffer, const Quant& quant) {
    struct Band {
        int first, count, q;
    };
    // The buffer runs from the finest level to the coarsest with HL before LH, while the
    // quantization values start at the coarsest LL and have LH before HL; hence the crossed
    // indices.
    static const Band bands[] = {{0, 1024, 8},   {1024, 1024, 7}, {2048, 1024, 9}, {3072, 256, 5}, {3328, 256, 4},
                                 {3584, 256, 6}, {3840, 64, 2},   {3904, 64, 1},   {3968, 64, 3},  {4032, 64, 0}};
    for (const Band& band : bands) {
        // A value q divides by 2^(q - 1), so 6 means 32, and values of 1 or less leave the band
        // unchanged.
        const int shift = quant[size_t(band.q)] - 1;
        if (shift <= 0)
            continue;
        for (int i = band.first; i < band.first + band.count; i++) {
            const int v = buffer[i];
            const int half = 1 << (shift - 1);
            // Negative values are negated first so that rounding is symmetric: with a shift of 2,
            // 6 gives 2 and -6 gives -2, where (-6 + 2) >> 2 would give -1.
            const int q = v >= 0 ? (v + half) >> shift : -((-v + half) >> shift);
            buffer[i] = int16_t(q);
        }
    }
}

Bytes rlgrEncode(const int16_t* data, size_t count, bool rlgr3) {
    BitWriter out;
    int kp = 8, krp = 8;
    // k selects the mode for each round: above 0 a run of zeros is coded, at 0 plain values are.
    // Like krp, kp is kept times 8 and must change exactly as in the decoder.
    int k = kp >> 3;
    size_t i = 0;
    while (i < count) {
        if (k) {
            uint32_t zeros = 0;
            while (i < count && data[i] == 0) {
                zeros++;
                i++;
            }
            // Each 0 bit stands for 2^k zeros, and k may grow in between. Five zeros and then a 3,
            // from the start: 0 takes two, 0 takes two more and raises k to 2, then 1 ends the
            // run, 01 is the remaining zero, 0 the sign and 100 the magnitude less one.
            while (zeros >= (1u << k)) {
                out.bit(0);
                zeros -= 1u << k;
                kp = std::min(80, kp + 4);
                k = kp >> 3;
            }
            out.bit(1);
            out.bits(zeros, k);
            // The decoder always reads a sign and a magnitude after a run; past the end they are
            // a 0 it discards.
            const int v = i < count ? data[i++] : 1;
            out.bit(v < 0 ? 1 : 0);
            // The value that ends a run is never 0, so its magnitude is coded less one.
            codeGR(out, krp, uint32_t(std::abs(v) - 1));
            kp = std::max(0, kp - 6);
            k = kp >> 3;
        } else if (!rlgr3) {
            const uint32_t code = mapSigned(data[i++]);
            codeGR(out, krp, code);
            if (code == 0)
                kp = std::min(80, kp + 3);
            else
                kp = std::max(0, kp - 3);
            k = kp >> 3;
        } else {
            const uint32_t first = mapSigned(data[i++]);
            // An odd value at the end is paired with a 0.
            const uint32_t second = i < count ? mapSigned(data[i++]) : 0;
            const uint32_t sum = first + second;
            codeGR(out, krp, sum);
            // The sum tells how many bits the first value can need, and the second is the
            // difference. For 1 and -2, mapped to 2 and 3, the sum 5 takes 3 bits, so 010 follows
            // it. A sum of 0 is kept from __builtin_clz, which is undefined there.
            const int n = sum ? 32 - __builtin_clz(sum) : 0;
            out.bits(first, n);
            // A pair with just one zero leaves kp as it is.
            if (first && second)
                kp = std::max(0, kp - 6);
            else if (!first && !second)
                kp = std::min(80, kp + 6);
            k = kp >> 3;
        }
    }
    return out.finish();
}

std::array<Bytes, 3> encodeTileComponents(const int16_t* r, const int16_t* g, const int16_t* b, const Quant& qY,
                                          const Quant& qCb, const Quant& qCr, bool rlgr3) {
    std::array<std::vector<int16_t>, 3> planes;
    for (auto& p : planes)
        p.resize(4096);
    for (int i = 0; i < 4096; i++) {
        // The luma weights add up to 32768, so white (255, 255, 255) gives 8160 - 4096 = 4064 and
        // black gives -4096.
        const int R = r[i], G = g[i], B = b[i];
        // The fixed-point transform of the pixel primitives: Y, Cb and Cr with 5 fraction bits,
        // Y offset by -4096.
        planes[0][size_t(i)] = int16_t(std::clamp((R * 9798 + G * 19235 + B * 3735) >> 10, 0, 8191) - 4096);
        // The weights of each chroma plane add up to 0, so any grey gives exactly 0 in both.
        planes[1][size_t(i)] = int16_t(std::clamp((B * 16403 - R * 5535 - G * 10868) >> 10, -4096, 4095));
        planes[2][size_t(i)] = int16_t(std::clamp((R * 16377 - G * 13714 - B * 2663) >> 10, -4096, 4095));
    }
    const Quant* quants[3] = {&qY, &qCb, &qCr};
    std::array<Bytes, 3> out;
    for (size_t c = 0; c < 3; c++) {
        int16_t* p = planes[c].data();
        forwardDwt(p);
        quantize(p, *quants[c]);
        // Runs backwards so that each value is reduced by its still unchanged neighbour: 5, 7, 10
        // become 5, 2, 3. It comes after quantization because the decoder sums the band up before
        // it scales it.
        for (int j = 63; j > 0; j--)
            p[4032 + j] = int16_t(p[4032 + j] - p[4032 + j - 1]);
        out[c] = rlgrEncode(p, 4096, rlgr3);
    }
    return out;
}

Bytes tileBlock(uint8_t qY, uint8_t qCb, uint8_t qCr, uint16_t xIdx, uint16_t yIdx, const std::array<Bytes, 3>& c) {
    Bytes body = {qY, qCb, qCr};
    putU16(body, xIdx);
    putU16(body, yIdx);
    // All three lengths precede the data, so a reader can find where Cb and Cr begin.
    for (const Bytes& component : c)
        putU16(body, uint16_t(component.size()));
    for (const Bytes& component : c)
        append(body, component);
    return block(0xCAC3, body);
}

// The three quantIdx options must be valid indices into options.quants; they are used unchecked.
Bytes encode(const uint8_t* bgrx, int width, int height, int stride, const Options& options) {
    Bytes out;
    if (options.headers)
        append(out, headerBlocks(uint16_t(width), uint16_t(height), options.rlgr3));
    // With the two flags a caller can get the headers and a frame from separate calls.
    if (!options.frame)
        return out;
    Bytes frameBegin;
    putU32(frameBegin, 0);
    putU16(frameBegin, 1);
    append(out, channelBlock(0xCCC4, 0x00, frameBegin));

    // Without rectangles the region is the whole picture. Rectangles only go into the region
    // block; the tiles below cover the picture regardless.
    std::vector<Rect> rects = options.rects;
    if (rects.empty())
        rects.push_back({0, 0, uint16_t(width), uint16_t(height)});
    Bytes region = {0x01};
    putU16(region, uint16_t(rects.size()));
    for (const Rect& rect : rects) {
        putU16(region, rect.x);
        putU16(region, rect.y);
        putU16(region, rect.width);
        putU16(region, rect.height);
    }
    putU16(region, 0xCAC1);
    putU16(region, 1);
    append(out, channelBlock(0xCCC6, 0x00, region));

    Bytes tiles;
    uint16_t numTiles = 0;
    std::vector<int16_t> r(4096), g(4096), b(4096);
    for (int ty = 0; ty * 64 < height; ty++) {
        for (int tx = 0; tx * 64 < width; tx++) {
            // Edge tiles repeat the picture's last column and row.
            for (int y = 0; y < 64; y++) {
                const int sy = std::min(height - 1, ty * 64 + y);
                for (int x = 0; x < 64; x++) {
                    // At a width of 100 the second tile has real columns up to x = 35, and from x
                    // = 36 on it reads column 99 again.
                    const int sx = std::min(width - 1, tx * 64 + x);
                    const uint8_t* p = bgrx + size_t(sy) * size_t(stride) + size_t(sx) * 4;
                    b[size_t(y * 64 + x)] = p[0];
                    g[size_t(y * 64 + x)] = p[1];
                    r[size_t(y * 64 + x)] = p[2];
                }
            }
            const auto components =
                encodeTileComponents(r.data(), g.data(), b.data(), options.quants[options.quantIdxY],
                                     options.quants[options.quantIdxCb], options.quants[options.quantIdxCr],
                                     options.rlgr3);
            // Tile positions are counted in tiles, not pixels: index 1 starts at pixel 64.
            append(tiles, tileBlock(options.quantIdxY, options.quantIdxCb, options.quantIdxCr, uint16_t(tx),
                                    uint16_t(ty), components));
            numTiles++;
        }
    }
    Bytes tileset;
    putU16(tileset, 0xCAC2);
    putU16(tileset, 0);  // idx
    putU16(tileset, 0);  // properties
    tileset.push_back(uint8_t(options.quants.size()));
    tileset.push_back(64);
    putU16(tileset, numTiles);
    // This size covers the tile blocks alone, not the quantization tables written between it and
    // them.
    putU32(tileset, uint32_t(tiles.size()));
    for (const Quant& q : options.quants) {
        // Ten 4-bit values go into 5 bytes, the even index in the low half: 6 and 7 become 0x76.
        for (size_t i = 0; i < 10; i += 2)
            tileset.push_back(uint8_t((q[i] & 0x0F) | (q[i + 1] << 4)));
    }
    append(tileset, tiles);
    append(out, channelBlock(0xCCC7, 0x00, tileset));
    append(out, channelBlock(0xCCC5, 0x00, {}));
    return out;
}

// Compares blue, green and red and skips the fourth byte. If every channel is off by 1, the mean
// square error is 1 and the result about 48.1 dB.
double psnr(const uint8_t* a, const uint8_t* b, int width, int height, int strideA, int strideB) {
    double sum = 0;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            for (int c = 0; c < 3; c++) {
                const double d = double(a[size_t(y) * size_t(strideA) + size_t(x) * 4 + size_t(c)]) -
                                 double(b[size_t(y) * size_t(strideB) + size_t(x) * 4 + size_t(c)]);
                sum += d * d;
            }
        }
    }
    // Equal pictures would divide by zero below, so they count as infinitely good and pass any
    // threshold.
    if (sum == 0)
        return std::numeric_limits<double>::infinity();
    const double mse = sum / (double(width) * height * 3);
    return 10.0 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace rfxtest
