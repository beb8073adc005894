// The records of Apple's file copy, laid out from their byte layouts and read back, and the
// records a hostile server could send refused before any field is used.
#include "RFBFixtureServer.h"

#include "RFBAppleFileCopy.h"
#include "core/KMutableData.h"
#include "entries/RFBProtocol.h"

#include <gtest/gtest.h>

using namespace rfbfixture;

namespace {

// Copies the bytes out, so the string stays valid when a test points d at a fresh KMutableData for
// its next record.
std::string built(KMutableData* d) { return bytes(d->bytes(), size_t(d->length())); }
// Borrows the string's own storage: the string must outlive the pointer and must not be resized
// while a parser reads through it.
const uint8_t* at(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

TEST(RFBAppleFileCopy, RecordsTheClientSendsHaveTheirLayout) {
    KSmartPtr<KMutableData> d = KMutableData::mutableData();
    const std::string path = "/Users/me/a b \xc3\xa9.txt";
    ASSERT_EQ(RFBAppleFileCopy::appendPathRecord(d.get(), 1, path), KResultOK);
    // The length word counts UTF-8 bytes and leaves out the closing zero. This path has 19
    // characters, but the accented letter takes two bytes, so the word is 20.
    EXPECT_EQ(hex(built(d.get())), hex(u32(1) + u32(0) + u16(20) + path + u8(0)));
    // A 16-bit length ends at 65535. One byte more would wrap to 0, so the builder has to refuse
    // the path.
    EXPECT_EQ(RFBAppleFileCopy::appendPathRecord(d.get(), 0, std::string(65536, 'x')), KResultFail);

    d = KMutableData::mutableData();
    // 4097 bytes need two blocks of 4096, hence the padded size of 8192. The file count is written
    // twice and the folder count once. The record is 4 + 4 + 5 * 8 + 4 = 52 bytes long, which is
    // why 51 bytes are refused further down.
    ASSERT_EQ(RFBAppleFileCopy::appendTotals(d.get(), 4097, 2, 1), KResultOK);
    EXPECT_EQ(hex(built(d.get())), hex(u32(1) + u32(0) + be64String(4097) + be64String(8192) + be64String(2) +
                                       be64String(2) + be64String(1) + u32(0)));
    // A server's record is read whole, its allocation size (only logged) included.
    const std::string serverTotals =
        u32(1) + u32(0) + be64String(10) + be64String(4096) + be64String(3) + be64String(3) + be64String(2) + u32(77);
    RFBAppleFileTotals totals;
    ASSERT_EQ(RFBAppleFileCopy::parseTotals(reinterpret_cast<const uint8_t*>(serverTotals.data()), serverTotals.size(),
                                            &totals),
              KResultOK);
    // Apart from the repeated file count, the values in the record differ from one another, so a
    // field read from a wrong offset shows up here.
    EXPECT_EQ(totals.fileSize, 10u);
    EXPECT_EQ(totals.paddedFileSize, 4096u);
    EXPECT_EQ(totals.fileCount, 3u);
    EXPECT_EQ(totals.folderCount, 2u);
    EXPECT_EQ(totals.allocSize, 77u);

    // A file of 1970-01-01 and a symbolic link with a one-byte target.
    RFBAppleFileItem file;
    file.size = 5;
    file.contentModification = RFBAppleFileDate::fromUnixSeconds(0);
    file.level = 1;
    file.permissions = 0644;
    file.name = "b";
    d = KMutableData::mutableData();
    ASSERT_EQ(RFBAppleFileCopy::appendItem(d.get(), file), KResultOK);
    const std::string record = built(d.get());
    // A head of 104 bytes, one byte of name and the closing zero.
    ASSERT_EQ(record.size(), 106u);
    // The date counts seconds from 1904, not 1970. The two epochs lie 24107 days apart, and 24107
    // * 86400 = 2082844800, so Unix time 0 becomes that number, set between two zero words.
    EXPECT_EQ(hex(record.substr(58, 8)), hex(u16(0) + u32(2082844800u) + u16(0)));
    EXPECT_EQ(hex(record.substr(82, 8)), hex(zeros(8)));
    // From offset 90: level (4 bytes), permissions (2), four zero bytes, the name length at 100, a
    // second length word at 102, and the name at 104 with its zero. The refused records below are
    // made by changing bytes at these offsets.
    EXPECT_EQ(hex(record.substr(90, 16)), hex(u32(1) + u16(0644) + u32(0) + u16(1) + u16(0) + "b" + u8(0)));
    RFBAppleFileItem link;
    link.type = RFBAppleFileItemSymbolicLink;
    link.name = "l";
    link.linkTarget = "t";
    d = KMutableData::mutableData();
    ASSERT_EQ(RFBAppleFileCopy::appendItem(d.get(), link), KResultOK);
    const std::string linkRecord = built(d.get());
    EXPECT_EQ(hex(linkRecord.substr(2, 16)), "736c6e6b72686170"
                                             "8000000000000000");
    // The word at 102 is 0 although one byte of target follows, so it can't be read as a plain
    // byte count. The target comes after the name's zero and has no terminator of its own.
    EXPECT_EQ(hex(linkRecord.substr(100)), hex(u16(1) + u16(0) + "l" + u8(0) + "t"));
    // A link needs a target: with an empty one the builder fails instead of writing a record.
    link.linkTarget.clear();
    EXPECT_EQ(RFBAppleFileCopy::appendItem(d.get(), link), KResultFail);

    d = KMutableData::mutableData();
    ASSERT_EQ(RFBAppleFileCopy::appendDataBlock(d.get(), "xyz", 3), KResultOK);
    EXPECT_EQ(built(d.get()), u32(3) + "xyz");
}

TEST(RFBAppleFileCopy, RecordsReadBackWhole) {
    RFBAppleFileItem item;
    item.type = RFBAppleFileItemSymbolicLink;
    item.name = "n\xc3\xa4me with spaces";
    item.linkTarget = "../target";
    item.creation = RFBAppleFileDate::fromUnixSeconds(1700000000.75);
    item.level = 3;
    KSmartPtr<KMutableData> d = KMutableData::mutableData();
    ASSERT_EQ(RFBAppleFileCopy::appendItem(d.get(), item), KResultOK);
    const std::string record = built(d.get());
    RFBAppleFileItem back;
    ASSERT_EQ(RFBAppleFileCopy::parseItem(at(record), record.size(), &back), KResultOK);
    EXPECT_EQ(back.name, item.name);
    EXPECT_EQ(back.linkTarget, item.linkTarget);
    EXPECT_EQ(back.level, 3u);
    EXPECT_TRUE(back.creation.present);
    // The quarter fractions don't survive the trip: 1700000000.75 comes back as whole seconds, so
    // the exact comparison of doubles holds.
    EXPECT_EQ(back.creation.unixSeconds(), 1700000000.0);
    EXPECT_FALSE(back.backup.present);

    const std::string block = u32(3) + "abc";
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(RFBAppleFileCopy::parseDataBlock(at(block), block.size(), &data, &size), KResultOK);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), "abc");
    const std::string status = u16(0) + u16(4) + "a(1)";
    // Starts at 9, so the 0 checked below can only have been stored by the parser.
    uint16_t code = 9;
    std::string name;
    ASSERT_EQ(RFBAppleFileCopy::parseEndStatus(at(status), status.size(), &code, &name), KResultOK);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(name, "a(1)");
    // The progress travels as the bits of an IEEE double, high byte first. An exponent field of
    // 0x3FE is 1022, less the bias of 1023 gives -1, and 2 to the power of -1 is 0.5.
    const std::string progress = be64String(0x3FE0000000000000ull);
    double p = 0;
    ASSERT_EQ(RFBAppleFileCopy::parseProgress(at(progress), progress.size(), &p), KResultOK);
    EXPECT_EQ(p, 0.5);
    // The block declares 2 compressed bytes but 7 follow its ten-byte head. That is accepted, with
    // matches set to false; only a block shorter than it declares is refused. The bytes aren't
    // inflated here, so "zz" will do.
    const std::string compressed = u16(1) + u32(10) + u32(2) + "zz" + "extra";
    bool matches = true;
    uint32_t uncompressed = 0, z = 0;
    ASSERT_EQ(RFBAppleFileCopy::parseCompressedBlock(at(compressed), compressed.size(), nullptr, &uncompressed, &data,
                                                     &z, &matches),
              KResultOK);
    EXPECT_EQ(uncompressed, 10u);
    EXPECT_EQ(z, 2u);
    EXPECT_FALSE(matches);
}

TEST(RFBAppleFileCopy, HostileRecordsAreRefusedWhole) {
    RFBAppleFileItem item;
    item.name = "file";
    KSmartPtr<KMutableData> d = KMutableData::mutableData();
    RFBAppleFileCopy::appendItem(d.get(), item);
    const std::string good = built(d.get());
    std::string longName = good;
    // The high byte of the big-endian name length: 4 becomes 0xFF04 = 65284, in a record of 109
    // bytes.
    longName[100] = char(0xFF);  // a name running past the payload
    std::string noTerminator = good;
    // The name starts at 104 and has four bytes, so this overwrites its closing zero.
    noTerminator[104 + 4] = 'x';
    std::string linkPastEnd = good;
    // Byte 0 is the type. As a link the record must also satisfy the word at 102, which now reads
    // 0x1000 and reaches far past the end.
    linkPastEnd[0] = RFBAppleFileItemSymbolicLink;
    linkPastEnd[102] = 0x10;
    std::string badType = good;
    badType[0] = 4;
    // Sizes sit close to the limits where they can: 51 of 52 bytes of totals, 7 of 8 bytes of
    // progress. The 4 GiB chunk catches a check done in 32 bits, where 4 + 0xFFFFFFFF wraps to 3
    // and would seem to fit.
    struct Case {
        const char* name;
        std::string record;
        int kind;  // 0 item, 1 data block, 2 compressed, 3 end status, 4 path, 5 totals, 6 progress
    } cases[] = {
        {"item cut inside its head", good.substr(0, 60), 0},
        {"item name past the payload", longName, 0},
        {"item name without terminator", noTerminator, 0},
        {"link target past the payload", linkPastEnd, 0},
        {"unknown item type", badType, 0},
        {"empty item", "", 0},
        {"chunk larger than the payload", u32(10) + "abc", 1},
        {"chunk size of 4 GiB", u32(0xFFFFFFFF), 1},
        {"data block without its head", "ab", 1},
        {"compressed size past the payload", u16(0) + u32(1) + u32(100) + "z", 2},
        {"end status name past the payload", u16(0) + u16(9) + "abc", 3},
        {"path without terminator", u32(1) + u32(0) + u16(3) + "abc", 4},
        {"path past the payload", u32(1) + u32(0) + u16(300) + "abc" + u8(0), 4},
        {"short totals", zeros(51), 5},
        {"short progress", zeros(7), 6},
    };
    for (const Case& c : cases) {
        KResult r = KResultOK;
        const uint8_t* p = at(c.record);
        const uint64_t n = c.record.size();
        switch (c.kind) {
        case 0: {
            RFBAppleFileItem out;
            // A refused record must leave the caller's item as it was, so a half-read name can't
            // be picked up by mistake.
            out.name = "untouched";
            r = RFBAppleFileCopy::parseItem(p, n, &out);
            EXPECT_EQ(out.name, "untouched") << c.name;
            break;
        }
        case 1:
            // No outputs are passed from here on: the result code alone is checked, and a parser
            // must reach its refusal without needing somewhere to store fields.
            r = RFBAppleFileCopy::parseDataBlock(p, n, nullptr, nullptr);
            break;
        case 2:
            r = RFBAppleFileCopy::parseCompressedBlock(p, n, nullptr, nullptr, nullptr, nullptr, nullptr);
            break;
        case 3:
            r = RFBAppleFileCopy::parseEndStatus(p, n, nullptr, nullptr);
            break;
        case 4:
            r = RFBAppleFileCopy::parsePathRecord(p, n, nullptr, nullptr, nullptr);
            break;
        case 5:
            r = RFBAppleFileCopy::parseTotals(p, n, nullptr);
            break;
        default:
            r = RFBAppleFileCopy::parseProgress(p, n, nullptr);
            break;
        }
        // Bad input from a server has its own code, apart from the KResultFail the builders return
        // for bad arguments.
        EXPECT_EQ(r, KResultRFBInvalidServerData) << c.name;
    }
}

}  // namespace
