#include "streams/KRingBuffer.h"
#include "core/KLog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> gRingLog;

void captureRingLog(int32_t level, const char* module, const void*, const char* message) {
    gRingLog.push_back(std::to_string(level) + " " + module + " " + message);
}

class RingLogCapture {
public:
    RingLogCapture() : m_previous(setLogSink(captureRingLog)) { gRingLog.clear(); }
    ~RingLogCapture() {
        setLogSink(m_previous);
        gRingLog.clear();
    }

private:
    KLogSink m_previous;
};

std::string pattern(uint64_t n, char first) {
    std::string s;
    for (uint64_t i = 0; i < n; ++i)
        s.push_back(char(first + i % 64));
    return s;
}

std::string readString(KRingBuffer& ring, uint64_t n) {
    std::string s(n, '\0');
    const uint64_t got = ring.read(&s[0], n);
    s.resize(got);
    return s;
}

void checkInvariant(const KRingBuffer& ring) {
    ASSERT_LE(ring.length(), ring.capacity());
    EXPECT_EQ(ring.freeSpace(), ring.capacity() - ring.length());
    EXPECT_LE(ring.contiguousReadableLength(), ring.length());
    EXPECT_LE(ring.contiguousWritableLength(), ring.freeSpace());
    if (ring.freeSpace()) {
        EXPECT_GT(ring.contiguousWritableLength(), 0u);
    }
    if (ring.length()) {
        EXPECT_GT(ring.contiguousReadableLength(), 0u);
    }
}

TEST(KRingBuffer, CapacityRoundsToAPowerOfTwoOfAtLeastEight) {
    struct Row {
        uint64_t size;
        uint64_t capacity;
    };
    const Row rows[] = {
        {0, 8},
        {1, 8},
        {3, 8},
        {8, 8},
        {9, 16},
        {16, 16},
        {17, 32},
        {1000, 1024},
        {(uint64_t(1) << 62) + 1, uint64_t(1) << 63},
        {uint64_t(1) << 63, uint64_t(1) << 63},
        {(uint64_t(1) << 63) + 1, 0},
        {UINT64_MAX, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.size);
        EXPECT_EQ(ringBufferCapacityForSize(row.size), row.capacity);
    }
}

TEST(KRingBuffer, StartsUnallocatedAndAllocatesOnFirstUse) {
    KRingBuffer ring;
    EXPECT_FALSE(ring.isAllocated());
    EXPECT_EQ(ring.capacity(), 0u);
    EXPECT_EQ(ring.contiguousReadableLength(), 0u);
    EXPECT_EQ(ring.contiguousWritableLength(), 0u);
    ASSERT_EQ(ring.setCapacity(3), KResultOK);
    EXPECT_TRUE(ring.isAllocated());
    EXPECT_EQ(ring.capacity(), 8u);

    KRingBuffer written;
    ASSERT_EQ(written.write("hello", 5), KResultOK);
    EXPECT_EQ(written.capacity(), 8u);
    EXPECT_EQ(readString(written, 5), "hello");

    KRingBuffer exact;
    exact.initWithCapacity(10);
    EXPECT_EQ(exact.capacity(), 10u);  // exactly, not rounded
    ASSERT_EQ(exact.write(pattern(10, 'a').data(), 10), KResultOK);
    EXPECT_EQ(exact.capacity(), 10u);
    EXPECT_EQ(readString(exact, 10), pattern(10, 'a'));
}

TEST(KRingBuffer, WrapsAroundAndReadsInOrder) {
    // Each row: capacity, then a script of writes (positive) and reads (negative); every read
    // must return the next bytes of the written sequence.
    struct Row {
        const char* name;
        uint64_t capacity;
        std::vector<int> script;
        uint64_t finalCapacity;
    };
    const Row rows[] = {
        {"wrap without growing", 16, {10, -8, 12, -14}, 16},
        {"wrap exactly at the end", 16, {16, -16, 16, -16}, 16},
        {"fill, drain part, refill to full", 16, {12, -5, 9, -16}, 16},
        {"grow while wrapped", 16, {12, -8, 10, 6, -20}, 32},
        {"grow by a lot", 8, {6, -3, 100, -103}, 128},
        {"many small steps", 8, {3, -2, 3, -2, 3, -2, 3, -2, 3, -5}, 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KRingBuffer ring;
        ASSERT_EQ(ring.setCapacity(row.capacity), KResultOK);
        std::string all = pattern(1000, ' ');
        uint64_t written = 0, read = 0;
        for (int step : row.script) {
            if (step > 0) {
                ASSERT_EQ(ring.write(all.data() + written, uint64_t(step)), KResultOK);
                written += uint64_t(step);
            } else {
                const uint64_t n = uint64_t(-step);
                EXPECT_EQ(readString(ring, n), all.substr(read, n));
                read += n;
            }
            EXPECT_EQ(ring.length(), written - read);
            checkInvariant(ring);
        }
        EXPECT_EQ(ring.capacity(), row.finalCapacity);
    }
}

TEST(KRingBuffer, InPlaceAccessCoversTheWrappedHalves) {
    KRingBuffer ring;
    ASSERT_EQ(ring.setCapacity(16), KResultOK);
    ASSERT_EQ(ring.write(pattern(10, 'a').data(), 10), KResultOK);
    EXPECT_EQ(ring.skip(8), 8u);
    // Write pointer at 10: six bytes to the end, then two more from the start.
    EXPECT_EQ(ring.contiguousWritableLength(), 6u);
    std::memcpy(ring.writePointer(), "ABCDEF", 6);
    EXPECT_EQ(ring.advanceWrite(6), 6u);
    EXPECT_EQ(ring.contiguousWritableLength(), 8u);
    std::memcpy(ring.writePointer(), "GH", 2);
    EXPECT_EQ(ring.advanceWrite(2), 2u);
    EXPECT_EQ(ring.length(), 10u);
    // Read pointer at 8: eight bytes to the end, then the two at the start.
    EXPECT_EQ(ring.contiguousReadableLength(), 8u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(ring.readPointer()), 8), pattern(10, 'a').substr(8) + "ABCDEF");
    EXPECT_EQ(ring.skip(8), 8u);
    EXPECT_EQ(ring.contiguousReadableLength(), 2u);
    EXPECT_EQ(readString(ring, 2), "GH");
}

TEST(KRingBuffer, SetCapacityStraightensAndRefusesToDropBytes) {
    RingLogCapture log;
    KRingBuffer ring;
    ASSERT_EQ(ring.setCapacity(16), KResultOK);
    ASSERT_EQ(ring.write(pattern(14, 'a').data(), 14), KResultOK);
    ring.skip(10);
    ASSERT_EQ(ring.write("0123456789", 10), KResultOK);  // two bytes at the end, eight from the start
    ASSERT_EQ(ring.length(), 14u);
    EXPECT_EQ(ring.contiguousReadableLength(), 6u);

    EXPECT_EQ(ring.setCapacity(9), KResultOK);  // rounds to the current 16: re-allocated straight
    EXPECT_TRUE(gRingLog.empty());
    EXPECT_EQ(ring.capacity(), 16u);
    EXPECT_EQ(ring.contiguousReadableLength(), 14u);
    EXPECT_EQ(ring.contiguousWritableLength(), 2u);
    EXPECT_EQ(ring.setCapacity(5), KResultInvalidArguments);
    ASSERT_EQ(gRingLog.size(), 1u);
    EXPECT_EQ(gRingLog[0], "3 KRingBuffer trying to resize lower, ignoring");
    EXPECT_EQ(ring.capacity(), 16u);
    EXPECT_EQ(readString(ring, 14), pattern(14, 'a').substr(10) + "0123456789");
}

TEST(KRingBuffer, WritesAfterShrinkingToExactlyTheContentsAreKept) {
    // Re-allocated to its exact contents the ring is full; once bytes are read, the next write
    // must land in the freed room instead of vanishing.
    KRingBuffer ring;
    ASSERT_EQ(ring.setCapacity(32), KResultOK);
    ASSERT_EQ(ring.write(pattern(16, 'a').data(), 16), KResultOK);
    ASSERT_EQ(ring.setCapacity(16), KResultOK);
    EXPECT_EQ(ring.capacity(), 16u);
    EXPECT_EQ(ring.freeSpace(), 0u);
    EXPECT_EQ(readString(ring, 4), pattern(16, 'a').substr(0, 4));
    ASSERT_EQ(ring.write("WXYZ", 4), KResultOK);
    EXPECT_EQ(ring.capacity(), 16u);
    EXPECT_EQ(ring.length(), 16u);
    EXPECT_EQ(readString(ring, 16), pattern(16, 'a').substr(4) + "WXYZ");
}

TEST(KRingBuffer, RefusesSizesBeyondSixtyFourBitsAndCutsOverlongConsumption) {
    KRingBuffer ring;
    ASSERT_EQ(ring.write("abcdef", 6), KResultOK);
    EXPECT_EQ(ring.setCapacity(UINT64_MAX), KResultOverflow);
    // used + n would wrap to a small size and the copy would run far past the storage.
    EXPECT_EQ(ring.write("x", UINT64_MAX - 2), KResultOverflow);
    EXPECT_EQ(ring.write(nullptr, 3), KResultInvalidArguments);
    EXPECT_EQ(ring.capacity(), 8u);
    EXPECT_EQ(ring.length(), 6u);

    EXPECT_EQ(ring.advanceWrite(100), 2u);
    EXPECT_EQ(ring.length(), 8u);
    EXPECT_EQ(ring.skip(2), 2u);
    char out[16] = {};
    EXPECT_EQ(ring.read(out, sizeof out), 6u);
    EXPECT_EQ(std::string(out, 4), "cdef");
    EXPECT_EQ(ring.skip(1), 0u);
    EXPECT_EQ(ring.length(), 0u);
}

TEST(KRingBuffer, ClearKeepsTheStorageAndDestroyFreesIt) {
    KRingBuffer ring;
    ASSERT_EQ(ring.write(pattern(20, 'a').data(), 20), KResultOK);
    ring.clear();
    EXPECT_EQ(ring.length(), 0u);
    EXPECT_EQ(ring.capacity(), 32u);
    EXPECT_TRUE(ring.isAllocated());
    ASSERT_EQ(ring.write("xy", 2), KResultOK);
    EXPECT_EQ(readString(ring, 2), "xy");
    ring.destroy();
    EXPECT_FALSE(ring.isAllocated());
    EXPECT_EQ(ring.capacity(), 0u);
    ring.destroy();
}

}  // namespace
