/*
 * Lays out and reads back the binary records of the file copy at fixed big-endian offsets. The
 * append functions check their input, build the record in a local KByteWriter and hand it to one
 * helper that adds it to the caller's data. The parse functions check the lengths a payload claims
 * against its real length, then fill the outputs the caller asked for. The two sides mirror each
 * other, so a change to a field's place or width has to be made in both, together with the head
 * sizes in the header.
 */
#include "RFBAppleFileCopy.h"

#include "streams/KByteReader.h"
#include "streams/KByteWriter.h"

#include "entries/RFBProtocol.h"

#include "core/KMutableData.h"

#include <cmath>
#include <cstring>

namespace {

// A date as the format writes it: 16 high and 32 low bits of seconds since 1904, then a 16-bit
// fraction that is always 0; all zeros for no date.
void writeDate(KByteWriter& w, const RFBAppleFileDate& d) {
    if (!d.present) {
        w.zeros(8);
        return;
    }
    // A date made by fromUnixSeconds fits these 48 bits. The Unix epoch, 2082844800 or 0x7C25B080,
    // is written as 0x0000, 0x7C25B080 and a zero fraction.
    w.u16be(uint16_t(d.seconds1904 >> 32));
    w.u32be(uint32_t(d.seconds1904));
    w.u16be(0);
}

RFBAppleFileDate readDate(const KByteReader& in, uint64_t at) {
    RFBAppleFileDate d;
    d.seconds1904 = in.ubeAt(at, 6);
    // Zero seconds with a non-zero fraction still count as a date; the fraction itself is then
    // dropped.
    d.present = d.seconds1904 || in.u16beAt(at + 6);
    return d;
}

KResult append(KMutableData* out, const KByteWriter& w) {
    if (!out)
        return KResultInvalidArguments;
    if (!w.ok())
        return KResultFail;
    // The record is copied over in one piece after both checks, so a failure leaves the caller's
    // data as it was.
    out->appendBytes(w.data(), w.size());
    return KResultOK;
}

const uint8_t kLinkFinderInfo[16] = {0x73, 0x6C, 0x6E, 0x6B, 0x72, 0x68, 0x61, 0x70, 0x80, 0, 0, 0, 0, 0, 0, 0};

}  // namespace

RFBAppleFileDate RFBAppleFileDate::fromUnixSeconds(double seconds) {
    RFBAppleFileDate d;
    // floor rounds towards the past, so half a second before 1970 gives 2082844799. A result at or
    // before the start of 1904, or one that needs more than 48 bits, yields an absent date, which
    // writeDate turns into eight zero bytes.
    const double since1904 = std::floor(seconds + double(secondsFrom1904To1970));
    if (since1904 <= 0 || since1904 >= double(1ull << 48))
        return d;
    d.present = true;
    d.seconds1904 = uint64_t(since1904);
    return d;
}

const uint8_t* RFBAppleFileCopy::symbolicLinkFinderInfo() { return kLinkFinderInfo; }

KResult RFBAppleFileCopy::appendPathRecord(KMutableData* out, uint32_t hz0, const std::string& path) {
    // The length field has 16 bits; the size of a longer path would be cut to its low 16 bits and
    // no longer match the bytes that follow.
    if (path.size() > 65535)
        return KResultFail;
    KByteWriter w;
    w.u32be(hz0);
    w.u32be(0);
    w.u16be(uint16_t(path.size()));
    w.bytes(path.data(), path.size());
    w.u8(0);
    return append(out, w);
}

KResult RFBAppleFileCopy::appendTotals(KMutableData* out, uint64_t fileSize, uint64_t fileCount, uint64_t folderCount) {
    KByteWriter w;
    w.u32be(1);
    w.u32be(0);
    w.u64be(fileSize);
    // Rounds up to a multiple of 4096: 5000 gives 9095 / 4096 = 2 blocks, so 8192, while 4096
    // stays 4096 and 0 stays 0.
    w.u64be((fileSize + 4095) / 4096 * 4096);
    w.u64be(fileCount);
    w.u64be(fileCount);
    w.u64be(folderCount);
    w.u32be(0);
    return append(out, w);
}

KResult RFBAppleFileCopy::appendItem(KMutableData* out, const RFBAppleFileItem& item) {
    const bool link = item.type == RFBAppleFileItemSymbolicLink;
    // The limit for a link target is one higher than for a name because its length is stored minus
    // one: 65536 bytes are written as 65535. An empty target has no such form, so it is refused.
    if (item.name.size() >= 65536 || (link && (item.linkTarget.empty() || item.linkTarget.size() > 65536)))
        return KResultFail;
    KByteWriter w;
    w.u8(item.type);
    w.u8(0);
    w.bytes(link ? kLinkFinderInfo : item.finderInfo, 16);
    static const uint8_t zeros[16] = {};
    w.bytes(link ? zeros : item.extendedFinderInfo, 16);
    w.u64be(0);
    w.u64be(item.type == RFBAppleFileItemFolder ? 0 : item.size);
    writeDate(w, item.creation);
    writeDate(w, item.contentModification);
    writeDate(w, item.attributeModification);
    writeDate(w, item.attributeModification);
    writeDate(w, RFBAppleFileDate());
    w.u32be(item.level);
    w.u16be(item.permissions);
    w.u32be(item.textEncodingHint);
    w.u16be(uint16_t(item.name.size()));
    w.u16be(link ? uint16_t(item.linkTarget.size() - 1) : 0);
    w.bytes(item.name.data(), item.name.size());
    w.u8(0);
    if (link)
        w.bytes(item.linkTarget.data(), item.linkTarget.size());
    return append(out, w);
}

KResult RFBAppleFileCopy::appendDataBlock(KMutableData* out, const void* bytes, uint32_t length) {
    if (!bytes && length)
        return KResultInvalidArguments;
    KByteWriter w;
    w.u32be(length);
    w.bytes(bytes, length);
    return append(out, w);
}

KResult RFBAppleFileCopy::parsePathRecord(const uint8_t* payload, uint64_t length, uint32_t* hz0, uint32_t* hz1,
                                          std::string* path) {
    const KByteReader in(payload, length);
    const uint64_t pathLength = in.u16beAt(8);
    // The sum is done in 64 bits with a path length of at most 65535, so it cannot wrap. A 5-byte
    // path needs at least 10 + 5 + 1 = 16 bytes; with that proved first, the read of the
    // terminator stays inside the payload.
    if (!in.ok() || length < pathRecordHead + pathLength + 1 || payload[pathRecordHead + pathLength] != 0)
        return KResultRFBInvalidServerData;
    if (hz0)
        *hz0 = in.u32beAt(0);
    if (hz1)
        *hz1 = in.u32beAt(4);
    if (path)
        path->assign(reinterpret_cast<const char*>(payload) + pathRecordHead, size_t(pathLength));
    return KResultOK;
}

KResult RFBAppleFileCopy::parseTotals(const uint8_t* payload, uint64_t length, RFBAppleFileTotals* totals) {
    if (!payload || length < totalsRecordLength)
        return KResultRFBInvalidServerData;
    const KByteReader in(payload, length);
    if (totals) {
        totals->fileSize = in.u64beAt(8);
        totals->paddedFileSize = in.u64beAt(16);
        totals->fileCount = in.u64beAt(24);
        totals->forkCount = in.u64beAt(32);
        totals->folderCount = in.u64beAt(40);
        totals->allocSize = in.u32beAt(48);
    }
    return KResultOK;
}

KResult RFBAppleFileCopy::parseItem(const uint8_t* payload, uint64_t length, RFBAppleFileItem* item) {
    if (!payload || length < itemRecordHead + 1)
        return KResultRFBInvalidServerData;
    const KByteReader in(payload, length);
    const uint8_t type = in.u8At(0);
    const uint64_t nameLength = in.u16beAt(100);
    const uint64_t linkField = in.u16beAt(102);
    // Undoes the minus one of appendItem, so a link field of 0 means a target of one byte. For
    // files and folders the field is ignored.
    const uint64_t linkLength = type == RFBAppleFileItemSymbolicLink ? linkField + 1 : 0;
    if (type < RFBAppleFileItemFile || type > RFBAppleFileItemSymbolicLink)
        return KResultRFBInvalidServerData;
    if (length < itemRecordHead + nameLength + 1 + linkLength || payload[itemRecordHead + nameLength] != 0)
        return KResultRFBInvalidServerData;
    if (!item)
        return KResultOK;
    item->type = type;
    std::memcpy(item->finderInfo, payload + 2, 16);
    std::memcpy(item->extendedFinderInfo, payload + 18, 16);
    item->size = in.u64beAt(42);
    item->creation = readDate(in, 50);
    item->contentModification = readDate(in, 58);
    item->attributeModification = readDate(in, 66);
    item->access = readDate(in, 74);
    item->backup = readDate(in, 82);
    item->level = in.u32beAt(90);
    item->permissions = in.u16beAt(94);
    item->textEncodingHint = in.u32beAt(96);
    item->name.assign(reinterpret_cast<const char*>(payload) + itemRecordHead, size_t(nameLength));
    item->linkTarget.assign(reinterpret_cast<const char*>(payload) + itemRecordHead + nameLength + 1,
                            size_t(linkLength));
    return KResultOK;
}

KResult RFBAppleFileCopy::parseDataBlock(const uint8_t* payload, uint64_t length, const uint8_t** data,
                                         uint32_t* size) {
    const KByteReader in(payload, length);
    const uint32_t chunk = in.u32beAt(0);
    // The ok() test has to come first: for a payload shorter than the head, length - dataBlockHead
    // would wrap to a huge number and let any chunk size pass.
    if (!in.ok() || uint64_t(chunk) > length - dataBlockHead)
        return KResultRFBInvalidServerData;
    if (data)
        *data = payload + dataBlockHead;
    if (size)
        *size = chunk;
    return KResultOK;
}

KResult RFBAppleFileCopy::parseCompressedBlock(const uint8_t* payload, uint64_t length, uint16_t* type,
                                               uint32_t* uncompressedSize, const uint8_t** data,
                                               uint32_t* compressedSize, bool* sizeMatches) {
    if (!payload || length < compressedBlockHead)
        return KResultRFBInvalidServerData;
    const KByteReader in(payload, length);
    const uint32_t z = in.u32beAt(6);
    if (uint64_t(z) > length - compressedBlockHead)
        return KResultRFBInvalidServerData;
    if (type)
        *type = in.u16beAt(0);
    if (uncompressedSize)
        *uncompressedSize = in.u32beAt(2);
    if (data)
        *data = payload + compressedBlockHead;
    if (compressedSize)
        *compressedSize = z;
    // Extra bytes after the compressed data are no error here; the caller learns of them through
    // this flag. With z = 20, a payload of 30 bytes matches and one of 31 does not.
    if (sizeMatches)
        *sizeMatches = uint64_t(z) + compressedBlockHead == length;
    return KResultOK;
}

KResult RFBAppleFileCopy::parseEndStatus(const uint8_t* payload, uint64_t length, uint16_t* errorCode,
                                         std::string* newName) {
    const KByteReader in(payload, length);
    const uint64_t nameLength = in.u16beAt(2);
    if (!in.ok() || length < endStatusHead + nameLength)
        return KResultRFBInvalidServerData;
    if (errorCode)
        *errorCode = in.u16beAt(0);
    if (newName)
        newName->assign(reinterpret_cast<const char*>(payload) + endStatusHead, size_t(nameLength));
    return KResultOK;
}

KResult RFBAppleFileCopy::parseProgress(const uint8_t* payload, uint64_t length, double* progress) {
    if (!payload || length < progressRecordLength)
        return KResultRFBInvalidServerData;
    const uint64_t bits = KByteReader(payload, length).u64beAt(0);
    // memcpy takes the eight bytes over as the bit pattern of a double; assigning the integer
    // would convert its value instead.
    if (progress)
        std::memcpy(progress, &bits, sizeof *progress);
    return KResultOK;
}
