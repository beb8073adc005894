/*
 * Tests the second reader of a stream doubler, which replays the bytes the doubler has already
 * read from its source. Data moves only when the first reader reads: it pulls from the scripted
 * source, and the copy of those bytes becomes available to the second readers. A second reader
 * that has caught up is told there is no data, even after the source has ended.
 */
#include "streams/KDoublerInputStream.h"
#include "../ScriptedInputStream.h"
#include "streams/KSourceStreamDoubler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string pattern(size_t length) {
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<char>((i * 61 + i / 3) & 0xff);
    return bytes;
}

// Puts a KResultNoData after each piece, so readers meet gaps as well as data. 1000 bytes in
// pieces of 61 make 16 full pieces and one of 24. The piece size must not be zero, or the loop
// would never advance.
KSmartPtr<ScriptedInputStream> sourceOf(const std::string& bytes, size_t pieceSize) {
    KSmartPtr<ScriptedInputStream> source = kNew<ScriptedInputStream>();
    for (size_t offset = 0; offset < bytes.size(); offset += pieceSize) {
        source->addBytes(bytes.substr(offset, pieceSize));
        source->addRead(KResultNoData);
    }
    return source;
}

// Tries again at once on KResultNoData and stops at any other result. The end and an error look
// the same here, so callers compare the bytes.
std::string readAll(KSourceStreamDoubler* doubler) {
    std::string all;
    char piece[97];
    for (;;) {
        uint64_t n = 0;
        const KResult r = doubler->read(piece, sizeof(piece), &n);
        if (r == KResultOK)
            all.append(piece, n);
        else if (r != KResultNoData)
            return all;
    }
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

TEST(KDoublerInputStreamTest, ReadsWhatTheFirstReaderTookAndNeverSeesTheEnd) {
    const std::string bytes = pattern(1000);
    KSmartPtr<KSourceStreamDoubler> doubler = KSourceStreamDoubler::initWithInputStream(sourceOf(bytes, 61));
    KSmartPtr<KDoublerInputStream> second = KDoublerInputStream::inputStreamWithDoubler(doubler);
    EXPECT_STREQ(second->className(), "KDoublerInputStream");
    ASSERT_EQ(readAll(doubler), bytes);

    std::string copy;
    // The first four sizes add up to 506, so the read of 1000 finds at most 494 bytes if those
    // were filled, and has to come back short.
    const std::vector<uint64_t> sizes = {1, 2, 500, 3, 1000};
    for (size_t i = 0; copy.size() < bytes.size(); ++i) {
        std::string piece(sizes[i % sizes.size()], '\0');
        uint64_t n = 0;
        ASSERT_EQ(second->read(&piece[0], piece.size(), &n), KResultOK);
        copy.append(piece, 0, n);
    }
    EXPECT_EQ(copy, bytes);
    char piece[8];
    // Starts at a value other than zero to prove that the read resets it.
    uint64_t n = 5;
    EXPECT_EQ(second->read(piece, sizeof(piece), &n), KResultNoData);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(second->waitForData(0.1), KResultNoData);

    // readFully waits for bytes that will never come here, so it needs a short limit.
    second->setTimeout(0.2);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(second->readFully(piece, sizeof(piece), &n), KResultTimeout);
    EXPECT_EQ(n, 0u);
    EXPECT_LT(secondsSince(start), 5.0);
}

TEST(KDoublerInputStreamTest, WaitForDataAnswersAtOnce) {
    KSmartPtr<ScriptedInputStream> source = kNew<ScriptedInputStream>();
    source->addBytes("a");
    KSmartPtr<KSourceStreamDoubler> doubler = KSourceStreamDoubler::initWithInputStream(source);
    KSmartPtr<KDoublerInputStream> second = KDoublerInputStream::inputStreamWithDoubler(doubler);
    const auto start = std::chrono::steady_clock::now();
    // The source has a byte ready, but the doubler has not read it yet, and waiting on the second
    // reader does not fetch it.
    EXPECT_EQ(second->waitForData(5), KResultNoData);
    EXPECT_LT(secondsSince(start), 2.5) << "waited out the time-out";
    char byte;
    uint64_t n = 0;
    ASSERT_EQ(doubler->read(&byte, 1, &n), KResultOK);
    EXPECT_EQ(second->waitForData(5), KResultOK);
}

TEST(KDoublerInputStreamTest, SecondReadersShareTheCopyAndKeepTheDoublerAlive) {
    KSmartPtr<ScriptedInputStream> source = kNew<ScriptedInputStream>();
    source->addBytes("abcdef");
    KSmartPtr<KSourceStreamDoubler> doubler = KSourceStreamDoubler::initWithInputStream(source);
    KSmartPtr<KDoublerInputStream> one = KDoublerInputStream::inputStreamWithDoubler(doubler);
    KSmartPtr<KDoublerInputStream> two = KDoublerInputStream::inputStreamWithDoubler(doubler);
    char buffer[16];
    uint64_t n = 0;
    ASSERT_EQ(doubler->read(buffer, sizeof(buffer), &n), KResultOK);
    // From here on only the two second readers keep the doubler and its copy alive.
    doubler = nullptr;

    ASSERT_EQ(one->read(buffer, 2, &n), KResultOK);
    EXPECT_EQ(std::string(buffer, n), "ab");
    // Both readers consume one shared copy: what the first took is gone, so this one continues at
    // "c".
    ASSERT_EQ(two->read(buffer, sizeof(buffer), &n), KResultOK);
    EXPECT_EQ(std::string(buffer, n), "cdef");
    EXPECT_EQ(one->read(buffer, sizeof(buffer), &n), KResultNoData);
    one = nullptr;
    two = nullptr;
    // Once the last second reader is released, the doubler has let go of the source too.
    EXPECT_EQ(source->retainCount(), 1);
}

TEST(KDoublerInputStreamTest, ASecondReaderOnAnotherThreadGetsEveryByteInOrder) {
    const std::string bytes = pattern(20000);
    KSmartPtr<ScriptedInputStream> source = sourceOf(bytes, 333);
    KSmartPtr<KSourceStreamDoubler> doubler = KSourceStreamDoubler::initWithInputStream(source);
    KSmartPtr<KDoublerInputStream> second = KDoublerInputStream::inputStreamWithDoubler(doubler);

    // Sized before the thread starts, which then writes straight into it.
    std::string first(bytes.size(), '\0');
    std::thread reader([&] {
        uint64_t count = 0;
        EXPECT_EQ(doubler->readFully(&first[0], first.size(), &count), KResultOK);
    });
    std::string copy;
    const auto start = std::chrono::steady_clock::now();
    // The time limit turns a lost byte into a failed comparison instead of an endless loop.
    while (copy.size() < bytes.size() && secondsSince(start) < 30) {
        char piece[211];
        uint64_t n = 0;
        // Having no data is normal whenever this loop overtakes the first reader, so it yields and
        // tries again.
        if (second->waitForData(0) == KResultOK && second->read(piece, sizeof(piece), &n) == KResultOK)
            copy.append(piece, n);
        else
            std::this_thread::yield();
    }
    reader.join();
    EXPECT_EQ(first, bytes);
    EXPECT_EQ(copy, bytes);
}
