#include "files/VLPFileFields.h"

#include "core/KNumber.h"
#include "core/KStringEncoding.h"
#include "system/KFileManager.h"

#include <cmath>
#include <string>

namespace {

// The dates of an attribute block, by their bit in its flags; bit 5 is the permissions.
const char* const kFileAttributeDateKeys[] = {
    kKFileManagerFileCreationDate, kKFileManagerFileModificationDate, kKFileManagerAttributeModificationDate,
    kKFileManagerAccessDate,       kKFileManagerBackupDate,
};
constexpr size_t kFileAttributeDateCount = sizeof kFileAttributeDateKeys / sizeof kFileAttributeDateKeys[0];
constexpr uint32_t kFileAttributePermissionsBit = 1u << 5;

}  // namespace

void VLPFileFieldReader::u8(uint8_t& value) {
    if (ok())
        m_result = m_reader.readU8(&value);
}

void VLPFileFieldReader::flag(bool& value) {
    uint8_t byte = 0;
    u8(byte);
    if (ok())
        value = byte != 0;
}

void VLPFileFieldReader::i32(int32_t& value) {
    if (ok())
        m_result = m_reader.readI32(&value);
}

void VLPFileFieldReader::fixedU32(uint32_t& value) {
    if (ok())
        m_result = m_reader.readU32(&value);
}

void VLPFileFieldReader::varint(int64_t& value) {
    if (ok())
        m_result = m_reader.readVarint(&value);
}

void VLPFileFieldReader::varint32(int32_t& value) {
    int64_t wide = 0;
    varint(wide);
    if (ok())
        value = static_cast<int32_t>(wide);
}

void VLPFileFieldReader::varintFlag(bool& value) {
    int64_t wide = 0;
    varint(wide);
    if (ok())
        value = wide != 0;
}

void VLPFileFieldReader::count(int64_t& value) {
    varint(value);
    if (ok() && value < 0)
        m_result = KResultOverflow;
}

void VLPFileFieldReader::u32(uint32_t& value) {
    int64_t wide = 0;
    varint(wide);
    if (!ok())
        return;
    if (wide < 0 || wide > 0xFFFFFFFFLL)
        m_result = KResultOverflow;
    else
        value = static_cast<uint32_t>(wide);
}

void VLPFileFieldReader::string(KSmartPtr<KString>& value) {
    if (!ok())
        return;
    const uint8_t* bytes = nullptr;
    uint64_t length = 0;
    m_result = m_reader.readCounted(&bytes, &length);
    if (ok())
        value = length ? KString::stringWithBytes(bytes, length, KStringEncodingUTF8) : nullptr;
}

void VLPFileFieldReader::bytes(const uint8_t*& data, uint64_t& length) {
    int64_t counted = 0;
    count(counted);
    if (!ok())
        return;
    if (static_cast<uint64_t>(counted) > m_reader.remaining()) {
        m_result = KResultInsufficientData;
        return;
    }
    data = m_reader.current();
    length = static_cast<uint64_t>(counted);
    m_result = m_reader.skip(length);
}

void VLPFileFieldReader::data(KSmartPtr<KData>& value) {
    const uint8_t* start = nullptr;
    uint64_t length = 0;
    bytes(start, length);
    if (ok())
        value = KData::dataWithBytes(start, length);
}

void VLPFileFieldReader::date(KSmartPtr<KDate>& value) {
    int64_t milliseconds = 0;
    varint(milliseconds);
    if (ok())
        value = KDate::dateWithTimeIntervalSinceReferenceDate(static_cast<double>(milliseconds) * 1000.0 / 1000000.0);
}

void VLPFileFieldReader::date1970(KSmartPtr<KDate>& value) {
    uint32_t seconds = 0;
    fixedU32(seconds);
    if (ok())
        value = seconds ? KDate::dateWithTimeIntervalSince1970(static_cast<double>(seconds)) : nullptr;
}

void VLPFileFieldReader::stats(VLPFTStats& totals, int64_t& forks) {
    count(totals.bytes);
    count(totals.files);
    count(forks);
    count(totals.folders);
    count(totals.symlinks);
}

void VLPFileFieldReader::record(VLPReader& inner) {
    uint32_t length = 0;
    u32(length);
    if (!ok())
        return;
    if (length > m_reader.remaining()) {
        m_result = KResultInsufficientData;
        return;
    }
    inner = VLPReader(m_reader.current(), length);
    m_result = m_reader.skip(length);
}

void VLPFileFieldReader::attributes(KSmartPtr<KMutableDictionary>& value) {
    VLPReader block(nullptr, 0);
    record(block);
    if (!ok())
        return;
    value = kNew<KMutableDictionary>();
    if (block.atEnd())
        return;
    VLPFileFieldReader fields(block);
    uint32_t flags = 0;
    fields.u32(flags);
    for (size_t bit = 0; bit < kFileAttributeDateCount && fields.ok(); ++bit) {
        if (!(flags & (1u << bit)))
            continue;
        KSmartPtr<KDate> date;
        fields.date(date);
        if (fields.ok())
            value->setObjectForKey(date, KSTR(kFileAttributeDateKeys[bit]));
    }
    if (flags & kFileAttributePermissionsBit) {
        uint32_t permissions = 0;
        fields.u32(permissions);
        if (fields.ok())
            value->setObjectForKey(KNumber::numberWithUnsignedInt(permissions), KSTR(kKFilePosixPermissions));
    }
    take(fields.result());
}

// ---------------------------------------------------------------------------------------------

void VLPFileFieldWriter::string(KString* value) {
    const char* utf8 = value ? value->UTF8String() : nullptr;
    if (!utf8) {
        m_writer.varint(0);
        return;
    }
    m_writer.counted(utf8, std::char_traits<char>::length(utf8));
}

void VLPFileFieldWriter::date(KDate* value) {
    if (!value) {
        m_writer.varint(0);
        return;
    }
    double seconds = value->timeIntervalSince1970() - KDate::referenceDateOffset();
    double micro = seconds * 1000000.0;
    int64_t microseconds = !std::isfinite(micro) ? 0
                           : micro >= 9.2e18     ? INT64_MAX
                           : micro <= -9.2e18    ? INT64_MIN
                                                 : static_cast<int64_t>(micro);
    m_writer.varint(microseconds / 1000);
}

void VLPFileFieldWriter::stats(const VLPFTStats& totals, int64_t forks) {
    count(totals.bytes);
    count(totals.files);
    count(forks);
    count(totals.folders);
    count(totals.symlinks);
}

void VLPFileFieldWriter::attributes(KDictionary* value) {
    uint32_t flags = 0;
    KSmartPtr<KDate> dates[kFileAttributeDateCount];
    uint32_t permissions = 0;
    if (value) {
        for (size_t bit = 0; bit < kFileAttributeDateCount; ++bit) {
            dates[bit] = value->objectOfClassForKey<KDate>(KSTR(kFileAttributeDateKeys[bit]));
            if (dates[bit])
                flags |= 1u << bit;
        }
        KSmartPtr<KNumber> number = value->objectOfClassForKey<KNumber>(KSTR(kKFilePosixPermissions));
        permissions = number ? static_cast<uint32_t>(number->longLongValue()) : 0;
        if (permissions)
            flags |= kFileAttributePermissionsBit;
    }
    VLPWriter block;
    VLPFileFieldWriter fields(block);
    fields.u32(flags);
    for (const KSmartPtr<KDate>& date : dates) {
        if (date)
            fields.date(date);
    }
    if (permissions)
        fields.u32(permissions);
    record(block);
}
