// What a hostile server's rectangle may cost: a small rectangle whose payload inflates to far
// more than its pixels, or whose counts are far beyond its area, fails at once instead of
// keeping the decoder busy for minutes with data already in memory.
#include "RFBDecoderCoRRE.h"
#include "RFBDecoderRRE.h"
#include "RFBDecoderTight.h"
#include "RFBDecoderZRLE.h"
#include "RFBDecoderZlib.h"
#include "RFBTestEncoder.h"

#include <chrono>
#include <functional>

using namespace rfbtest;

namespace {

// `prefix` then `zeros` zero bytes, sync-flushed as one piece of a stream, compressed without
// ever holding the zeros whole.
Bytes deflatedZeros(const Bytes& prefix, uint64_t zeros) {
    z_stream s;
    std::memset(&s, 0, sizeof s);
    deflateInit(&s, 9);
    Bytes out;
    Bytes chunk(1 << 20, 0);
    Bytes buffer(1 << 16);
    auto pump = [&](const Bytes& in, size_t length, int flush) {
        s.next_in = const_cast<Bytef*>(in.data());
        s.avail_in = uInt(length);
        do {
            s.next_out = buffer.data();
            s.avail_out = uInt(buffer.size());
            deflate(&s, flush);
            out.insert(out.end(), buffer.data(), buffer.data() + (buffer.size() - s.avail_out));
        } while (s.avail_out == 0);
    };
    pump(prefix, prefix.size(), Z_NO_FLUSH);
    for (uint64_t left = zeros; left > 0;) {
        const size_t n = size_t(std::min<uint64_t>(left, chunk.size()));
        pump(chunk, n, Z_NO_FLUSH);
        left -= n;
    }
    pump(chunk, 0, Z_SYNC_FLUSH);
    deflateEnd(&s);
    return out;
}

double secondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// 1 GiB of zeros behind a 4 x 1 rectangle: before, each decoder inflated all of it.
const uint64_t kBomb = 1ull << 30;

TEST(RFBDecoderBounds, APayloadInflatingFarPastItsRectangleFailsAtOnce) {
    Format f = format32();
    // A 4 x 1 rectangle. Zlib: its four pixels, then the bomb. ZRLE: one raw tile (3-byte
    // CPIXELs), then the bomb. Tight: basic compression, no filter, its one row (12 bytes, so
    // compressed), then the bomb.
    const Bytes zlibPacket = lengthPrefixed(deflatedZeros(Bytes(16, 7), kBomb));
    Bytes tile = {0};
    tile.insert(tile.end(), 12, 7);
    const Bytes zrlePacket = lengthPrefixed(deflatedZeros(tile, kBomb));
    Bytes tightPacket = {0x00};
    const Bytes tightData = deflatedZeros(Bytes(12, 7), kBomb);
    appendCompactLength(tightPacket, tightData.size());
    append(tightPacket, tightData);
    struct Case {
        const char* name;
        const Bytes& wire;
        KSmartPtr<RFBDecoder> decoder;
        // Tight reads its data in pieces: it stops reading too.
        bool readsAll;
    } cases[] = {
        {"Zlib", zlibPacket, kNew<RFBDecoderZlib>(), true},
        {"ZRLE", zrlePacket, kNew<RFBDecoderZRLE>(), true},
        {"Tight", tightPacket, kNew<RFBDecoderTight>(), false},
    };
    for (const Case& c : cases) {
        Screen screen(f.framebufferFormat, 4, 4);
        KSmartPtr<RFBNetworkSource> source = sourceOver(c.wire);
        c.decoder->setSourceAndLayer(source, screen.layer);
        KResult r = 0;
        const double seconds = secondsOf([&] { r = c.decoder->decode(f.pixelFormat, 0, 1, 4, 1); });
        EXPECT_EQ(r, KResultFBInvalidMessage) << c.name;
        // A generous bound: stopping takes microseconds, the whole gigabyte about a second.
        EXPECT_LT(seconds, 5.0) << c.name;
        if (!c.readsAll) {
            EXPECT_LT(bytesConsumed(source), c.wire.size()) << c.name;
        }
        EXPECT_TRUE(untouchedOutside(screen, 0, 1, 4, 1)) << c.name;
    }
}

TEST(RFBDecoderBounds, SubrectangleCountsBeyondTheAreaAreRefusedUnread) {
    Format f = format32();
    for (const char* name : {"RRE", "CoRRE"}) {
        const bool compact = std::string(name) == "CoRRE";
        const uint32_t count = 1000;
        Bytes wire;
        appendU32(wire, count);
        appendPixel(wire, f, 0x10203040);
        for (uint32_t i = 0; i < count; ++i) {
            appendPixel(wire, f, i);
            for (int v : {0, 0, 1, 1})
                compact ? appendU8(wire, uint32_t(v)) : appendU16(wire, uint32_t(v));
        }
        Screen screen(f.framebufferFormat, 16, 16);
        KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
        KSmartPtr<RFBDecoder> decoder;
        if (compact)
            decoder = kNew<RFBDecoderCoRRE>();
        else
            decoder = kNew<RFBDecoderRRE>();
        decoder->setSourceAndLayer(source, screen.layer);
        // 1000 sub-rectangles in a 10 x 10 rectangle: more than its pixels.
        EXPECT_EQ(KResultFBInvalidMessage, decoder->decode(f.pixelFormat, 2, 2, 10, 10)) << name;
        EXPECT_LE(bytesConsumed(source), 8u) << name << ": the records are not read";
        EXPECT_TRUE(untouched(screen)) << name;
    }
}

}  // namespace
