#include "RFBNetworkSource.h"

#include "../KeFoundation/ScriptedInputStream.h"

#include "KDataInputStream.h"

#include <gtest/gtest.h>

#include <string>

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

} // namespace
