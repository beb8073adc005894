// Every record of the file service against its bytes on the wire, fixed here once: the frame a
// built message writes, the frame its decoded copy writes again, and what the decoder answers for
// every truncation of the frame and for one byte too many. A byte that moves, a field that is
// read or written in another kind, or a check that answers otherwise fails a row.
#include "files/VLPFileMessage.h"

#include "core/KHex.h"
#include "core/KNumber.h"
#include "system/KFileManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using MessagePtr = std::unique_ptr<VLPFileMessage>;

Bytes bytesOfHex(const std::string& hex) {
    Bytes out(hex.size() / 2);
    EXPECT_TRUE(hexDecode(hex.data(), hex.size(), out.data())) << hex;
    return out;
}

std::string hexOf(const Bytes& bytes) { return hexString(bytes.data(), bytes.size()); }

KSmartPtr<KDate> dateAt(double secondsSince1970) { return KDate::dateWithTimeIntervalSince1970(secondsSince1970); }

template <class M>
MessagePtr build(int64_t job, const std::function<void(M&)>& fill) {
    auto message = std::make_unique<M>(job);
    fill(*message);
    return message;
}

// A built message, or none for a row of bytes the client only reads.
struct RecordRow {
    const char* name;
    std::function<MessagePtr()> make;
    const char* frame;      // what make() writes, or the row's input when make is empty
    const char* reencoded;  // what the decoded message writes again; null when it is `frame`
    const char* truncated;  // truncationResults(frame)
    KResult withExtraByte;  // the decoder's answer to the frame and one byte 0x7f more
};

// The decoder's answers to every prefix of `frame` shorter than it, from no byte on, as runs:
// "-10*6,ok" is -10 for the first six prefixes and a message for the seventh.
std::string truncationResults(const Bytes& frame) {
    std::vector<std::pair<std::string, int>> runs;
    for (size_t length = 0; length < frame.size(); ++length) {
        KResult result = 0;
        MessagePtr message = VLPFileMessage::decodeMessage(frame.data(), length, &result);
        std::string answer = message ? "ok" : std::to_string(result);
        if (!runs.empty() && runs.back().first == answer)
            runs.back().second++;
        else
            runs.emplace_back(answer, 1);
    }
    std::string out;
    for (const auto& [answer, count] : runs)
        out += (out.empty() ? "" : ",") + answer + (count > 1 ? "*" + std::to_string(count) : "");
    return out;
}

const std::vector<RecordRow>& recordRows() {
    static const std::vector<RecordRow> rows = {
        {"client hello", [] { return build<VLPFileMessageClientHello>(1, [](auto& m) { m.version = 1; }); },
         "010201000000", nullptr, "-10*6", KResultOK},
        {"client hello, negative version and job",
         [] { return build<VLPFileMessageClientHello>(-300, [](auto& m) { m.version = -2; }); }, "01d704feffffff",
         nullptr, "-10*7", KResultOK},
        {"server caps",
         [] {
             return build<VLPFileMessageServerCaps>(0, [](auto& m) {
                 m.version = 3;
                 m.capabilities = {1, 7, 200};
                 m.capabilityValue = 5;
             });
         },
         "02000300000006020e90030a", nullptr, "-10*11,ok", KResultOK},
        {"server caps, none", [] { return build<VLPFileMessageServerCaps>(2, [](auto& m) {}); }, "0204000000000000",
         nullptr, "-10*7,ok", KResultOK},
        {"server caps without the trailing value",
         {},
         "0200010000000482040e",
         "02000100000004020e00",
         "-10*10",
         KResultOK},
        {"status with note and error text",
         [] {
             return build<VLPFileMessageStatus>(9, [](auto& m) {
                 m.status = -9;
                 m.note = KSTR("n");
                 m.errorText = KSTR("gone");
             });
         },
         "03121106026e08676f6e65", nullptr, "-10*11", KResultOK},
        {"status alone", [] { return build<VLPFileMessageStatus>(1, [](auto& m) { m.status = 0; }); }, "03020000",
         nullptr, "-10*4", KResultOK},
        {"status with a note only",
         [] {
             return build<VLPFileMessageStatus>(1, [](auto& m) {
                 m.status = 70000;
                 m.note = KString::stringWithUTF8String("\xc3\xa4");
             });
         },
         "0302e0c5080204c3a4", nullptr, "-10*9", KResultOK},
        {"open",
         [] {
             return build<VLPFileMessageOpen>(4, [](auto& m) {
                 m.disposition = 3;
                 m.access = 2;
                 m.path = KString::stringWithUTF8String("/tmp/\xc3\xa4 b");
             });
         },
         "0a080302122f746d702fc3a42062", nullptr, "-10*14", KResultOK},
        {"open without a path", [] { return build<VLPFileMessageOpen>(4, [](auto& m) { m.access = 255; }); },
         "0a0800ff00", nullptr, "-10*5", KResultOK},
        {"open reply",
         [] {
             return build<VLPFileMessageOpenReply>(5, [](auto& m) {
                 m.status = -4;
                 m.handle = 7;
                 m.fileSize = int64_t(1) << 40;
             });
         },
         "0b0afcffffff07000000808080808040", nullptr, "-10*16", KResultOK},
        {"read",
         [] {
             return build<VLPFileMessageRead>(6, [](auto& m) {
                 m.handle = 7;
                 m.offset = 123456789;
                 m.length = 65536;
             });
         },
         "0c0c07000000aab4de75808008", nullptr, "-10*13", KResultOK},
        {"read reply with data",
         [] {
             return build<VLPFileMessageReadReply>(6, [](auto& m) {
                 static const uint8_t data[] = {'a', 'b', 'c'};
                 m.data = data;
                 m.dataLength = sizeof data;
             });
         },
         "0d0c0000000006616263", nullptr, "-10*10", KResultOK},
        {"read reply at the end", [] { return build<VLPFileMessageReadReply>(6, [](auto& m) { m.status = -2; }); },
         "0d0cfeffffff00", nullptr, "-10*7", KResultOK},
        {"write",
         [] {
             return build<VLPFileMessageWrite>(8, [](auto& m) {
                 static const uint8_t data[] = {'h', 'e', 'l', 'l', 'o'};
                 m.handle = 3;
                 m.offset = 9;
                 m.data = data;
                 m.dataLength = sizeof data;
             });
         },
         "0e1003000000120a68656c6c6f", nullptr, "-10*13", KResultOK},
        {"write reply",
         [] {
             return build<VLPFileMessageWriteReply>(8, [](auto& m) {
                 m.status = -11;
                 m.bytesWritten = 300;
             });
         },
         "0f10f5ffffffd804", nullptr, "-10*8", KResultOK},
        {"close", [] { return build<VLPFileMessageClose>(10, [](auto& m) { m.handle = -1; }); }, "1214ffffffff",
         nullptr, "-10*6", KResultOK},
        {"get icon", [] { return build<VLPFileMessageGetIcon>(11, [](auto& m) { m.path = KSTR("/a/b.txt"); }); },
         "1316102f612f622e747874", nullptr, "-10*11", KResultOK},
        {"get icon reply with id and image",
         [] {
             return build<VLPFileMessageGetIconReply>(11, [](auto& m) {
                 m.iconId = 42;
                 m.image = KData::dataWithBytes("\x89PNG", 4);
             });
         },
         "141606540889504e47", nullptr, "-10*9", KResultOK},
        {"get icon reply with nothing", [] { return build<VLPFileMessageGetIconReply>(11, [](auto& m) {}); }, "141600",
         nullptr, "-10*3", KResultOK},
        {"get icon reply with id 0",
         [] { return build<VLPFileMessageGetIconReply>(11, [](auto& m) { m.iconId = 0; }); }, "14160200", nullptr,
         "-10*4", KResultOK},
        {"get icon reply with an image only",
         [] { return build<VLPFileMessageGetIconReply>(11, [](auto& m) { m.image = KData::dataWithBytes("xy", 2); }); },
         "141604047879", nullptr, "-10*6", KResultOK},
        {"open dir", [] { return build<VLPFileMessageOpenDir>(12, [](auto& m) { m.path = KSTR("/home"); }); },
         "1e180a2f686f6d65", nullptr, "-10*8", KResultOK},
        {"open dir reply",
         [] {
             return build<VLPFileMessageOpenDirReply>(12, [](auto& m) {
                 m.status = 0;
                 m.handle = 12;
             });
         },
         "1f18000000000c000000", nullptr, "-10*10", KResultOK},
        {"read dir",
         [] {
             return build<VLPFileMessageReadDir>(13, [](auto& m) {
                 m.handle = 12;
                 m.maximumCount = 1000;
             });
         },
         "201a0c000000d00f", nullptr, "-10*8", KResultOK},
        {"read dir, largest count",
         [] { return build<VLPFileMessageReadDir>(13, [](auto& m) { m.maximumCount = 0xFFFFFFFFu; }); },
         "201a00000000feffffff1f", nullptr, "-10*11", KResultOK},
        {"read dir reply, status only", {}, "2102feffffff", "2102", "-10*6", KResultInsufficientData},
        {"read dir reply with a file and a link",
         {},
         "2102000000000200000022c201020866696c65140000000000f15365180c03086c696e6b016d6f7265",
         "2102",
         "-10*6,ok,-10*34",
         KResultOK},
        {"close dir", [] { return build<VLPFileMessageCloseDir>(14, [](auto& m) { m.handle = 12; }); }, "221c0c000000",
         nullptr, "-10*6", KResultOK},
        {"create dir",
         [] {
             return build<VLPFileMessageCreateDir>(15, [](auto& m) {
                 m.path = KSTR("/x/y");
                 m.withIntermediates = true;
             });
         },
         "241e082f782f7901", nullptr, "-10*8", KResultOK},
        {"create dir, no path", [] { return build<VLPFileMessageCreateDir>(15, [](auto& m) {}); }, "241e0000", nullptr,
         "-10*4", KResultOK},
        {"delete", [] { return build<VLPFileMessageDelete>(16, [](auto& m) { m.path = KSTR("/x"); }); }, "2820042f78",
         nullptr, "-10*5", KResultOK},
        {"move",
         [] {
             return build<VLPFileMessageMove>(17, [](auto& m) {
                 m.source = KSTR("/a");
                 m.destination = KSTR("/b c");
             });
         },
         "2a22042f61082f622063", nullptr, "-10*10", KResultOK},
        {"move without a destination",
         [] { return build<VLPFileMessageMove>(INT64_MAX, [](auto& m) { m.source = KSTR("/a"); }); },
         "2afeffffffffffffffff01042f6100", nullptr, "-10*15", KResultOK},
        {"path stats", [] { return build<VLPFileMessagePathStats>(18, [](auto& m) { m.path = KSTR("/p"); }); },
         "2b24042f70", nullptr, "-10*5", KResultOK},
        {"path stats reply, final",
         [] {
             return build<VLPFileMessagePathStatsReply>(18, [](auto& m) {
                 m.stats = {5, 2, 1, 12345};
                 m.forks = 3;
                 m.final = true;
             });
         },
         "2c24f2c0010a06040202", nullptr, "-10*10", KResultOK},
        {"path stats reply, progress",
         [] { return build<VLPFileMessagePathStatsReply>(18, [](auto& m) {
                  m.stats = {0, 1, 0, 0};
              }); },
         "2c24000000020000", nullptr, "-10*8", KResultOK},
        {"shares", [] { return build<VLPFileMessageShares>(19, [](auto& m) {}); }, "3226", nullptr, "-10*2", KResultOK},
        {"shares reply",
         [] {
             return build<VLPFileMessageSharesReply>(19, [](auto& m) {
                 VLPFileMessageSharesReply::Share home;
                 home.name = KSTR("Home");
                 home.path = KSTR("/home/u");
                 home.flags = 3;
                 home.location = KSTR("local");
                 VLPFileMessageSharesReply::Share bare;
                 bare.path = KSTR("/");
                 bare.flags = -1;
                 m.shares = {home, bare};
             });
         },
         "3326042e08486f6d650e2f686f6d652f75030000000a6c6f63616c1000022fffffffff00", nullptr, "-10*36", KResultOK},
        {"shares reply, none", [] { return build<VLPFileMessageSharesReply>(19, [](auto& m) {}); }, "332600", nullptr,
         "-10*3", KResultOK},
        {"send session start",
         [] { return build<VLPFileMessageSendSessionStart>(20, [](auto& m) { m.destinationFolder = KSTR("/dest"); }); },
         "3c280a2f64657374", nullptr, "-10*8", KResultOK},
        {"receive session start",
         [] {
             return build<VLPFileMessageReceiveSessionStart>(21, [](auto& m) {
                 auto paths = kNew<KMutableArray>();
                 paths->addObject(KSTR("/a"));
                 paths->addObject(KNumber::numberWithInt(1));  // written as an empty string, read as none
                 paths->addObject(KSTR("C:\\b\\c"));
                 m.paths = paths;
             });
         },
         "3d2a06042f61000c433a5c625c63", "3d2a04042f610c433a5c625c63", "-10*14", KResultOK},
        {"receive session start, no paths", [] { return build<VLPFileMessageReceiveSessionStart>(21, [](auto& m) {}); },
         "3d2a00", nullptr, "-10*3", KResultOK},
        {"session finish", [] { return build<VLPFileMessageSessionFinish>(22, [](auto& m) {}); }, "3e2c", nullptr,
         "-10*2", KResultOK},
        {"session cancel", [] { return build<VLPFileMessageSessionCancel>(22, [](auto& m) {}); }, "402c", nullptr,
         "-10*2", KResultOK},
        {"session statistics",
         [] {
             return build<VLPFileMessageSessionStatistics>(22, [](auto& m) {
                 m.stats = {7, 3, 2, 1 << 30};
                 m.forks = 4;  // never written
             });
         },
         "412c80808080080e000604", nullptr, "-10*11", KResultOK},
        {"session statistics with forks", {}, "412c14040e0200", "412c1404000200", "-10*7", KResultOK},
        {"create item, file with every attribute",
         [] {
             return build<VLPFileMessageSessionCreateItem>(23, [](auto& m) {
                 m.kind = VLPFileMessageSessionCreateItem::KindFile;
                 m.name = KSTR("a.bin");
                 m.fileSize = 1 << 20;
                 m.attributes = kNew<KMutableDictionary>();
                 m.attributes->setObjectForKey(dateAt(1400000000.5), KSTR(kKFileManagerFileCreationDate));
                 m.attributes->setObjectForKey(dateAt(1700000000.1234), KSTR(kKFileManagerFileModificationDate));
                 m.attributes->setObjectForKey(dateAt(1650000000), KSTR(kKFileManagerAttributeModificationDate));
                 m.attributes->setObjectForKey(dateAt(1600000000), KSTR(kKFileManagerAccessDate));
                 m.attributes->setObjectForKey(dateAt(1500000000), KSTR(kKFileManagerBackupDate));
                 m.attributes->setObjectForKey(KNumber::numberWithUnsignedInt(0100755), KSTR(kKFilePosixPermissions));
             });
         },
         "422e000a612e62696e80808001447ee8f7cbedc518f6d1f183812a808096c08c2780b0bafc9724809083f5ae1eda8704", nullptr,
         "-10*48", KResultOK},
        {"create item, link without attributes",
         [] {
             return build<VLPFileMessageSessionCreateItem>(23, [](auto& m) {
                 m.kind = VLPFileMessageSessionCreateItem::KindSymbolicLink;
                 m.name = KSTR("l");
                 m.linkTarget = KSTR("../t");
                 m.fileSize = 99;  // not a file's: not written
             });
         },
         "422e01026c082e2e2f740200", nullptr, "-10*12", KResultOK},
        {"create item, folder with a mode and an old date",
         [] {
             return build<VLPFileMessageSessionCreateItem>(23, [](auto& m) {
                 m.kind = VLPFileMessageSessionCreateItem::KindFolder;
                 m.name = KSTR("d");
                 m.attributes = kNew<KMutableDictionary>();
                 m.attributes->setObjectForKey(dateAt(900000000.25), KSTR(kKFileManagerFileModificationDate));
                 m.attributes->setObjectForKey(KNumber::numberWithUnsignedInt(0700), KSTR(kKFilePosixPermissions));
             });
         },
         "422e02026412448bacc8b7c7048007", nullptr, "-10*15", KResultOK},
        {"create item, empty attribute block", {}, "420602026400", "42060202640200", "-10*6", KResultOK},
        {"file data",
         [] {
             return build<VLPFileMessageSessionFileData>(24, [](auto& m) {
                 static const std::vector<uint8_t> data(64, 0x5a);
                 m.data = data.data();
                 m.dataLength = data.size();
             });
         },
         "433080015a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5"
         "a5a5a5a5a5a5a5a5a5a5a5a5a5a",
         nullptr, "-10*68", KResultOK},
        {"file data, empty", [] { return build<VLPFileMessageSessionFileData>(24, [](auto& m) {}); }, "433000", nullptr,
         "-10*3", KResultOK},
        {"session level up", [] { return build<VLPFileMessageSessionLevelUp>(25, [](auto& m) {}); }, "4432", nullptr,
         "-10*2", KResultOK},
    };
    return rows;
}

TEST(VLPFileMessageBytes, EveryRecordWritesAndReadsItsFixedBytes) {
    for (const RecordRow& row : recordRows()) {
        SCOPED_TRACE(row.name);
        Bytes frame = bytesOfHex(row.frame);
        if (row.make) {
            EXPECT_EQ(hexOf(row.make()->frame()), row.frame);
        }

        KResult result = 0;
        MessagePtr decoded = VLPFileMessage::decodeMessage(frame.data(), frame.size(), &result);
        ASSERT_NE(decoded, nullptr) << result;
        EXPECT_EQ(result, KResultOK);
        EXPECT_EQ(decoded->type(), frame[0]);
        EXPECT_EQ(hexOf(decoded->frame()), row.reencoded ? row.reencoded : row.frame);

        EXPECT_EQ(truncationResults(frame), row.truncated);
        Bytes longer = frame;
        longer.push_back(0x7f);
        result = 0;
        MessagePtr extended = VLPFileMessage::decodeMessage(longer.data(), longer.size(), &result);
        EXPECT_EQ(result, row.withExtraByte);
        EXPECT_EQ(extended != nullptr, row.withExtraByte >= 0);
    }
}

TEST(VLPFileMessageBytes, EveryMessageTypeHasARow) {
    std::set<uint8_t> covered;
    for (const RecordRow& row : recordRows())
        covered.insert(bytesOfHex(row.frame).at(0));
    for (uint8_t type : {1,  2,  3,  10, 11, 12, 13, 14, 15, 18, 19, 20, 30, 31, 32, 33,
                         34, 36, 40, 42, 43, 44, 50, 51, 60, 61, 62, 64, 65, 66, 67, 68})
        EXPECT_EQ(covered.count(type), 1u) << int(type);
}

// What the rows' re-encoding cannot show: fields read that the client never writes.
TEST(VLPFileMessageBytes, ReadsTheFieldsItDoesNotWrite) {
    Bytes statistics = bytesOfHex("412c14040e0200");
    MessagePtr holder = VLPFileMessage::decodeMessage(statistics.data(), statistics.size(), nullptr);
    auto* decoded = dynamic_cast<VLPFileMessageSessionStatistics*>(holder.get());
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->jobId, 22);
    EXPECT_EQ(decoded->stats.bytes, 10);
    EXPECT_EQ(decoded->stats.files, 2);
    EXPECT_EQ(decoded->forks, 7);
    EXPECT_EQ(decoded->stats.folders, 1);
    EXPECT_EQ(decoded->stats.symlinks, 0);

    Bytes emptyBlock = bytesOfHex("420602026400");
    holder = VLPFileMessage::decodeMessage(emptyBlock.data(), emptyBlock.size(), nullptr);
    auto* item = dynamic_cast<VLPFileMessageSessionCreateItem*>(holder.get());
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->attributes, nullptr);
    EXPECT_EQ(item->attributes->count(), 0u);
}

}  // namespace
