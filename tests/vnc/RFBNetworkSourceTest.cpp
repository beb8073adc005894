#include "RFBNetworkSource.h"

#include "../KeFoundation/ScriptedInputStream.h"

#include "streams/KDataInputStream.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

KSmartPtr<RFBNetworkSource> sourceOver(const std::string& bytes, KSmartPtr<KDataInputStream>& keep) {
    keep = KDataInputStream::inputStreamWithBytes(bytes.data(), bytes.size());
    return RFBNetworkSource::sourceWithStream(keep.get());
}

TEST(RFBNetworkSource, StartsWithTwoBuffersOf2048Bytes) {
    KSmartPtr<KDataInputStream> stream;
    std::string none;
    KSmartPtr<RFBNetworkSource> source = sourceOver(none, stream);
    EXPECT_EQ(source->networkBufferSize(), 2048u);
    EXPECT_EQ(source->zlibBufferSize(), 2048u);
    EXPECT_NE(source->networkBuffer(), nullptr);
    EXPECT_NE(source->zlibBuffer(), nullptr);
}

TEST(RFBNetworkSource, GrowsToThePowerOfTwoThatHoldsTheRequestAndNeverShrinks) {
    struct Case {
        uint64_t request;
        uint64_t capacity;
    } cases[] = {{5, 2048}, {2048, 2048}, {2049, 4096}, {4096, 4096}, {100000, 131072}, {10, 131072}};
    KSmartPtr<KDataInputStream> stream;
    std::string none;
    KSmartPtr<RFBNetworkSource> source = sourceOver(none, stream);
    for (const Case& c : cases) {
        EXPECT_EQ(source->growNetworkBuffer(c.request), KResultOK) << c.request;
        EXPECT_EQ(source->networkBufferSize(), c.capacity) << c.request;
        EXPECT_EQ(source->growZlibBuffer(c.request), KResultOK) << c.request;
        EXPECT_EQ(source->zlibBufferSize(), c.capacity) << c.request;
    }
}

TEST(RFBNetworkSource, GrowingKeepsTheContents) {
    KSmartPtr<KDataInputStream> stream;
    std::string none;
    KSmartPtr<RFBNetworkSource> source = sourceOver(none, stream);
    std::memcpy(source->networkBuffer(), "keep", 4);
    ASSERT_EQ(source->growNetworkBuffer(70000), KResultOK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(source->networkBuffer()), 4), "keep");
}

TEST(RFBNetworkSource, RefusesToGrowPastItsLimitAndKeepsTheBuffer) {
    KSmartPtr<KDataInputStream> stream;
    std::string none;
    KSmartPtr<RFBNetworkSource> source = sourceOver(none, stream);
    source->setMaximumBufferSize(1 << 20);
    EXPECT_EQ(source->growNetworkBuffer((1 << 20) + 1), KResultOverflow);
    EXPECT_EQ(source->growZlibBuffer(0xFFFFFFFFull), KResultOverflow);
    EXPECT_EQ(source->networkBufferSize(), 2048u);
    EXPECT_EQ(source->growNetworkBuffer(1 << 20), KResultOK);
    EXPECT_EQ(source->networkBufferSize(), uint64_t(1) << 20);
}

TEST(RFBNetworkSource, ReadFullyGathersPiecesAndPassesFailuresUp) {
    KSmartPtr<ScriptedInputStream> scripted = kNew<ScriptedInputStream>();
    scripted->addBytes("RFB ");
    scripted->addRead(KResultNoData);
    scripted->addBytes("003.008\n");
    scripted->addRead(KResultConnectionReset);
    KSmartPtr<RFBNetworkSource> source = RFBNetworkSource::sourceWithStream(scripted.get());
    char text[12];
    ASSERT_EQ(source->readFully(text, 12), KResultOK);
    EXPECT_EQ(std::string(text, 12), "RFB 003.008\n");
    char more[4];
    EXPECT_EQ(source->readFully(more, 4), KResultConnectionReset);
}

TEST(RFBNetworkSource, SkipsBytesLargerThanItsBufferInStep) {
    std::string bytes(5000, 'x');
    bytes += "next";
    KSmartPtr<KDataInputStream> stream;
    KSmartPtr<RFBNetworkSource> source = sourceOver(bytes, stream);
    ASSERT_EQ(source->skipBytes(5000), KResultOK);
    char next[4];
    ASSERT_EQ(source->readFully(next, 4), KResultOK);
    EXPECT_EQ(std::string(next, 4), "next");
    EXPECT_EQ(source->skipBytes(1), KResultEndOfStream);
}

TEST(RFBNetworkSource, CancelReachesTheWrappedStream) {
    KSmartPtr<ScriptedInputStream> scripted = kNew<ScriptedInputStream>();
    scripted->blockUntilCancelled = true;
    KSmartPtr<RFBNetworkSource> source = RFBNetworkSource::sourceWithStream(scripted.get());
    source->cancel();
    EXPECT_TRUE(scripted->isCancelled());
    EXPECT_TRUE(source->isCancelled());
    EXPECT_EQ(source->queryClass(RFBNetworkSource_statics::typeNameVal), static_cast<void*>(source.get()));
    EXPECT_NE(kQueryClass<KInputStream>(source), nullptr);
}

// Reads straight into memory that another thread locks (the framebuffer's rows): pieces are
// gathered, failures passed up, and no wait holds the guard.
TEST(RFBNetworkSource, GuardedReadsGatherPiecesAndPassFailuresUp) {
    struct Case {
        const char* what;
        std::vector<std::pair<KResult, std::string>> reads;
        KResult waitAnswer;
        KResult want;
    } cases[] = {
        {"pieces with a wait between",
         {{KResultOK, "RFB "}, {KResultNoData, ""}, {KResultOK, "003.008\n"}},
         KResultOK,
         KResultOK},
        {"the connection fails midway",
         {{KResultOK, "RFB "}, {KResultConnectionReset, ""}},
         KResultOK,
         KResultConnectionReset},
        {"the stream ends midway", {{KResultOK, "RFB 003"}, {KResultEndOfStream, ""}}, KResultOK, KResultEndOfStream},
        {"no data within the time-out", {{KResultOK, "RFB "}, {KResultNoData, ""}}, KResultNoData, KResultTimeout},
        {"the wait sees the end", {{KResultNoData, ""}}, KResultEndOfStream, KResultEndOfStream},
    };
    for (const Case& c : cases) {
        KSmartPtr<ScriptedInputStream> scripted = kNew<ScriptedInputStream>();
        for (const auto& read : c.reads)
            scripted->addRead(read.first, read.second);
        scripted->addWait(c.waitAnswer);
        // The time-out counts from the call: with none left, one silent wait ends the read.
        scripted->setTimeout(0);
        KSmartPtr<RFBNetworkSource> source = RFBNetworkSource::sourceWithStream(scripted.get());
        KRecursiveMutex guard;
        char text[12] = {};
        EXPECT_EQ(c.want, source->readFullyGuarded(text, 12, guard)) << c.what;
        if (c.want == KResultOK) {
            EXPECT_EQ("RFB 003.008\n", std::string(text, 12)) << c.what;
        }
    }
}

TEST(RFBNetworkSource, GuardedReadsWaitWithoutTheGuardAndEndOnCancel) {
    KSmartPtr<ScriptedInputStream> scripted = kNew<ScriptedInputStream>();
    scripted->addBytes("RFB ");
    scripted->addRead(KResultNoData);
    scripted->blockUntilCancelled = true;
    KSmartPtr<RFBNetworkSource> source = RFBNetworkSource::sourceWithStream(scripted.get());
    KRecursiveMutex guard;
    KResult result = KResultOK;
    char text[12];
    std::thread reader([&] { result = source->readFullyGuarded(text, 12, guard); });
    for (int i = 0; i < 500 && !scripted->waitStarted(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(scripted->waitStarted());
    // The renderer's side: the guard is free while the reader waits for the network.
    EXPECT_TRUE(guard.tryLock());
    guard.unlock();
    source->cancel();
    reader.join();
    EXPECT_EQ(KResultCancelled, result);
}

}  // namespace
