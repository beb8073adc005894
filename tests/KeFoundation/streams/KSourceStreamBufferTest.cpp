#include "streams/KSourceStreamBuffer.h"
#include "../ScriptedInputStream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// Also notes the room each read offered.
K_CLASS_STATICS(RecordingScript);
class RecordingScript : public KInherits<ScriptedInputStream, RecordingScript_statics::typeNameVal> {
public:
    KResult read(void* buffer, uint64_t capacity, uint64_t* length) override {
        capacities.push_back(capacity);
        return ScriptedInputStream::read(buffer, capacity, length);
    }
    std::vector<uint64_t> capacities;
};

std::string pattern(size_t length) {
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 256) & 0xff);
    return bytes;
}

// Reads one piece; the bytes land in `out`.
KResult readPiece(KInputStream* stream, uint64_t capacity, std::string& out) {
    std::string piece(capacity, '\0');
    uint64_t n = 0;
    const KResult r = stream->read(&piece[0], capacity, &n);
    if (r == KResultOK)
        out.append(piece, 0, n);
    return r;
}

}  // namespace

TEST(KSourceStreamBufferTest, TheRingIsRoundedUpAndTheThresholdKeptWithinIt) {
    struct Case {
        uint64_t size;
        uint64_t capacity;
    };
    for (const Case& c : {Case{100, 128}, Case{0, 8}, Case{3, 8}, Case{8, 8}, Case{4096, 4096}}) {
        KSmartPtr<KSourceStreamBuffer> buffer =
            KSourceStreamBuffer::initWithInputStream(kNew<RecordingScript>(), c.size);
        EXPECT_EQ(buffer->capacity(), c.capacity) << c.size;
        EXPECT_EQ(buffer->threshold(), 1u) << c.size;
    }
    struct ThresholdCase {
        uint64_t asked;
        uint64_t kept;
    };
    KSmartPtr<KSourceStreamBuffer> buffer = KSourceStreamBuffer::initWithInputStream(kNew<RecordingScript>(), 128);
    for (const ThresholdCase& c : {ThresholdCase{0, 1}, ThresholdCase{1, 1}, ThresholdCase{64, 64},
                                   ThresholdCase{128, 128}, ThresholdCase{1000, 128}}) {
        buffer->setThreshold(c.asked);
        EXPECT_EQ(buffer->threshold(), c.kept) << c.asked;
    }
    EXPECT_STREQ(buffer->className(), "KSourceStreamBuffer");
    EXPECT_FALSE(buffer->runLoopSource());
}

TEST(KSourceStreamBufferTest, SmallReadsAreServedFromOneRingSizedSourceRead) {
    KSmartPtr<RecordingScript> source = kNew<RecordingScript>();
    const std::string bytes = pattern(300);
    source->addBytes(bytes);
    KSmartPtr<KSourceStreamBuffer> buffer = KSourceStreamBuffer::initWithInputStream(source, 128);

    std::string received;
    ASSERT_EQ(readPiece(buffer, 10, received), KResultOK);
    EXPECT_EQ(received.size(), 10u);
    EXPECT_EQ(source->capacities, std::vector<uint64_t>{128});
    // 118 bytes are left in the ring: 11 reads of 10 and one of 8 touch no source.
    for (int i = 0; i < 12; ++i)
        ASSERT_EQ(readPiece(buffer, 10, received), KResultOK);
    EXPECT_EQ(received.size(), 128u);
    EXPECT_EQ(source->readCalls, 1);
    ASSERT_EQ(readPiece(buffer, 1000, received), KResultOK);
    EXPECT_EQ(source->capacities, (std::vector<uint64_t>{128, 128}));
    ASSERT_EQ(readPiece(buffer, 1000, received), KResultOK);
    EXPECT_EQ(received, bytes);
    EXPECT_EQ(readPiece(buffer, 1000, received), KResultEndOfStream);
}

TEST(KSourceStreamBufferTest, AThresholdHoldsReadsBackUntilEnoughIsBuffered) {
    KSmartPtr<RecordingScript> source = kNew<RecordingScript>();
    const std::string bytes = pattern(80);
    for (int i = 0; i < 4; ++i) {
        source->addBytes(bytes.substr(i * 20, 20));
        source->addRead(KResultNoData);
    }
    KSmartPtr<KSourceStreamBuffer> buffer = KSourceStreamBuffer::initWithInputStream(source, 128);
    buffer->setThreshold(64);

    std::string received;
    for (int i = 0; i < 3; ++i) {
        uint64_t n = 777;
        char piece[100];
        EXPECT_EQ(buffer->read(piece, sizeof(piece), &n), KResultNoData) << i;
        EXPECT_EQ(n, 777u) << i;
    }
    ASSERT_EQ(readPiece(buffer, 100, received), KResultOK);
    EXPECT_EQ(received, bytes);
}

TEST(KSourceStreamBufferTest, WaitForDataAsksTheSourceOnlyBelowTheThreshold) {
    // Bytes buffered at the threshold answer at once, without the source.
    KSmartPtr<RecordingScript> source = kNew<RecordingScript>();
    source->addBytes("0123456789");
    KSmartPtr<KSourceStreamBuffer> buffer = KSourceStreamBuffer::initWithInputStream(source, 64);
    std::string received;
    ASSERT_EQ(readPiece(buffer, 1, received), KResultOK);
    EXPECT_EQ(buffer->waitForData(5), KResultOK);
    EXPECT_TRUE(source->waitTimeouts.empty());
    EXPECT_EQ(source->readCalls, 1);

    // Below it, the source's wait answers, with the caller's time-out.
    KSmartPtr<RecordingScript> quiet = kNew<RecordingScript>();
    quiet->addRead(KResultNoData);
    quiet->addWait(KResultNoData);
    KSmartPtr<KSourceStreamBuffer> waiting = KSourceStreamBuffer::initWithInputStream(quiet, 64);
    EXPECT_EQ(waiting->waitForData(0.25), KResultNoData);
    EXPECT_EQ(quiet->waitTimeouts, std::vector<double>{0.25});

    // A source at its end, with nothing buffered.
    KSmartPtr<RecordingScript> ended = kNew<RecordingScript>();
    KSmartPtr<KSourceStreamBuffer> atEnd = KSourceStreamBuffer::initWithInputStream(ended, 64);
    EXPECT_EQ(atEnd->waitForData(0.25), KResultEndOfStream);
    EXPECT_TRUE(ended->waitTimeouts.empty());
}

TEST(KSourceStreamBufferTest, BytesBelowTheThresholdStillComeOutBeforeTheEndOrFailure) {
    struct Case {
        const char* name;
        KResult last;
    };
    for (const Case& c : {Case{"end", KResultEndOfStream}, Case{"failure", KResultConnectionReset}}) {
        KSmartPtr<RecordingScript> source = kNew<RecordingScript>();
        source->addBytes(pattern(30));
        source->readWhenDone = c.last;
        KSmartPtr<KSourceStreamBuffer> buffer = KSourceStreamBuffer::initWithInputStream(source, 128);
        buffer->setThreshold(64);
        EXPECT_EQ(buffer->waitForData(1), KResultOK) << c.name;
        std::string received;
        ASSERT_EQ(readPiece(buffer, 100, received), KResultOK) << c.name;
        EXPECT_EQ(received, pattern(30)) << c.name;
        EXPECT_EQ(readPiece(buffer, 100, received), c.last) << c.name;
        EXPECT_EQ(buffer->waitForData(1), c.last) << c.name;
    }
}

TEST(KSourceStreamBufferTest, ReadFullyGetsEveryByteOfAPiecemealSource) {
    KSmartPtr<RecordingScript> source = kNew<RecordingScript>();
    const std::string bytes = pattern(1000);
    for (size_t offset = 0; offset < bytes.size(); offset += 37) {
        source->addBytes(bytes.substr(offset, 37));
        source->addRead(KResultNoData);
    }
    KSmartPtr<KSourceStreamBuffer> buffer = KSourceStreamBuffer::initWithInputStream(source, 64);
    // 1000 is no multiple of the threshold: the last byte arrives alone before the end.
    buffer->setThreshold(16);
    std::string received(1000, '\0');
    uint64_t count = 0;
    EXPECT_EQ(buffer->readFully(&received[0], received.size(), &count), KResultOK);
    EXPECT_EQ(count, 1000u);
    EXPECT_EQ(received, bytes);
    std::string rest;
    EXPECT_EQ(readPiece(buffer, 10, rest), KResultEndOfStream);
}

TEST(KSourceStreamBufferTest, CancelDoesNotWaitForTheSourceButItsWaitThenAnswersCancelled) {
    KSmartPtr<RecordingScript> source = kNew<RecordingScript>();
    source->addRead(KResultNoData);
    source->blockUntilCancelled = true;
    KSmartPtr<KSourceStreamBuffer> buffer = KSourceStreamBuffer::initWithInputStream(source, 64);

    std::atomic<KResult> result{1};
    const auto start = std::chrono::steady_clock::now();
    std::thread waiter([&] { result = buffer->waitForData(1.0); });
    while (!source->waitStarted())
        std::this_thread::yield();
    const auto cancelStart = std::chrono::steady_clock::now();
    buffer->cancel();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - cancelStart).count(), 0.5);
    waiter.join();
    EXPECT_EQ(result, KResultCancelled);
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.9);
    // The source itself is left alone.
    EXPECT_FALSE(source->isCancelled());
}
