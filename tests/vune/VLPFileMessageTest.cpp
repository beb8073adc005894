// The file service's messages against hand-written bytes of the wire layout.
#include "files/VLPFileMessage.h"
#include "files/VLPFileClient.h"

#include "core/KNumber.h"
#include "system/KFileManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes zz(int64_t value) {
    VLPWriter writer;
    writer.varint(value);
    return writer.bytes;
}
Bytes i32(int32_t value) {
    VLPWriter writer;
    writer.i32(value);
    return writer.bytes;
}
Bytes str(const std::string& text) {
    Bytes out = zz(static_cast<int64_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    return out;
}
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}
Bytes msg(uint8_t type, int64_t job, const Bytes& body) { return cat({Bytes{type}, zz(job), body}); }
Bytes record(const Bytes& body) { return cat({zz(static_cast<int64_t>(body.size())), body}); }

template <class M>
M* decodeAs(const Bytes& bytes, std::unique_ptr<VLPFileMessage>& holder, KResult* result = nullptr) {
    KResult local = 0;
    holder = VLPFileMessage::decodeMessage(bytes.data(), bytes.size(), result ? result : &local);
    return dynamic_cast<M*>(holder.get());
}

std::string utf8(KString* text) { return text ? KString::UTF8String(text) : "(null)"; }

TEST(VLPFileMessage, JobIdsAndStringsRoundTrip) {
    for (int64_t job : {int64_t(0), int64_t(-1), int64_t(1), int64_t(-123456789012LL), INT64_MAX, INT64_MIN}) {
        VLPFileMessageMove move(job);
        move.source = KString::stringWithUTF8String("/tmp/ü a");
        Bytes frame = move.frame();
        std::unique_ptr<VLPFileMessage> holder;
        auto* back = decodeAs<VLPFileMessageMove>(frame, holder);
        ASSERT_NE(back, nullptr) << job;
        EXPECT_EQ(back->jobId, job);
        EXPECT_EQ(utf8(back->source), "/tmp/ü a");
        EXPECT_EQ(back->destination, nullptr);  // a null string is the single byte 0
        EXPECT_EQ(frame.back(), 0);
    }
}

TEST(VLPFileMessage, DecodesFieldsInWireOrder) {
    std::unique_ptr<VLPFileMessage> holder;
    auto* open = decodeAs<VLPFileMessageOpen>(msg(10, 4, cat({Bytes{3, 2}, str("/x")})), holder);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->disposition, 3);
    EXPECT_EQ(open->access, 2);
    EXPECT_EQ(utf8(open->path), "/x");

    auto* status = decodeAs<VLPFileMessageStatus>(msg(3, 9, cat({zz(-9), zz(2), str("gone")})), holder);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->status, -9);
    EXPECT_EQ(status->note, nullptr);
    EXPECT_EQ(utf8(status->errorText), "gone");
    EXPECT_EQ(VLPFileClient::statusFromWire(status->status), KResultFileNoSuchFile);

    auto* caps = decodeAs<VLPFileMessageServerCaps>(msg(2, 0, cat({i32(1), zz(2), zz(0x101), zz(7)})), holder);
    ASSERT_NE(caps, nullptr);
    EXPECT_EQ(caps->capabilities, (Bytes{0x01, 0x07}));
    EXPECT_EQ(caps->capabilityValue, 0);  // no trailing value

    const Bytes payload{'a', 'b', 'c'};
    Bytes readReply = msg(13, 2, cat({i32(0), zz(3), payload}));
    auto* reply = decodeAs<VLPFileMessageReadReply>(readReply, holder);
    ASSERT_NE(reply, nullptr);
    ASSERT_EQ(reply->dataLength, 3u);
    EXPECT_EQ(reply->data, readReply.data() + readReply.size() - 3);  // refers into the message
}

TEST(VLPFileMessage, RefusesWhatRunsPastTheEndOrIsNegative) {
    struct Case {
        const char* name;
        Bytes bytes;
        KResult expected;
    } cases[] = {
        {"empty", {}, KResultInsufficientData},
        {"unknown type", msg(4, 1, {}), KResultFail},
        {"read reply longer than the message", msg(13, 1, cat({i32(0), zz(1000), Bytes{1, 2}})),
         KResultInsufficientData},
        {"negative data length", msg(67, 1, zz(-5)), KResultOverflow},
        {"negative offset", msg(12, 1, cat({i32(1), zz(-1), zz(4)})), KResultOverflow},
        {"count above 32 bits", msg(32, 1, cat({i32(1), zz(0x100000000LL)})), KResultOverflow},
        {"string past the end", msg(40, 1, cat({zz(50), Bytes{'a'}})), KResultInsufficientData},
        {"caps count not complete", msg(2, 0, cat({i32(1), zz(3), zz(1)})), KResultInsufficientData},
        {"dir reply inside its count", msg(33, 1, cat({i32(0), Bytes{1, 0}})), KResultInsufficientData},
        {"dir entry field past its record", msg(33, 1, cat({i32(0), i32(1), record(cat({zz(1), Bytes{2}, str("n")}))})),
         KResultInsufficientData},
        {"huge entry count", msg(33, 1, cat({i32(0), i32(-1)})), KResultInsufficientData},
        {"share record past the end", msg(51, 1, cat({zz(1), zz(40), Bytes{1}})), KResultInsufficientData},
    };
    for (const Case& c : cases) {
        KResult result = 0;
        auto message = VLPFileMessage::decodeMessage(c.bytes.data(), c.bytes.size(), &result);
        EXPECT_EQ(message, nullptr) << c.name;
        EXPECT_EQ(result, c.expected) << c.name;
    }
}

TEST(VLPFileMessage, ReadsDirectoryEntriesAndSkipsWhatItDoesNotKnow) {
    std::unique_ptr<VLPFileMessage> holder;
    auto* none = decodeAs<VLPFileMessageReadDirReply>(msg(33, 1, i32(-2)), holder);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->status, -2);
    EXPECT_EQ(none->entries->count(), 0u);

    Bytes file = cat({zz(1 | 32 | 64), Bytes{2}, str("file"), zz(10), i32(0), i32(1700000000)});
    Bytes link = cat({zz(2 | 4), Bytes{3}, str("link"), Bytes{1}, Bytes{'m', 'o', 'r', 'e'}});
    auto* reply =
        decodeAs<VLPFileMessageReadDirReply>(msg(33, 1, cat({i32(0), i32(2), record(file), record(link)})), holder);
    ASSERT_NE(reply, nullptr);
    ASSERT_EQ(reply->entries->count(), 2u);
    KSmartPtr<KObject> first = reply->entries->objectAtIndex(0);
    auto* entry = kQueryClass<VLPFileDirEntry>(first);
    EXPECT_EQ(entry->type, 2);
    EXPECT_EQ(entry->size, 10);
    EXPECT_EQ(entry->creationDate, nullptr);  // 0 is no date
    ASSERT_NE(entry->modificationDate, nullptr);
    EXPECT_DOUBLE_EQ(entry->modificationDate->timeIntervalSince1970(), 1700000000.0);
    KSmartPtr<KObject> second = reply->entries->objectAtIndex(1);
    entry = kQueryClass<VLPFileDirEntry>(second);
    EXPECT_EQ(utf8(entry->name), "link");
    EXPECT_EQ(entry->size, -1);  // no size given
    EXPECT_TRUE(entry->hidden);
    EXPECT_TRUE(entry->isSymbolicLink);
    EXPECT_EQ(entry->linkTargetType, 1);
    VLPWriter writer;
    EXPECT_EQ(reply->encode(writer), KResultNotImplemented);
}

TEST(VLPFileMessage, CreateItemCarriesItsAttributeBlock) {
    VLPFileMessageSessionCreateItem item(42);
    item.kind = VLPFileMessageSessionCreateItem::KindFile;
    item.name = KSTR("a.bin");
    item.fileSize = 1 << 20;
    item.attributes = kNew<KMutableDictionary>();
    item.attributes->setObjectForKey(KDate::dateWithTimeIntervalSince1970(1700000000.1234),
                                     KSTR(kKFileManagerFileModificationDate));
    item.attributes->setObjectForKey(KDate::dateWithTimeIntervalSince1970(1600000000), KSTR(kKFileManagerAccessDate));
    item.attributes->setObjectForKey(KDate::dateWithTimeIntervalSince1970(1500000000), KSTR(kKFileManagerBackupDate));
    item.attributes->setObjectForKey(KNumber::numberWithUnsignedInt(0100755), KSTR(kKFilePosixPermissions));
    std::unique_ptr<VLPFileMessage> holder;
    auto* back = decodeAs<VLPFileMessageSessionCreateItem>(item.frame(), holder);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->fileSize, 1 << 20);
    EXPECT_EQ(utf8(back->name), "a.bin");
    KSmartPtr<KDate> modified = back->attributes->objectOfClassForKey<KDate>(KSTR(kKFileManagerFileModificationDate));
    ASSERT_NE(modified, nullptr);
    EXPECT_NEAR(modified->timeIntervalSince1970(), 1700000000.123, 1e-6);  // milliseconds kept
    EXPECT_NE(back->attributes->objectOfClassForKey<KDate>(KSTR(kKFileManagerAccessDate)), nullptr);
    EXPECT_NE(back->attributes->objectOfClassForKey<KDate>(KSTR(kKFileManagerBackupDate)), nullptr);
    EXPECT_EQ(back->attributes->objectOfClassForKey<KDate>(KSTR(kKFileManagerFileCreationDate)), nullptr);
    KSmartPtr<KNumber> mode = back->attributes->objectOfClassForKey<KNumber>(KSTR(kKFilePosixPermissions));
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->longLongValue(), 0100755);
}

TEST(VLPFileMessage, StatisticsAndSessionStartsRoundTrip) {
    VLPFileMessagePathStatsReply stats(3);
    stats.stats = {5, 2, 1, 12345};
    stats.final = true;
    std::unique_ptr<VLPFileMessage> holder;
    auto* back = decodeAs<VLPFileMessagePathStatsReply>(stats.frame(), holder);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->stats.files, 5);
    EXPECT_EQ(back->stats.folders, 2);
    EXPECT_EQ(back->stats.symlinks, 1);
    EXPECT_EQ(back->stats.bytes, 12345);
    EXPECT_TRUE(back->final);

    VLPFileMessageReceiveSessionStart start(8);
    auto paths = kNew<KMutableArray>();
    paths->addObject(KSTR("/a"));
    paths->addObject(KNumber::numberWithInt(1));  // written as an empty string, read as none
    paths->addObject(KSTR("C:\\b\\c"));
    start.paths = paths;
    auto* started = decodeAs<VLPFileMessageReceiveSessionStart>(start.frame(), holder);
    ASSERT_NE(started, nullptr);
    ASSERT_EQ(started->paths->count(), 2u);
    KSmartPtr<KObject> last = started->paths->objectAtIndex(1);
    EXPECT_EQ(utf8(kQueryClass<KString>(last)), "C:\\b\\c");
}

}  // namespace
