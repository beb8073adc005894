#include "files/VLPFileMessage.h"

#include "core/KNumber.h"
#include "core/KStringEncoding.h"
#include "system/KFileManager.h"

#include <cmath>

#define VLP_TRY(expression)                                                                                            \
    do {                                                                                                               \
        KResult vlpTryResult = (expression);                                                                           \
        if (vlpTryResult < 0)                                                                                          \
            return vlpTryResult;                                                                                       \
    } while (0)

namespace {

KResult readBytes(VLPReader& reader, uint64_t count, const uint8_t** data) {
    if (count > reader.remaining())
        return KResultInsufficientData;
    *data = reader.current();
    return reader.skip(count);
}

// A length-prefixed record read by its own reader; the caller's reader moves past it whatever
// the record's reader leaves unread.
KResult readRecord(VLPReader& reader, VLPReader* record) {
    uint32_t length = 0;
    VLP_TRY(VLPFileCodec::readU32(reader, &length));
    const uint8_t* bytes = nullptr;
    VLP_TRY(readBytes(reader, length, &bytes));
    *record = VLPReader(bytes, length);
    return KResultOK;
}

KResult readFlag(VLPReader& reader, bool* value) {
    uint8_t byte = 0;
    VLP_TRY(reader.readU8(&byte));
    *value = byte != 0;
    return KResultOK;
}

void writeStats(VLPWriter& writer, const VLPFTStats& stats, int64_t forks) {
    writer.varint(stats.bytes);
    writer.varint(stats.files);
    writer.varint(forks);
    writer.varint(stats.folders);
    writer.varint(stats.symlinks);
}

KResult readStats(VLPReader& reader, VLPFTStats* stats, int64_t* forks) {
    VLP_TRY(VLPFileCodec::readCount(reader, &stats->bytes));
    VLP_TRY(VLPFileCodec::readCount(reader, &stats->files));
    VLP_TRY(VLPFileCodec::readCount(reader, forks));
    VLP_TRY(VLPFileCodec::readCount(reader, &stats->folders));
    return VLPFileCodec::readCount(reader, &stats->symlinks);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

KResult VLPFileCodec::readCount(VLPReader& reader, int64_t* value) {
    VLP_TRY(reader.readVarint(value));
    return *value < 0 ? KResultOverflow : KResultOK;
}

KResult VLPFileCodec::readU32(VLPReader& reader, uint32_t* value) {
    int64_t wide = 0;
    VLP_TRY(reader.readVarint(&wide));
    if (wide < 0 || wide > 0xFFFFFFFFLL)
        return KResultOverflow;
    *value = static_cast<uint32_t>(wide);
    return KResultOK;
}

KResult VLPFileCodec::readString(VLPReader& reader, KSmartPtr<KString>& value) {
    const uint8_t* bytes = nullptr;
    uint64_t count = 0;
    VLP_TRY(reader.readCounted(&bytes, &count));
    value = count ? KString::stringWithBytes(bytes, count, KStringEncodingUTF8) : nullptr;
    return KResultOK;
}

void VLPFileCodec::writeString(VLPWriter& writer, KString* value) {
    const char* utf8 = value ? value->UTF8String() : nullptr;
    if (!utf8) {
        writer.varint(0);
        return;
    }
    writer.counted(utf8, std::char_traits<char>::length(utf8));
}

KResult VLPFileCodec::readDate(VLPReader& reader, KSmartPtr<KDate>& value) {
    int64_t milliseconds = 0;
    VLP_TRY(reader.readVarint(&milliseconds));
    value = KDate::dateWithTimeIntervalSinceReferenceDate(static_cast<double>(milliseconds) * 1000.0 / 1000000.0);
    return KResultOK;
}

void VLPFileCodec::writeDate(VLPWriter& writer, KDate* value) {
    if (!value) {
        writer.varint(0);
        return;
    }
    double seconds = value->timeIntervalSince1970() - KDate::referenceDateOffset();
    double micro = seconds * 1000000.0;
    // Out-of-range dates are clamped rather than left to an undefined conversion.
    int64_t microseconds = !std::isfinite(micro) ? 0
                           : micro >= 9.2e18     ? INT64_MAX
                           : micro <= -9.2e18    ? INT64_MIN
                                                 : static_cast<int64_t>(micro);
    writer.varint(microseconds / 1000);
}

KResult VLPFileCodec::readDate1970(VLPReader& reader, KSmartPtr<KDate>& value) {
    uint32_t seconds = 0;
    VLP_TRY(reader.readU32(&seconds));
    value = seconds ? KDate::dateWithTimeIntervalSince1970(static_cast<double>(seconds)) : nullptr;
    return KResultOK;
}

namespace {
const char* const kAttributeDateKeys[] = {
    kKFileManagerFileCreationDate,
    kKFileManagerFileModificationDate,
    kKFileManagerAttributeModificationDate,
    kKFileManagerAccessDate,
    kVLPFileBackupDateKey,
};
}

KResult VLPFileCodec::readAttributes(VLPReader& reader, KSmartPtr<KMutableDictionary>& attributes) {
    VLPReader block(nullptr, 0);
    VLP_TRY(readRecord(reader, &block));
    attributes = kNew<KMutableDictionary>();
    if (block.atEnd())
        return KResultOK;
    uint32_t flags = 0;
    VLP_TRY(readU32(block, &flags));
    for (size_t bit = 0; bit < 5; ++bit) {
        if (!(flags & (1u << bit)))
            continue;
        KSmartPtr<KDate> date;
        VLP_TRY(readDate(block, date));
        attributes->setObjectForKey(date, KSTR(kAttributeDateKeys[bit]));
    }
    if (flags & (1u << 5)) {
        uint32_t permissions = 0;
        VLP_TRY(readU32(block, &permissions));
        attributes->setObjectForKey(KNumber::numberWithUnsignedInt(permissions), KSTR(kKFilePosixPermissions));
    }
    return KResultOK;
}

void VLPFileCodec::writeAttributes(VLPWriter& writer, KDictionary* attributes) {
    VLPWriter block;
    uint32_t flags = 0;
    KSmartPtr<KDate> dates[5];
    uint32_t permissions = 0;
    if (attributes) {
        for (size_t bit = 0; bit < 5; ++bit) {
            dates[bit] = attributes->objectOfClassForKey<KDate>(KSTR(kAttributeDateKeys[bit]));
            if (dates[bit])
                flags |= 1u << bit;
        }
        KSmartPtr<KNumber> number = attributes->objectOfClassForKey<KNumber>(KSTR(kKFilePosixPermissions));
        permissions = number ? static_cast<uint32_t>(number->longLongValue()) : 0;
        if (permissions)
            flags |= 1u << 5;
    }
    block.varint(flags);
    for (size_t bit = 0; bit < 5; ++bit) {
        if (dates[bit])
            writeDate(block, dates[bit]);
    }
    if (permissions)
        block.varint(permissions);
    writer.counted(block.bytes.data(), block.bytes.size());
}

// ---------------------------------------------------------------------------------------------

std::vector<uint8_t> VLPFileMessage::frame() const {
    VLPWriter writer;
    writer.u8(type());
    writer.varint(jobId);
    encode(writer);
    return std::move(writer.bytes);
}

KResult VLPFileMessage::resultForWireStatus(int32_t status) {
    switch (status) {
    case 0:
        return KResultOK;
    case -2:
        return KResultEndOfStream;
    case -4:
        return KResultNoPermission;
    case -5:
        return KResultInvalidArguments;
    case -7:
        return KResultNotImplemented;
    case -8:
        return KResultFileExists;
    case -9:
        return KResultFileNoSuchFile;
    case -10:
        return KResultFileQuotaExceeded;
    case -11:
        return KResultFileNoSpace;
    default:
        return KResultFail;
    }
}

namespace {
template <class M>
std::unique_ptr<VLPFileMessage> make(int64_t job) {
    return std::unique_ptr<VLPFileMessage>(new M(job));
}
}  // namespace

std::unique_ptr<VLPFileMessage> VLPFileMessage::decodeMessage(const uint8_t* bytes, uint64_t length, KResult* result) {
    KResult ignored = 0;
    KResult& out = result ? *result : ignored;
    if (!bytes || length == 0) {
        out = KResultInsufficientData;
        return nullptr;
    }
    VLPReader reader(bytes, length);
    uint8_t type = 0;
    int64_t job = 0;
    reader.readU8(&type);
    out = reader.readVarint(&job);
    if (out < 0)
        return nullptr;
    std::unique_ptr<VLPFileMessage> message;
    switch (type) {
    case VLPFileMessageTypeClientHello:
        message = make<VLPFileMessageClientHello>(job);
        break;
    case VLPFileMessageTypeServerCaps:
        message = make<VLPFileMessageServerCaps>(job);
        break;
    case VLPFileMessageTypeStatus:
        message = make<VLPFileMessageStatus>(job);
        break;
    case VLPFileMessageTypeOpen:
        message = make<VLPFileMessageOpen>(job);
        break;
    case VLPFileMessageTypeOpenReply:
        message = make<VLPFileMessageOpenReply>(job);
        break;
    case VLPFileMessageTypeRead:
        message = make<VLPFileMessageRead>(job);
        break;
    case VLPFileMessageTypeReadReply:
        message = make<VLPFileMessageReadReply>(job);
        break;
    case VLPFileMessageTypeWrite:
        message = make<VLPFileMessageWrite>(job);
        break;
    case VLPFileMessageTypeWriteReply:
        message = make<VLPFileMessageWriteReply>(job);
        break;
    case VLPFileMessageTypeClose:
        message = make<VLPFileMessageClose>(job);
        break;
    case VLPFileMessageTypeGetIcon:
        message = make<VLPFileMessageGetIcon>(job);
        break;
    case VLPFileMessageTypeGetIconReply:
        message = make<VLPFileMessageGetIconReply>(job);
        break;
    case VLPFileMessageTypeOpenDir:
        message = make<VLPFileMessageOpenDir>(job);
        break;
    case VLPFileMessageTypeOpenDirReply:
        message = make<VLPFileMessageOpenDirReply>(job);
        break;
    case VLPFileMessageTypeReadDir:
        message = make<VLPFileMessageReadDir>(job);
        break;
    case VLPFileMessageTypeReadDirReply:
        message = make<VLPFileMessageReadDirReply>(job);
        break;
    case VLPFileMessageTypeCloseDir:
        message = make<VLPFileMessageCloseDir>(job);
        break;
    case VLPFileMessageTypeCreateDir:
        message = make<VLPFileMessageCreateDir>(job);
        break;
    case VLPFileMessageTypeDelete:
        message = make<VLPFileMessageDelete>(job);
        break;
    case VLPFileMessageTypeMove:
        message = make<VLPFileMessageMove>(job);
        break;
    case VLPFileMessageTypePathStats:
        message = make<VLPFileMessagePathStats>(job);
        break;
    case VLPFileMessageTypePathStatsReply:
        message = make<VLPFileMessagePathStatsReply>(job);
        break;
    case VLPFileMessageTypeShares:
        message = make<VLPFileMessageShares>(job);
        break;
    case VLPFileMessageTypeSharesReply:
        message = make<VLPFileMessageSharesReply>(job);
        break;
    case VLPFileMessageTypeSendSessionStart:
        message = make<VLPFileMessageSendSessionStart>(job);
        break;
    case VLPFileMessageTypeReceiveSessionStart:
        message = make<VLPFileMessageReceiveSessionStart>(job);
        break;
    case VLPFileMessageTypeSessionFinish:
        message = make<VLPFileMessageSessionFinish>(job);
        break;
    case VLPFileMessageTypeSessionCancel:
        message = make<VLPFileMessageSessionCancel>(job);
        break;
    case VLPFileMessageTypeSessionStatistics:
        message = make<VLPFileMessageSessionStatistics>(job);
        break;
    case VLPFileMessageTypeSessionCreateItem:
        message = make<VLPFileMessageSessionCreateItem>(job);
        break;
    case VLPFileMessageTypeSessionFileData:
        message = make<VLPFileMessageSessionFileData>(job);
        break;
    case VLPFileMessageTypeSessionLevelUp:
        message = make<VLPFileMessageSessionLevelUp>(job);
        break;
    default:
        out = KResultFail;
        return nullptr;
    }
    out = message->decode(reader);
    if (out < 0)
        return nullptr;
    return message;
}

// ---------------------------------------------------------------------------------------------

KResult VLPFileMessageClientHello::decode(VLPReader& reader) { return reader.readI32(&version); }
KResult VLPFileMessageClientHello::encode(VLPWriter& writer) const {
    writer.i32(version);
    return KResultOK;
}

KResult VLPFileMessageServerCaps::decode(VLPReader& reader) {
    VLP_TRY(reader.readI32(&version));
    int64_t count = 0;
    VLP_TRY(reader.readVarint(&count));
    capabilities.clear();
    for (int64_t i = 0; i < count; ++i) {
        int64_t capability = 0;
        VLP_TRY(reader.readVarint(&capability));
        capabilities.push_back(static_cast<uint8_t>(capability & 0xFF));
    }
    if (!reader.atEnd())
        VLP_TRY(reader.readVarint(&capabilityValue));
    return KResultOK;
}
KResult VLPFileMessageServerCaps::encode(VLPWriter& writer) const {
    writer.i32(version);
    writer.varint(static_cast<int64_t>(capabilities.size()));
    for (uint8_t capability : capabilities)
        writer.varint(capability);
    writer.varint(capabilityValue);
    return KResultOK;
}

KResult VLPFileMessageStatus::decode(VLPReader& reader) {
    int64_t wide = 0;
    VLP_TRY(reader.readVarint(&wide));
    status = static_cast<int32_t>(wide);
    int64_t flags = 0;
    VLP_TRY(reader.readVarint(&flags));
    if (flags & 1)
        VLP_TRY(VLPFileCodec::readString(reader, note));
    if (flags & 2)
        VLP_TRY(VLPFileCodec::readString(reader, errorText));
    return KResultOK;
}
KResult VLPFileMessageStatus::encode(VLPWriter& writer) const {
    writer.varint(status);
    writer.varint((note ? 1 : 0) | (errorText ? 2 : 0));
    if (note)
        VLPFileCodec::writeString(writer, note);
    if (errorText)
        VLPFileCodec::writeString(writer, errorText);
    return KResultOK;
}

KResult VLPFileMessageOpen::decode(VLPReader& reader) {
    VLP_TRY(reader.readU8(&disposition));
    VLP_TRY(reader.readU8(&access));
    return VLPFileCodec::readString(reader, path);
}
KResult VLPFileMessageOpen::encode(VLPWriter& writer) const {
    writer.u8(disposition);
    writer.u8(access);
    VLPFileCodec::writeString(writer, path);
    return KResultOK;
}

KResult VLPFileMessageOpenReply::decode(VLPReader& reader) {
    VLP_TRY(reader.readI32(&status));
    VLP_TRY(reader.readI32(&handle));
    return VLPFileCodec::readCount(reader, &fileSize);
}
KResult VLPFileMessageOpenReply::encode(VLPWriter& writer) const {
    writer.i32(status);
    writer.i32(handle);
    writer.varint(fileSize);
    return KResultOK;
}

KResult VLPFileMessageRead::decode(VLPReader& reader) {
    VLP_TRY(reader.readI32(&handle));
    VLP_TRY(VLPFileCodec::readCount(reader, &offset));
    return VLPFileCodec::readCount(reader, &length);
}
KResult VLPFileMessageRead::encode(VLPWriter& writer) const {
    writer.i32(handle);
    writer.varint(offset);
    writer.varint(length);
    return KResultOK;
}

KResult VLPFileMessageReadReply::decode(VLPReader& reader) {
    VLP_TRY(reader.readI32(&status));
    int64_t count = 0;
    VLP_TRY(VLPFileCodec::readCount(reader, &count));
    dataLength = static_cast<uint64_t>(count);
    return readBytes(reader, dataLength, &data);
}
KResult VLPFileMessageReadReply::encode(VLPWriter& writer) const {
    writer.i32(status);
    writer.varint(static_cast<int64_t>(dataLength));
    writer.raw(data, dataLength);
    return KResultOK;
}

KResult VLPFileMessageWrite::decode(VLPReader& reader) {
    VLP_TRY(reader.readI32(&handle));
    VLP_TRY(VLPFileCodec::readCount(reader, &offset));
    int64_t count = 0;
    VLP_TRY(VLPFileCodec::readCount(reader, &count));
    dataLength = static_cast<uint64_t>(count);
    return readBytes(reader, dataLength, &data);
}
KResult VLPFileMessageWrite::encode(VLPWriter& writer) const {
    writer.i32(handle);
    writer.varint(offset);
    writer.varint(static_cast<int64_t>(dataLength));
    writer.raw(data, dataLength);
    return KResultOK;
}

KResult VLPFileMessageWriteReply::decode(VLPReader& reader) {
    VLP_TRY(reader.readI32(&status));
    return VLPFileCodec::readCount(reader, &bytesWritten);
}
KResult VLPFileMessageWriteReply::encode(VLPWriter& writer) const {
    writer.i32(status);
    writer.varint(bytesWritten);
    return KResultOK;
}

KResult VLPFileMessageClose::decode(VLPReader& reader) { return reader.readI32(&handle); }
KResult VLPFileMessageClose::encode(VLPWriter& writer) const {
    writer.i32(handle);
    return KResultOK;
}

KResult VLPFileMessageGetIcon::decode(VLPReader& reader) { return VLPFileCodec::readString(reader, path); }
KResult VLPFileMessageGetIcon::encode(VLPWriter& writer) const {
    VLPFileCodec::writeString(writer, path);
    return KResultOK;
}

KResult VLPFileMessageGetIconReply::decode(VLPReader& reader) {
    uint32_t flags = 0;
    VLP_TRY(VLPFileCodec::readU32(reader, &flags));
    iconId = -1;
    if (flags & 1)
        VLP_TRY(VLPFileCodec::readCount(reader, &iconId));
    if (flags & 2) {
        int64_t count = 0;
        VLP_TRY(VLPFileCodec::readCount(reader, &count));
        const uint8_t* bytes = nullptr;
        VLP_TRY(readBytes(reader, static_cast<uint64_t>(count), &bytes));
        image = KData::dataWithBytes(bytes, static_cast<uint64_t>(count));
    }
    return KResultOK;
}
KResult VLPFileMessageGetIconReply::encode(VLPWriter& writer) const {
    writer.varint((iconId >= 0 ? 1 : 0) | (image ? 2 : 0));
    if (iconId >= 0)
        writer.varint(iconId);
    if (image)
        writer.counted(image->bytes(), image->length());
    return KResultOK;
}

KResult VLPFileMessageOpenDir::decode(VLPReader& reader) { return VLPFileCodec::readString(reader, path); }
KResult VLPFileMessageOpenDir::encode(VLPWriter& writer) const {
    VLPFileCodec::writeString(writer, path);
    return KResultOK;
}

KResult VLPFileMessageOpenDirReply::decode(VLPReader& reader) {
    VLP_TRY(reader.readI32(&status));
    return reader.readI32(&handle);
}
KResult VLPFileMessageOpenDirReply::encode(VLPWriter& writer) const {
    writer.i32(status);
    writer.i32(handle);
    return KResultOK;
}

KResult VLPFileMessageReadDir::decode(VLPReader& reader) {
    VLP_TRY(reader.readI32(&handle));
    return VLPFileCodec::readU32(reader, &maximumCount);
}
KResult VLPFileMessageReadDir::encode(VLPWriter& writer) const {
    writer.i32(handle);
    writer.varint(maximumCount);
    return KResultOK;
}

KResult VLPFileMessageReadDirReply::decode(VLPReader& reader) {
    VLP_TRY(reader.readI32(&status));
    entries = kNew<KMutableArray>();
    if (reader.atEnd())
        return KResultOK;
    uint32_t count = 0;
    VLP_TRY(reader.readU32(&count));
    // Every entry takes at least its length byte, so a count beyond the bytes left fails by
    // itself without any allocation made for it.
    for (uint32_t i = 0; i < count; ++i) {
        int64_t length = 0;
        VLP_TRY(VLPFileCodec::readCount(reader, &length));
        const uint8_t* bytes = nullptr;
        VLP_TRY(readBytes(reader, static_cast<uint64_t>(length), &bytes));
        VLPReader record(bytes, static_cast<uint64_t>(length));
        auto entry = kNew<VLPFileDirEntry>();
        uint32_t flags = 0;
        VLP_TRY(VLPFileCodec::readU32(record, &flags));
        VLP_TRY(record.readU8(&entry->type));
        VLP_TRY(VLPFileCodec::readString(record, entry->name));
        if (flags & 1)
            VLP_TRY(record.readVarint(&entry->size));
        entry->hidden = (flags & 2) != 0;
        if (flags & 4) {
            entry->isSymbolicLink = true;
            VLP_TRY(record.readU8(&entry->linkTargetType));
        }
        if (flags & 32)
            VLP_TRY(VLPFileCodec::readDate1970(record, entry->creationDate));
        if (flags & 64)
            VLP_TRY(VLPFileCodec::readDate1970(record, entry->modificationDate));
        entries->addObject(entry);
    }
    return KResultOK;
}
KResult VLPFileMessageReadDirReply::encode(VLPWriter&) const { return KResultNotImplemented; }

KResult VLPFileMessageCloseDir::decode(VLPReader& reader) { return reader.readI32(&handle); }
KResult VLPFileMessageCloseDir::encode(VLPWriter& writer) const {
    writer.i32(handle);
    return KResultOK;
}

KResult VLPFileMessageCreateDir::decode(VLPReader& reader) {
    VLP_TRY(VLPFileCodec::readString(reader, path));
    return readFlag(reader, &withIntermediates);
}
KResult VLPFileMessageCreateDir::encode(VLPWriter& writer) const {
    VLPFileCodec::writeString(writer, path);
    writer.u8(withIntermediates ? 1 : 0);
    return KResultOK;
}

KResult VLPFileMessageDelete::decode(VLPReader& reader) { return VLPFileCodec::readString(reader, path); }
KResult VLPFileMessageDelete::encode(VLPWriter& writer) const {
    VLPFileCodec::writeString(writer, path);
    return KResultOK;
}

KResult VLPFileMessageMove::decode(VLPReader& reader) {
    VLP_TRY(VLPFileCodec::readString(reader, source));
    return VLPFileCodec::readString(reader, destination);
}
KResult VLPFileMessageMove::encode(VLPWriter& writer) const {
    VLPFileCodec::writeString(writer, source);
    VLPFileCodec::writeString(writer, destination);
    return KResultOK;
}

KResult VLPFileMessagePathStats::decode(VLPReader& reader) { return VLPFileCodec::readString(reader, path); }
KResult VLPFileMessagePathStats::encode(VLPWriter& writer) const {
    VLPFileCodec::writeString(writer, path);
    return KResultOK;
}

KResult VLPFileMessagePathStatsReply::decode(VLPReader& reader) {
    VLP_TRY(readStats(reader, &stats, &forks));
    int64_t complete = 0;
    VLP_TRY(reader.readVarint(&complete));
    final = complete != 0;
    return KResultOK;
}
KResult VLPFileMessagePathStatsReply::encode(VLPWriter& writer) const {
    writeStats(writer, stats, forks);
    writer.varint(final ? 1 : 0);
    return KResultOK;
}

KResult VLPFileMessageSharesReply::decode(VLPReader& reader) {
    uint32_t count = 0;
    VLP_TRY(VLPFileCodec::readU32(reader, &count));
    shares.clear();
    for (uint32_t i = 0; i < count; ++i) {
        VLPReader record(nullptr, 0);
        VLP_TRY(readRecord(reader, &record));
        Share share;
        VLP_TRY(VLPFileCodec::readString(record, share.name));
        VLP_TRY(VLPFileCodec::readString(record, share.path));
        VLP_TRY(record.readI32(&share.flags));
        VLP_TRY(VLPFileCodec::readString(record, share.location));
        shares.push_back(share);
    }
    return KResultOK;
}
KResult VLPFileMessageSharesReply::encode(VLPWriter& writer) const {
    writer.varint(static_cast<int64_t>(shares.size()));
    for (const Share& share : shares) {
        VLPWriter record;
        VLPFileCodec::writeString(record, share.name);
        VLPFileCodec::writeString(record, share.path);
        record.i32(share.flags);
        VLPFileCodec::writeString(record, share.location);
        writer.counted(record.bytes.data(), record.bytes.size());
    }
    return KResultOK;
}

KResult VLPFileMessageSendSessionStart::decode(VLPReader& reader) {
    return VLPFileCodec::readString(reader, destinationFolder);
}
KResult VLPFileMessageSendSessionStart::encode(VLPWriter& writer) const {
    VLPFileCodec::writeString(writer, destinationFolder);
    return KResultOK;
}

KResult VLPFileMessageReceiveSessionStart::decode(VLPReader& reader) {
    int64_t count = 0;
    VLP_TRY(reader.readVarint(&count));
    auto list = kNew<KMutableArray>();
    for (int64_t i = 0; i < count; ++i) {
        KSmartPtr<KString> path;
        VLP_TRY(VLPFileCodec::readString(reader, path));
        if (path)
            list->addObject(path);
    }
    paths = list;
    return KResultOK;
}
KResult VLPFileMessageReceiveSessionStart::encode(VLPWriter& writer) const {
    uint64_t count = paths ? paths->count() : 0;
    writer.varint(static_cast<int64_t>(count));
    for (uint64_t i = 0; i < count; ++i) {
        KSmartPtr<KObject> element = paths->objectAtIndex(i);
        VLPFileCodec::writeString(writer, kQueryClass<KString>(element));
    }
    return KResultOK;
}

KResult VLPFileMessageSessionStatistics::decode(VLPReader& reader) { return readStats(reader, &stats, &forks); }
KResult VLPFileMessageSessionStatistics::encode(VLPWriter& writer) const {
    writeStats(writer, stats, 0);
    return KResultOK;
}

KResult VLPFileMessageSessionCreateItem::decode(VLPReader& reader) {
    VLP_TRY(reader.readU8(&kind));
    VLP_TRY(VLPFileCodec::readString(reader, name));
    if (kind == KindSymbolicLink)
        VLP_TRY(VLPFileCodec::readString(reader, linkTarget));
    else if (kind == KindFile)
        VLP_TRY(reader.readVarint(&fileSize));
    return VLPFileCodec::readAttributes(reader, attributes);
}
KResult VLPFileMessageSessionCreateItem::encode(VLPWriter& writer) const {
    writer.u8(kind);
    VLPFileCodec::writeString(writer, name);
    if (kind == KindSymbolicLink)
        VLPFileCodec::writeString(writer, linkTarget);
    else if (kind == KindFile)
        writer.varint(fileSize);
    VLPFileCodec::writeAttributes(writer, attributes);
    return KResultOK;
}

KResult VLPFileMessageSessionFileData::decode(VLPReader& reader) {
    int64_t count = 0;
    VLP_TRY(VLPFileCodec::readCount(reader, &count));
    dataLength = static_cast<uint64_t>(count);
    return readBytes(reader, dataLength, &data);
}
KResult VLPFileMessageSessionFileData::encode(VLPWriter& writer) const {
    writer.varint(static_cast<int64_t>(dataLength));
    writer.raw(data, dataLength);
    return KResultOK;
}
