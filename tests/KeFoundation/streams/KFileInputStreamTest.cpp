#include "streams/KFileInputStream.h"
#include "../TemporaryDirectory.h"
#include "core/KData.h"
#include "core/KFileHandle.h"
#include "core/KString.h"
#include "core/MRunLoopSourceNative.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

class KFileInputStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(directory.valid());
        ASSERT_TRUE(directory.write("ten", "0123456789"));
        ASSERT_TRUE(directory.write("empty", ""));
    }
    TemporaryDirectory directory;
};

TEST_F(KFileInputStreamTest, ReadsTheFileAndThenEnds) {
    KSmartPtr<KFileInputStream> stream = KFileInputStream::inputStreamWithFileAtPath(directory.kpath("ten").get());
    ASSERT_TRUE(stream);
    char buffer[4];
    std::string got;
    for (;;) {
        uint64_t n = 0;
        const KResult r = stream->read(buffer, sizeof buffer, &n);
        if (r != KResultOK) {
            EXPECT_EQ(r, KResultEndOfStream);
            break;
        }
        got.append(buffer, n);
    }
    EXPECT_EQ(got, "0123456789");
    // At the end of a regular file the descriptor still polls readable; the read says the end.
    EXPECT_EQ(stream->waitForData(1.0), KResultOK);
    uint64_t n = 0;
    EXPECT_EQ(stream->read(buffer, sizeof buffer, &n), KResultEndOfStream);

    auto empty = KInputStream::inputStreamWithFileAtPath(directory.kpath("empty").get());
    ASSERT_TRUE(empty);
    auto all = empty->readAllData();
    ASSERT_TRUE(all);
    EXPECT_EQ(all->length(), 0u);
}

TEST_F(KFileInputStreamTest, SeeksThroughTheHandle) {
    auto stream = KFileInputStream::inputStreamWithFileAtPath(directory.kpath("ten").get());
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->seekToEnd(), 10u);
    EXPECT_EQ(stream->position(), 10u);
    ASSERT_EQ(stream->seek(6), KResultOK);
    EXPECT_EQ(stream->position(), 6u);
    MStreamSeeking* seeking = kQueryClass<MStreamSeeking>(static_cast<KObject*>(stream.get()));
    ASSERT_NE(seeking, nullptr);
    EXPECT_EQ(seeking->position(), 6u);
    EXPECT_EQ(stream->readAllData()->byteString(), "6789");

    auto without = kNew<KFileInputStream>();
    EXPECT_EQ(without->seek(0), KResultFail);
    EXPECT_EQ(without->position(), uint64_t(-1));
    EXPECT_EQ(without->seekToEnd(), uint64_t(-1));
    char buffer[4];
    uint64_t n = 0;
    EXPECT_EQ(without->read(buffer, sizeof buffer, &n), KResultFail);
    EXPECT_EQ(without->waitForData(0), KResultFail);
    EXPECT_TRUE(without->runLoopSource().isNull());
}

TEST_F(KFileInputStreamTest, CancelClosesTheHandle) {
    auto stream = KFileInputStream::inputStreamWithFileAtPath(directory.kpath("ten").get());
    ASSERT_TRUE(stream);
    const int32_t descriptor = stream->fileHandle()->fileDescriptor();
    ASSERT_GE(descriptor, 0);
    stream->cancel();
    EXPECT_TRUE(stream->isCancelled());
    EXPECT_EQ(stream->fileHandle()->fileDescriptor(), -1);
    char buffer[4];
    uint64_t n = 0;
    EXPECT_EQ(stream->read(buffer, sizeof buffer, &n), KResultFail);
}

TEST_F(KFileInputStreamTest, CancelFromAnotherThreadEndsAWait) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    auto reader = KFileHandle::fileHandleWithDescriptor(ends[0], true);
    auto writer = KFileHandle::fileHandleWithDescriptor(ends[1], true);
    auto stream = KFileInputStream::inputStreamWithFileHandle(reader.get());
    ASSERT_TRUE(stream);
    KResult waited = KResultOK;
    const auto start = std::chrono::steady_clock::now();
    std::thread waiter([&] { waited = stream->waitForData(20.0); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stream->cancel();
    waiter.join();
    EXPECT_EQ(waited, KResultCancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(KFileInputStreamTest, OpenersGiveNothingForWhatCannotBeOpened) {
    EXPECT_TRUE(KFileInputStream::inputStreamWithFileHandle(nullptr).isNull());
    EXPECT_TRUE(KFileInputStream::inputStreamWithFileAtPath(directory.kpath("missing").get()).isNull());
    EXPECT_TRUE(KInputStream::inputStreamWithFileAtPath(directory.kpath("missing").get()).isNull());
    auto stream = kNew<KFileInputStream>();
    EXPECT_EQ(stream->setFileHandle(nullptr), KResultFail);
    EXPECT_EQ(stream->openAtPath(directory.kpath("missing").get()), KResultFail);

    KSmartPtr<KInputStream> held = kNew<KFileInputStream>();
    KInputStream* before = held.get();
    EXPECT_EQ(KInputStream::openInputStreamWithFileAtPath(directory.kpath("missing").get(), held), KResultFail);
    EXPECT_EQ(held.get(), before);
    EXPECT_EQ(KInputStream::openInputStreamWithFileAtPath(directory.kpath("ten").get(), held), KResultOK);
    EXPECT_NE(held.get(), before);
    EXPECT_EQ(held->readAllData()->byteString(), "0123456789");
}

TEST_F(KFileInputStreamTest, AnswersItsNamesAndOffersItsDescriptor) {
    auto stream = KFileInputStream::inputStreamWithFileAtPath(directory.kpath("ten").get());
    ASSERT_TRUE(stream);
    KObject* object = stream.get();
    EXPECT_STREQ(stream->className(), "KFileInputStream");
    EXPECT_NE(kQueryClass<KInputStream>(object), nullptr);
    EXPECT_NE(kQueryClass<KStream>(object), nullptr);
    EXPECT_NE(kQueryClass<MCancellable>(object), nullptr);
    EXPECT_NE(kQueryClass<MRunLoopSourcePoll>(object), nullptr);
    EXPECT_NE(kQueryClass<MStreamSeeking>(object), nullptr);
    KSmartPtr<MRunLoopSource> source = stream->runLoopSource();
    ASSERT_TRUE(source);
    MRunLoopSourceNative* native = kQueryClass<MRunLoopSourceNative>(source.get());
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->nativeHandle(), stream->fileHandle()->fileDescriptor());
}

}  // namespace
