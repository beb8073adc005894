#include "RDPZGFX.h"
#include "HexBytes.h"
#include "ZGFXTestWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>

namespace {

using zgfxtest::Bytes;
using zgfxtest::SegmentWriter;

struct ContextFree {
    void operator()(ZGFX_CONTEXT* c) const { zgfx_context_free(c); }
};
using Context = std::unique_ptr<ZGFX_CONTEXT, ContextFree>;

Context makeContext() { return Context(zgfx_context_new(false)); }

// 1 and the bytes, or the failure code and nothing.
int decompress(ZGFX_CONTEXT* c, const Bytes& src, Bytes* out) {
    uint8_t* data = nullptr;
    uint32_t size = 0;
    const int rc = zgfx_decompress(c, src.data(), static_cast<uint32_t>(src.size()), &data, &size);
    out->assign(data, data + size);
    zgfx_buffer_free(data);
    return rc;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(RDPZGFXTest, DecodesTheDocumentsExample) {
    // "ABC" twenty times: three literals and an overlapping match of distance 3 and length 57.
    auto c = makeContext();
    Bytes out;
    ASSERT_EQ(decompress(c.get(), hexBytes("E0 24 20 90 88 71 1F B2 01"), &out), 1);
    std::string abc;
    for (int i = 0; i < 20; ++i)
        abc += "ABC";
    EXPECT_EQ(out, text(abc));
}

TEST(RDPZGFXTest, RawSegmentsFeedTheHistoryOfLaterMessages) {
    auto c = makeContext();
    Bytes out;
    ASSERT_EQ(decompress(c.get(), zgfxtest::single(zgfxtest::rawSegment(text("hello, "))), &out), 1);
    EXPECT_EQ(out, text("hello, "));
    SegmentWriter w;
    w.match(7, 5);  // "hello" from the message before
    w.literal('!');
    ASSERT_EQ(decompress(c.get(), zgfxtest::single(w.segment()), &out), 1);
    EXPECT_EQ(out, text("hello!"));
}

TEST(RDPZGFXTest, TokensRoundTrip) {
    struct Case {
        const char* name;
        void (*write)(SegmentWriter&);
        Bytes expected;
    };
    Bytes allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes.push_back(uint8_t(i));
    Bytes tenX = text("x");
    tenX.insert(tenX.end(), 10, 'x');
    Bytes repeated;
    for (int i = 0; i < 65536; ++i)
        repeated.push_back(uint8_t(i % 3));
    const Case cases[] = {
        {"every byte as a literal, short codes included",
         [](SegmentWriter& w) {
             for (int i = 0; i < 256; ++i)
                 w.literal(uint8_t(i));
         },
         allBytes},
        {"distance 1 length 10 repeats the last byte",
         [](SegmentWriter& w) {
             w.literal('x');
             w.match(1, 10);
         },
         tenX},
        {"a raw run between literals",
         [](SegmentWriter& w) {
             w.literal('a');
             w.raw(text("raw bytes"));
             w.literal('z');
         },
         text("araw bytesz")},
        {"a match filling the whole segment",
         [](SegmentWriter& w) {
             w.literals({0, 1, 2});
             w.match(3, 65533);
         },
         repeated},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto c = makeContext();
        SegmentWriter w;
        k.write(w);
        Bytes out;
        ASSERT_EQ(decompress(c.get(), zgfxtest::single(w.segment()), &out), 1);
        EXPECT_EQ(out, k.expected);
    }
}

TEST(RDPZGFXTest, MatchesOfEveryLengthClassAndDistanceCode) {
    // A history of random bytes, filled past its end once so that far matches wrap around it.
    std::mt19937 rng(7);
    Bytes history;
    auto c = makeContext();
    Bytes out;
    const size_t total = ZGFX_HISTORY_SIZE + 100000;
    while (history.size() < total) {
        Bytes chunk(std::min<size_t>(60000, total - history.size()));
        for (auto& b : chunk)
            b = uint8_t(rng());
        ASSERT_EQ(decompress(c.get(), zgfxtest::single(zgfxtest::rawSegment(chunk)), &out), 1);
        history.insert(history.end(), chunk.begin(), chunk.end());
    }
    const uint32_t distances[] = {1,    31,    32,    159,    160,     672,     1696,
                                  5792, 22176, 54944, 317088, 1365664, 2414240, ZGFX_HISTORY_SIZE};
    const uint32_t lengths[] = {3, 4, 7, 8, 15, 16, 31, 100, 1000, 4096, 40000};
    for (uint32_t d : distances) {
        for (uint32_t len : lengths) {
            SegmentWriter w;
            w.match(d, len);
            Bytes expected;
            for (uint32_t i = 0; i < len; ++i)
                expected.push_back(history[history.size() - d + (i % d)]);
            ASSERT_EQ(decompress(c.get(), zgfxtest::single(w.segment()), &out), 1) << d << " " << len;
            ASSERT_EQ(out, expected) << "distance " << d << " length " << len;
            history.insert(history.end(), expected.begin(), expected.end());
        }
    }
}

TEST(RDPZGFXTest, MultipartMessagesJoinTheirSegments) {
    auto c = makeContext();
    SegmentWriter w;
    w.match(5, 5);  // the first segment's bytes, through the shared history
    Bytes out;
    ASSERT_EQ(decompress(c.get(), zgfxtest::multipart({zgfxtest::rawSegment(text("front")), w.segment()}, 10), &out),
              1);
    EXPECT_EQ(out, text("frontfront"));
}

TEST(RDPZGFXTest, TheLastByteCountsUnusedBits) {
    // Literal 'A' is nine bits; the second byte has seven unused bits, which hold a stray 1 that
    // would be a token if it were read.
    auto c = makeContext();
    Bytes out;
    ASSERT_EQ(decompress(c.get(), hexBytes("E0 24 20 FF 07"), &out), 1);
    EXPECT_EQ(out, text("A"));
}

TEST(RDPZGFXTest, RefusesMessagesOutsideTheFormatsLimits) {
    Bytes tooLong;
    {
        SegmentWriter w;
        w.literal('a');
        w.match(1, 65536);  // one byte past a segment's output
        tooLong = zgfxtest::single(w.segment());
    }
    Bytes tooFar;
    {
        SegmentWriter w;
        w.bits(0b101111110, 9);  // the 24-bit distance code, past the history
        w.bits(0, 24);
        w.bits(0, 1);
        tooFar = zgfxtest::single(w.segment());
    }
    Bytes truncatedToken;
    {
        SegmentWriter w;
        w.literal('a');
        w.bits(0b10001, 5);  // a match without its distance
        truncatedToken = zgfxtest::single(w.segment());
    }
    Bytes rawPastEnd;
    {
        SegmentWriter w;
        w.bits(0b1000100000, 10);
        w.bits(50, 15);  // fifty raw bytes announced, none there
        rawPastEnd = zgfxtest::single(w.segment());
    }
    const Bytes bigRaw(65537, 'r');
    struct Case {
        const char* name;
        Bytes message;
    };
    const Case cases[] = {
        {"empty", {}},
        {"unknown descriptor", {0xE2, 0x04, 'a'}},
        {"empty segment", {0xE0}},
        {"compressed segment without its last byte", {0xE0, 0x24}},
        {"more than seven unused bits", {0xE0, 0x24, 0x20, 0x80, 0x08}},
        {"raw segment above 65536 bytes", zgfxtest::single(zgfxtest::rawSegment(bigRaw))},
        {"match past the segment's output", tooLong},
        {"match distance past the history", tooFar},
        {"token cut short", truncatedToken},
        {"raw run past the segment", rawPastEnd},
        {"multipart header cut short", {0xE1, 0x01, 0x00, 0x02, 0x00}},
        {"multipart segment size past the message",
         {0xE1, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x04, 'a'}},
        {"multipart outputs above the uncompressed size",
         zgfxtest::multipart({zgfxtest::rawSegment(text("abc")), zgfxtest::rawSegment(text("d"))}, 3)},
        {"multipart outputs below the uncompressed size", zgfxtest::multipart({zgfxtest::rawSegment(text("abc"))}, 4)},
        {"multipart size no segment count can give", zgfxtest::multipart({zgfxtest::rawSegment(text("a"))}, 65537)},
        {"more segments announced than the message holds", {0xE1, 0x10, 0x00, 0x01, 0x00, 0x00, 0x00}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto c = makeContext();
        uint8_t* data = reinterpret_cast<uint8_t*>(1);
        uint32_t size = 99;
        EXPECT_EQ(zgfx_decompress(c.get(), k.message.data(), static_cast<uint32_t>(k.message.size()), &data, &size),
                  -1);
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(size, 0u);
    }
}

TEST(RDPZGFXTest, EveryFieldMustEndInsideTheSegmentsBits) {
    // Each token is written at every bit offset (after one to eight 5-bit literals) and the
    // segment ends with its last bit: decoded whole. Counting that bit as unused too cuts the
    // token's last field short, which refuses the message even though the byte still holds it.
    struct Case {
        const char* name;
        std::function<void(SegmentWriter&)> write;
        size_t output;
    };
    const Case cases[] = {
        {"eight-bit literal", [](SegmentWriter& w) { w.literal('a'); }, 1},
        {"short literal", [](SegmentWriter& w) { w.literal(0xFF); }, 1},
        {"match of three", [](SegmentWriter& w) { w.match(1, 3); }, 3},
        {"match of a long length", [](SegmentWriter& w) { w.match(2, 40000); }, 40000},
        {"match from far back", [](SegmentWriter& w) { w.match(2000000, 9); }, 9},
        {"raw run", [](SegmentWriter& w) { w.raw(text("xyz")); }, 3},
    };
    for (const Case& k : cases) {
        for (int lead = 1; lead <= 8; ++lead) {
            SCOPED_TRACE(std::string(k.name) + ", literals before: " + std::to_string(lead));
            SegmentWriter w;
            for (int i = 0; i < lead; ++i)
                w.literal(0x00);
            k.write(w);
            Bytes segment = w.segment();
            auto c = makeContext();
            Bytes out;
            ASSERT_EQ(decompress(c.get(), zgfxtest::single(segment), &out), 1);
            EXPECT_EQ(out.size(), size_t(lead) + k.output);
            if (segment.back() == 7)
                continue;  // the last byte holds no more unused bits
            ++segment.back();
            EXPECT_EQ(decompress(c.get(), zgfxtest::single(segment), &out), -1);
        }
    }
}

TEST(RDPZGFXTest, ResetStartsTheHistoryAgain) {
    auto c = makeContext();
    Bytes out;
    ASSERT_EQ(decompress(c.get(), zgfxtest::single(zgfxtest::rawSegment(text("abc"))), &out), 1);
    EXPECT_EQ(c->historyIndex, 3u);
    zgfx_context_reset(c.get());
    EXPECT_EQ(c->historyIndex, 0u);
    ASSERT_EQ(decompress(c.get(), zgfxtest::single(zgfxtest::rawSegment(text("xy"))), &out), 1);
    SegmentWriter w;
    w.match(2, 3);
    ASSERT_EQ(decompress(c.get(), zgfxtest::single(w.segment()), &out), 1);
    EXPECT_EQ(out, text("xyx"));
}

}  // namespace
