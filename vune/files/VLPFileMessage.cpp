#include "files/VLPFileMessage.h"

#include <utility>

std::vector<uint8_t> VLPFileMessage::frame() const {
    VLPWriter writer;
    writer.u8(type());
    writer.varint(jobId);
    encode(writer);
    return std::move(writer.bytes);
}

namespace {

// The message of the first of `Messages` whose type is `type`, or none.
template <class... Messages>
std::unique_ptr<VLPFileMessage> fileMessageOfType(uint8_t type, int64_t job) {
    std::unique_ptr<VLPFileMessage> message;
    (void)((Messages::kType == type && (message = std::make_unique<Messages>(job), true)) || ...);
    return message;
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
    std::unique_ptr<VLPFileMessage> message =
        fileMessageOfType<VLPFileMessageClientHello, VLPFileMessageServerCaps, VLPFileMessageStatus, VLPFileMessageOpen,
                          VLPFileMessageOpenReply, VLPFileMessageRead, VLPFileMessageReadReply, VLPFileMessageWrite,
                          VLPFileMessageWriteReply, VLPFileMessageClose, VLPFileMessageGetIcon,
                          VLPFileMessageGetIconReply, VLPFileMessageOpenDir, VLPFileMessageOpenDirReply,
                          VLPFileMessageReadDir, VLPFileMessageReadDirReply, VLPFileMessageCloseDir,
                          VLPFileMessageCreateDir, VLPFileMessageDelete, VLPFileMessageMove, VLPFileMessagePathStats,
                          VLPFileMessagePathStatsReply, VLPFileMessageShares, VLPFileMessageSharesReply,
                          VLPFileMessageSendSessionStart, VLPFileMessageReceiveSessionStart,
                          VLPFileMessageSessionFinish, VLPFileMessageSessionCancel, VLPFileMessageSessionStatistics,
                          VLPFileMessageSessionCreateItem, VLPFileMessageSessionFileData, VLPFileMessageSessionLevelUp>(
            type, job);
    if (!message) {
        out = KResultFail;
        return nullptr;
    }
    out = message->decode(reader);
    if (out < 0)
        return nullptr;
    return message;
}

// ---------------------------------------------------------------------------------------------
// The bodies that are no plain field list.

KResult VLPFileMessageServerCaps::decode(VLPReader& reader) {
    VLPFileFieldReader f(reader);
    f.i32(version);
    int64_t count = 0;
    f.varint(count);
    capabilities.clear();
    for (int64_t i = 0; i < count && f.ok(); ++i) {
        int64_t capability = 0;
        f.varint(capability);
        if (f.ok())
            capabilities.push_back(static_cast<uint8_t>(capability & 0xFF));
    }
    if (f.ok() && !f.atEnd())
        f.varint(capabilityValue);
    return f.result();
}
KResult VLPFileMessageServerCaps::encode(VLPWriter& writer) const {
    VLPFileFieldWriter f(writer);
    f.i32(version);
    f.varint(static_cast<int64_t>(capabilities.size()));
    for (uint8_t capability : capabilities)
        f.varint(capability);
    f.varint(capabilityValue);
    return f.result();
}

KResult VLPFileMessageReadDirReply::decode(VLPReader& reader) {
    VLPFileFieldReader f(reader);
    f.i32(status);
    entries = kNew<KMutableArray>();
    if (!f.ok() || f.atEnd())
        return f.result();
    uint32_t count = 0;
    f.fixedU32(count);
    // Every entry takes at least its length byte, so a count beyond the bytes left fails by
    // itself without any allocation made for it.
    for (uint32_t i = 0; i < count && f.ok(); ++i) {
        const uint8_t* bytes = nullptr;
        uint64_t length = 0;
        f.bytes(bytes, length);
        if (!f.ok())
            break;
        VLPReader record(bytes, length);
        VLPFileFieldReader fields(record);
        auto entry = kNew<VLPFileDirEntry>();
        uint32_t present = 0;
        fields.u32(present);
        fields.u8(entry->type);
        fields.string(entry->name);
        // A listing that does not say the size gives none.
        entry->size = -1;
        if (present & 1)
            fields.varint(entry->size);
        entry->hidden = (present & 2) != 0;
        if (present & 4) {
            entry->isSymbolicLink = true;
            fields.u8(entry->linkTargetType);
        }
        if (present & 32)
            fields.date1970(entry->creationDate);
        if (present & 64)
            fields.date1970(entry->modificationDate);
        f.take(fields.result());
        if (f.ok())
            entries->addObject(entry);
    }
    return f.result();
}
KResult VLPFileMessageReadDirReply::encode(VLPWriter&) const { return KResultNotImplemented; }

KResult VLPFileMessageSharesReply::decode(VLPReader& reader) {
    VLPFileFieldReader f(reader);
    uint32_t count = 0;
    f.u32(count);
    shares.clear();
    for (uint32_t i = 0; i < count && f.ok(); ++i) {
        VLPReader record(nullptr, 0);
        f.record(record);
        VLPFileFieldReader fields(record);
        Share share;
        Share::fields(fields, share);
        f.take(fields.result());
        if (f.ok())
            shares.push_back(share);
    }
    return f.result();
}
KResult VLPFileMessageSharesReply::encode(VLPWriter& writer) const {
    VLPFileFieldWriter f(writer);
    f.varint(static_cast<int64_t>(shares.size()));
    for (const Share& share : shares) {
        VLPWriter record;
        VLPFileFieldWriter fields(record);
        Share::fields(fields, share);
        f.record(record);
    }
    return f.result();
}

KResult VLPFileMessageReceiveSessionStart::decode(VLPReader& reader) {
    VLPFileFieldReader f(reader);
    int64_t count = 0;
    f.varint(count);
    auto list = kNew<KMutableArray>();
    for (int64_t i = 0; i < count && f.ok(); ++i) {
        KSmartPtr<KString> path;
        f.string(path);
        if (path)
            list->addObject(path);
    }
    if (f.ok())
        paths = list;
    return f.result();
}
KResult VLPFileMessageReceiveSessionStart::encode(VLPWriter& writer) const {
    VLPFileFieldWriter f(writer);
    uint64_t count = paths ? paths->count() : 0;
    f.varint(static_cast<int64_t>(count));
    for (uint64_t i = 0; i < count; ++i) {
        KSmartPtr<KObject> element = paths->objectAtIndex(i);
        f.string(kQueryClass<KString>(element));
    }
    return f.result();
}
