/*
 * Checks the variable-length integer writers of RDP touch input against fixed bytes and against
 * the test's own readers. A table ties each writer to its reader, its range and the values where
 * the encoded length changes. Both tests send a value through a helper that writes it into a fresh
 * stream and hands back the bytes with the writer's verdict. A value outside the range has to be
 * refused and leave the stream empty.
 */
#include "RDPTouchEncoding.h"
#include "HexBytes.h"
#include "RDPEITestDecoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace rdpeitest;

struct Type {
    const char* name;
    std::function<bool(wStream*, int64_t)> write;
    std::function<int64_t(Reader&)> read;
    int64_t min, max;
    std::vector<int64_t> boundaries;  // where the form changes
};

// DocumentedForms picks its type by position in this list (0 to 4), so reordering the entries
// would check its bytes against the wrong writer.
const std::vector<Type>& types() {
    static const std::vector<Type> all = {
        {"two-byte unsigned",
         [](wStream* s, int64_t v) { return rdpei_write_2byte_unsigned(s, uint32_t(v)); },
         read2U,
         0,
         0x7FFF,
         {126, 127}},
        {"two-byte signed",
         [](wStream* s, int64_t v) { return rdpei_write_2byte_signed(s, int32_t(v)); },
         read2S,
         -0x3FFF,
         0x3FFF,
         {62, 63, -62, -63}},
        {"four-byte unsigned",
         [](wStream* s, int64_t v) { return rdpei_write_4byte_unsigned(s, uint32_t(v)); },
         read4U,
         0,
         0x3FFFFF,
         {0x3F, 0x40, 0x3FFF, 0x4000}},
        {"four-byte signed",
         [](wStream* s, int64_t v) { return rdpei_write_4byte_signed(s, int32_t(v)); },
         read4S,
         -0x1FFFFF,
         0x1FFFFF,
         {0x1F, 0x20, -0x1F, -0x20, 0x1FFF, 0x2000, -0x2000}},
        {"eight-byte unsigned",
         [](wStream* s, int64_t v) { return rdpei_write_8byte_unsigned(s, uint64_t(v)); },
         read8U,
         0,
         0x1FFFFFFFFFFFFF,
         {0x1F, 0x20, 0x1FFF, 0x2000, 0x1FFFFF, 0x200000, 0x1FFFFFFF, 0x20000000, 0x1FFFFFFFFF, 0x2000000000,
          0x1FFFFFFFFFFF, 0x200000000000}},
    };
    return all;
}

// Returns what the stream holds even when the writer refuses, which lets the callers see that a
// refusal wrote nothing.
Bytes written(const Type& t, int64_t value, bool* ok) {
    KSmartPtr<wStream> s = wStream::initWithCapacity(16);
    *ok = t.write(s.get(), value);
    return s->written();
}

}  // namespace

TEST(RDPTouchEncoding, DocumentedForms) {
    struct Case {
        size_t type;
        int64_t value;
        const char* bytes;  // empty: refused
    };
    // Two-byte signed: 0x80 marks a second byte and 0x40 the sign, so -300 (0x12c) gives 0x80 |
    // 0x40 | 0x01, then 0x2c. Four-byte: the top two bits count the further bytes, so 0x3FFFFF
    // gives 0x80 | 0x3f, then ff ff.
    const Case cases[] = {
        {0, 126, "7e"},
        {0, 127, "80 7f"},
        {0, 0x7FFF, "ff ff"},
        {0, 0x8000, ""},
        {1, -5, "45"},
        {1, -300, "c1 2c"},
        {1, 62, "3e"},
        {1, 63, "80 3f"},
        {1, 0x4000, ""},
        {2, 0x3F, "3f"},
        {2, 0x3FFFFF, "bf ff ff"},
        {2, 0x400000, ""},
        {3, -31, "3f"},
        {3, -32, "60 20"},
        {3, 0x200000, ""},
        {3, -0x200000, ""},
        {4, 0x1F, "1f"},
        {4, 0x20000000, "a0 00 20 00 00 00"},
        {4, 0x1FFFFFFFFFFFFF, "e0 1f ff ff ff ff ff ff"},
        {4, 0x20000000000000, ""},
    };
    for (const Case& c : cases) {
        const Type& t = types()[c.type];
        bool ok = false;
        const Bytes out = written(t, c.value, &ok);
        const Bytes expected = hexBytes(c.bytes);
        EXPECT_EQ(ok, !expected.empty()) << t.name << " " << c.value;
        EXPECT_EQ(out, expected) << t.name << " " << c.value;
    }
}

TEST(RDPTouchEncoding, EveryFormDecodesToItsValue) {
    for (const Type& t : types()) {
        // The powers of two below miss some edges: around 64 they give 63, 64 and 65, while 62,
        // the last one-byte value of the two-byte signed form, comes from this list.
        std::vector<int64_t> values = t.boundaries;
        values.push_back(t.min);
        values.push_back(t.max);
        values.push_back(0);
        // Each power of two and its neighbours inside the range.
        for (int bit = 0; bit < 63; ++bit)
            for (int64_t v : {(int64_t(1) << bit) - 1, int64_t(1) << bit, (int64_t(1) << bit) + 1})
                for (int64_t signedV : {v, -v})
                    if (signedV >= t.min && signedV <= t.max)
                        values.push_back(signedV);
        for (int64_t value : values) {
            bool ok = false;
            const Bytes out = written(t, value, &ok);
            ASSERT_TRUE(ok) << t.name << " " << value;
            Reader r{out};
            EXPECT_EQ(t.read(r), value) << t.name << " " << value;
            // A reader that stops early would mean the writer left bytes behind, which would shift
            // every field after it in a message.
            EXPECT_EQ(r.at, out.size()) << t.name << " " << value;
        }
        bool ok = true;
        EXPECT_TRUE(written(t, t.max + 1, &ok).empty()) << t.name;
        EXPECT_FALSE(ok) << t.name;
        // Types that start at 0 skip this: their writers cast to an unsigned type, where -1 would
        // arrive as a huge positive number.
        if (t.min < 0) {
            EXPECT_TRUE(written(t, t.min - 1, &ok).empty()) << t.name;
            EXPECT_FALSE(ok) << t.name;
        }
    }
}
