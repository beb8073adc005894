#include "streams/KSourceStreamDoubler.h"
#include "../ScriptedInputStream.h"
#include "streams/KDoublerInputStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::string pattern(size_t length) {
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<char>((i * 29 + i / 7) & 0xff);
    return bytes;
}

// The source delivers `bytes` in pieces of the given sizes, with a "nothing yet" between them.
KSmartPtr<ScriptedInputStream> piecemealSource(const std::string& bytes, const std::vector<size_t>& sizes) {
    KSmartPtr<ScriptedInputStream> source = kNew<ScriptedInputStream>();
    size_t offset = 0;
    for (size_t i = 0; offset < bytes.size(); ++i) {
        const size_t n = std::min(sizes[i % sizes.size()], bytes.size() - offset);
        source->addBytes(bytes.substr(offset, n));
        source->addRead(KResultNoData);
        offset += n;
    }
    return source;
}

std::string takeAll(KSourceStreamDoubler* doubler, const std::vector<uint64_t>& sizes) {
    std::string taken;
    for (size_t i = 0;; ++i) {
        const uint64_t capacity = sizes[i % sizes.size()];
        std::string piece(capacity, '\0');
        uint64_t n = 0;
        if (doubler->takeCopiedBytes(&piece[0], capacity, &n) != KResultOK)
            return taken;
        taken.append(piece, 0, n);
    }
}

}  // namespace

TEST(KSourceStreamDoublerTest, PassesTheSourceThroughAndKeepsACopyOfEveryByte) {
    const std::string bytes = pattern(1000);
    KSmartPtr<ScriptedInputStream> source = piecemealSource(bytes, {1, 100, 13, 250});
    KSmartPtr<KSourceStreamDoubler> doubler = KSourceStreamDoubler::initWithInputStream(source);
    EXPECT_EQ(doubler->copiedBytesAvailable(), KResultFail);

    std::string first(bytes.size(), '\0');
    uint64_t count = 0;
    ASSERT_EQ(doubler->readFully(&first[0], first.size(), &count), KResultOK);
    EXPECT_EQ(first, bytes);
    EXPECT_EQ(doubler->copiedBytesAvailable(), KResultOK);

    EXPECT_EQ(takeAll(doubler, {1, 7, 333, 64}), bytes);
    EXPECT_EQ(doubler->copiedBytesAvailable(), KResultFail);
    char piece[4];
    uint64_t n = 99;
    EXPECT_EQ(doubler->takeCopiedBytes(piece, sizeof(piece), &n), KResultNoData);
    EXPECT_EQ(n, 0u);
    KResult r;
    while ((r = doubler->read(piece, sizeof(piece), &n)) == KResultNoData) {}
    EXPECT_EQ(r, KResultEndOfStream);
}

TEST(KSourceStreamDoublerTest, AnEndedOrFailedReadLeavesTheCopyAndTheCountAlone) {
    for (KResult code : {KResultEndOfStream, KResultConnectionReset, KResultNoData}) {
        KSmartPtr<ScriptedInputStream> source = kNew<ScriptedInputStream>();
        source->addBytes("abc");
        source->addRead(code, "xyz");
        KSmartPtr<KSourceStreamDoubler> doubler = KSourceStreamDoubler::initWithInputStream(source);
        char buffer[8];
        uint64_t n = 0;
        ASSERT_EQ(doubler->read(buffer, sizeof(buffer), &n), KResultOK);
        n = 777;
        EXPECT_EQ(doubler->read(buffer, sizeof(buffer), &n), code) << code;
        EXPECT_EQ(n, 777u) << code;
        EXPECT_EQ(takeAll(doubler, {8}), "abc") << code;
    }
}

TEST(KSourceStreamDoublerTest, WaitsAreTheSourcesOwn) {
    KSmartPtr<ScriptedInputStream> source = kNew<ScriptedInputStream>();
    source->addWait(KResultEndOfStream);
    source->addWait(KResultNoData);
    source->addWait(KResultOK);
    KSmartPtr<KSourceStreamDoubler> doubler = KSourceStreamDoubler::initWithInputStream(source);
    EXPECT_EQ(doubler->waitForData(0.5), KResultEndOfStream);
    EXPECT_EQ(doubler->waitForData(0.25), KResultNoData);
    EXPECT_EQ(doubler->waitForData(0), KResultOK);
    EXPECT_EQ(source->waitTimeouts, (std::vector<double>{0.5, 0.25, 0}));
    // Cancelling the doubler does not reach the source.
    doubler->cancel();
    EXPECT_TRUE(doubler->isCancelled());
    EXPECT_FALSE(source->isCancelled());
}
