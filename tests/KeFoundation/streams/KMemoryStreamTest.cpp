#include "core/KData.h"
#include "core/KOutputStream.h"
#include "streams/KDataInputStream.h"
#include "streams/KDataOutputStream.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

const char kTen[] = "0123456789";

// ---------------------------------------------------------------------------------------------
// KDataOutputStream

TEST(KDataOutputStream, AppendsEveryWriteToItsData) {
    auto data = KMutableData::mutableDataWithBytes("pre:", 4);
    KSmartPtr<KOutputStream> stream = KOutputStream::outputStreamToData(data.get());
    ASSERT_TRUE(stream);
    EXPECT_STREQ(stream->className(), "KDataOutputStream");
    EXPECT_EQ(stream->write("abc", 3), KResultOK);
    EXPECT_EQ(stream->write("", 0), KResultOK);
    EXPECT_EQ(stream->write("de", 2), KResultOK);
    EXPECT_EQ(data->byteString(), "pre:abcde");
    EXPECT_EQ(stream->bytesWritten(), 0u);  // memory keeps no count
    stream->cancel();
    EXPECT_EQ(stream->write("f", 1), KResultOK);
    EXPECT_EQ(data->byteString(), "pre:abcdef");
}

TEST(KDataOutputStream, RefusesWhatItCannotAppend) {
    auto nothing = KDataOutputStream::initWithData(nullptr);
    EXPECT_EQ(nothing->write("a", 1), KResultFail);

    auto data = KMutableData::mutableDataWithBytes("ab", 2);
    auto stream = KDataOutputStream::initWithData(data.get());
    EXPECT_EQ(stream->data().get(), data.get());
    EXPECT_EQ(stream->write(nullptr, 4), KResultInvalidArguments);
    EXPECT_EQ(stream->write("x", UINT64_MAX), KResultOverflow);
    EXPECT_EQ(data->byteString(), "ab");
}

TEST(KDataOutputStream, AnswersForItsNames) {
    auto stream = KDataOutputStream::initWithData(KMutableData::mutableData().get());
    KObject* object = stream.get();
    EXPECT_NE(kQueryClass<KDataOutputStream>(object), nullptr);
    EXPECT_NE(kQueryClass<KOutputStream>(object), nullptr);
    EXPECT_NE(kQueryClass<KStream>(object), nullptr);
    EXPECT_NE(kQueryClass<MCancellable>(object), nullptr);
    EXPECT_EQ(kQueryClass<KInputStream>(object), nullptr);
}

// ---------------------------------------------------------------------------------------------
// KDataInputStream

TEST(KDataInputStream, ReadsInPiecesUpToTheEnd) {
    struct Row {
        const char* name;
        uint64_t capacity;
        std::vector<uint64_t> counts;
    };
    const Row rows[] = {
        {"capacity 4", 4, {4, 4, 2}},
        {"capacity 10", 10, {10}},
        {"capacity larger", 64, {10}},
        {"capacity 3", 3, {3, 3, 3, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto stream = KDataInputStream::inputStreamWithBytes(kTen, 10);
        std::string got;
        for (uint64_t expected : row.counts) {
            char buffer[64];
            uint64_t n = 99;
            ASSERT_EQ(stream->read(buffer, row.capacity, &n), KResultOK);
            EXPECT_EQ(n, expected);
            got.append(buffer, n);
        }
        EXPECT_EQ(got, kTen);
        char buffer[4];
        uint64_t n = 99;
        EXPECT_EQ(stream->read(buffer, sizeof buffer, &n), KResultEndOfStream);
        EXPECT_EQ(n, 0u);
        n = 99;
        EXPECT_EQ(stream->read(buffer, sizeof buffer, &n), KResultEndOfStream);
        EXPECT_EQ(n, 99u);
    }
}

TEST(KDataInputStream, ZeroCapacityAndNullBytes) {
    auto stream = KDataInputStream::inputStreamWithBytes(kTen, 10);
    uint64_t n = 99;
    EXPECT_EQ(stream->read(nullptr, 0, &n), KResultOK);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(stream->position(), 0u);
    EXPECT_EQ(stream->read(nullptr, 0, nullptr), KResultOK);

    auto none = KDataInputStream::inputStreamWithBytes(nullptr, 5);
    char buffer[4];
    n = 99;
    EXPECT_EQ(none->read(buffer, sizeof buffer, &n), KResultFail);
    EXPECT_EQ(none->read(buffer, sizeof buffer, &n), KResultFail);
    EXPECT_EQ(n, 99u);

    // Empty but real bytes end at once rather than fail.
    auto empty = KDataInputStream::inputStreamWithBytes("", 0);
    EXPECT_EQ(empty->read(buffer, sizeof buffer, &n), KResultEndOfStream);
    EXPECT_EQ(n, 0u);

    // So do empty data objects, whose byte address may well be null.
    KSmartPtr<KData> emptyData[] = {KData::dataWithBytes(nullptr, 0), KMutableData::mutableData()};
    for (KData* data : emptyData) {
        auto overData = KDataInputStream::inputStreamWithData(data);
        n = 99;
        EXPECT_EQ(overData->read(buffer, sizeof buffer, &n), KResultEndOfStream);
        EXPECT_EQ(n, 0u);
        overData->setData(data);
        KSmartPtr<KMutableData> all = overData->readAllData();
        ASSERT_TRUE(all);
        EXPECT_EQ(all->length(), 0u);
    }
}

TEST(KDataInputStream, SeeksWithinTheBytes) {
    struct Row {
        const char* name;
        uint64_t offset;
        KResult result;
        uint64_t position;  // afterwards
        KResult nextRead;
        std::string nextBytes;
    };
    const Row rows[] = {
        {"start", 0, KResultOK, 0, KResultOK, "0123"},
        {"middle", 6, KResultOK, 6, KResultOK, "6789"},
        {"exactly the end", 10, KResultOK, 10, KResultEndOfStream, ""},
        {"one past the end", 11, KResultInvalidArguments, 3, KResultOK, "3456"},
        {"far past the end", UINT64_MAX, KResultInvalidArguments, 3, KResultOK, "3456"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto stream = KDataInputStream::inputStreamWithBytes(kTen, 10);
        char buffer[4];
        uint64_t n = 0;
        ASSERT_EQ(stream->read(buffer, 3, &n), KResultOK);
        EXPECT_EQ(stream->seek(row.offset), row.result);
        EXPECT_EQ(stream->position(), row.position);
        n = 0;
        EXPECT_EQ(stream->read(buffer, sizeof buffer, &n), row.nextRead);
        EXPECT_EQ(std::string(buffer, n), row.nextBytes);
    }
}

TEST(KDataInputStream, SeekingBackAfterTheEndReadsAgain) {
    auto stream = KDataInputStream::inputStreamWithBytes(kTen, 10);
    EXPECT_EQ(stream->seekToEnd(), 10u);
    char buffer[16];
    uint64_t n = 0;
    EXPECT_EQ(stream->read(buffer, sizeof buffer, &n), KResultEndOfStream);
    ASSERT_EQ(stream->seek(7), KResultOK);
    ASSERT_EQ(stream->read(buffer, sizeof buffer, &n), KResultOK);
    EXPECT_EQ(std::string(buffer, n), "789");
    EXPECT_EQ(stream->read(buffer, sizeof buffer, &n), KResultEndOfStream);
    // Re-pointing at the same bytes starts over too.
    stream->setBytes(kTen, 10);
    ASSERT_EQ(stream->read(buffer, sizeof buffer, &n), KResultOK);
    EXPECT_EQ(std::string(buffer, n), kTen);
}

TEST(KDataInputStream, HoldsItsDataAndCanBeRepointed) {
    auto first = KData::dataWithBytes("first", 5);
    auto stream = KDataInputStream::inputStreamWithData(first.get());
    EXPECT_EQ(first->retainCount(), 2);
    stream->setData(first.get());  // the same object again must stay alive
    EXPECT_EQ(first->retainCount(), 2);
    EXPECT_EQ(stream->readAllData()->byteString(), "first");

    auto second = KData::dataWithBytes("second", 6);
    stream->setData(second.get());
    EXPECT_EQ(first->retainCount(), 1);
    EXPECT_EQ(stream->readAllData()->byteString(), "second");
    stream->setBytes(kTen, 10);  // the data stays held; the bytes are the caller's now
    EXPECT_EQ(second->retainCount(), 2);
    EXPECT_EQ(stream->readAllData()->byteString(), kTen);
    stream = nullptr;
    EXPECT_EQ(second->retainCount(), 1);
}

TEST(KDataInputStream, WorksThroughTheBaseOperations) {
    auto stream = KDataInputStream::inputStreamWithBytes(kTen, 10);
    char buffer[16];
    uint64_t n = 0;
    EXPECT_EQ(stream->readFully(buffer, 16, &n), KResultEndOfStream);
    EXPECT_EQ(n, 10u);
    EXPECT_EQ(std::string(buffer, n), kTen);

    EXPECT_EQ(stream->waitForData(5.0), KResultOK);  // also when everything has been read
    EXPECT_EQ(stream->pollStatus(KRunLoopEventRead), KRunLoopEventRead);
    EXPECT_TRUE(stream->runLoopSource().isNull());

    ASSERT_EQ(stream->seek(4), KResultOK);
    EXPECT_EQ(stream->readAllData()->byteString(), "456789");

    stream->setBytes(kTen, 10);
    stream->cancel();
    EXPECT_TRUE(stream->isCancelled());
    ASSERT_EQ(stream->read(buffer, 4, &n), KResultOK);
    EXPECT_EQ(std::string(buffer, n), "0123");
    EXPECT_EQ(stream->bytesRead(), 0u);
}

TEST(KDataInputStream, AnswersForSeekingThroughItsInterface) {
    auto stream = KDataInputStream::inputStreamWithBytes(kTen, 10);
    KObject* object = stream.get();
    EXPECT_STREQ(stream->className(), "KDataInputStream");
    EXPECT_NE(kQueryClass<KInputStream>(object), nullptr);
    EXPECT_NE(kQueryClass<MRunLoopSourcePoll>(object), nullptr);
    EXPECT_NE(kQueryClass<MCancellable>(object), nullptr);
    MStreamSeeking* seeking = kQueryClass<MStreamSeeking>(object);
    ASSERT_NE(seeking, nullptr);
    EXPECT_EQ(seeking->seekToEnd(), 10u);
    EXPECT_EQ(seeking->seek(2), KResultOK);
    EXPECT_EQ(stream->position(), 2u);
}

TEST(KDataInputStream, ConcurrentReadersTakeConsecutiveRuns) {
    std::string bytes;
    for (int i = 0; i < 40000; ++i)
        bytes.push_back(char(i % 251));
    auto stream = KDataInputStream::inputStreamWithBytes(bytes.data(), bytes.size());
    std::vector<std::string> pieces[4];
    std::vector<std::thread> threads;
    for (auto& mine : pieces) {
        threads.emplace_back([&stream, &mine] {
            for (;;) {
                char buffer[7];
                uint64_t n = 0;
                if (stream->read(buffer, sizeof buffer, &n) != KResultOK)
                    return;
                mine.emplace_back(buffer, n);
            }
        });
    }
    for (auto& t : threads)
        t.join();
    // Every run of 7 is a consecutive piece of the bytes, and together they are all of them.
    uint64_t total = 0;
    for (auto& mine : pieces) {
        for (const std::string& piece : mine) {
            total += piece.size();
            EXPECT_NE(bytes.find(piece), std::string::npos);
        }
    }
    EXPECT_EQ(total, bytes.size());
}

}  // namespace
