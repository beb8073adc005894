// The messages of a VUNE session's file service (channel "FILE"). Each channel message is a type
// byte, the job id as a signed varint and the type's body. Decoders check every field against the
// end of the message (or of its record): -10 when one runs past it, -4 for a negative value where
// a count is expected or a value above 32 bits where a u32 is.
#pragma once
#include "files/VLPFileJob.h"
#include "session/VLPWire.h"

#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"

#include <memory>
#include <vector>

// The attribute key of the backup date that the creation records of a transfer carry.
inline constexpr char kVLPFileBackupDateKey[] = "kKFileManagerBackupDate";

enum VLPFileMessageType : uint8_t {
    VLPFileMessageTypeClientHello = 1,
    VLPFileMessageTypeServerCaps = 2,
    VLPFileMessageTypeStatus = 3,
    VLPFileMessageTypeOpen = 10,
    VLPFileMessageTypeOpenReply = 11,
    VLPFileMessageTypeRead = 12,
    VLPFileMessageTypeReadReply = 13,
    VLPFileMessageTypeWrite = 14,
    VLPFileMessageTypeWriteReply = 15,
    VLPFileMessageTypeClose = 18,
    VLPFileMessageTypeGetIcon = 19,
    VLPFileMessageTypeGetIconReply = 20,
    VLPFileMessageTypeOpenDir = 30,
    VLPFileMessageTypeOpenDirReply = 31,
    VLPFileMessageTypeReadDir = 32,
    VLPFileMessageTypeReadDirReply = 33,
    VLPFileMessageTypeCloseDir = 34,
    VLPFileMessageTypeCreateDir = 36,
    VLPFileMessageTypeDelete = 40,
    VLPFileMessageTypeMove = 42,
    VLPFileMessageTypePathStats = 43,
    VLPFileMessageTypePathStatsReply = 44,
    VLPFileMessageTypeShares = 50,
    VLPFileMessageTypeSharesReply = 51,
    VLPFileMessageTypeSendSessionStart = 60,
    VLPFileMessageTypeReceiveSessionStart = 61,
    VLPFileMessageTypeSessionFinish = 62,
    VLPFileMessageTypeSessionCancel = 64,
    VLPFileMessageTypeSessionStatistics = 65,
    VLPFileMessageTypeSessionCreateItem = 66,
    VLPFileMessageTypeSessionFileData = 67,
    VLPFileMessageTypeSessionLevelUp = 68,
};

// Field codecs of the bodies.
namespace VLPFileCodec {
KResult readCount(VLPReader& reader, int64_t* value);  // varint, never negative
KResult readU32(VLPReader& reader, uint32_t* value);   // varint, at most 0xFFFFFFFF
// Count 0 or below: no string. Bytes that are no UTF-8 read as no string too.
KResult readString(VLPReader& reader, KSmartPtr<KString>& value);
void writeString(VLPWriter& writer, KString* value);
// Milliseconds since 2001-01-01; null writes 0.
KResult readDate(VLPReader& reader, KSmartPtr<KDate>& value);
void writeDate(VLPWriter& writer, KDate* value);
// Seconds since 1970 as an unsigned i32; 0 is no date.
KResult readDate1970(VLPReader& reader, KSmartPtr<KDate>& value);
// The attribute block of a created item (length prefixed).
KResult readAttributes(VLPReader& reader, KSmartPtr<KMutableDictionary>& attributes);
void writeAttributes(VLPWriter& writer, KDictionary* attributes);
}  // namespace VLPFileCodec

// The base of every message: the job id and the body's codec. Not reference counted.
class VLPFileMessage {
public:
    explicit VLPFileMessage(int64_t job = 0) : jobId(job) {}
    virtual ~VLPFileMessage() = default;
    // Reads the body from a reader positioned after the job id.
    virtual KResult decode(VLPReader& reader) { return KResultOK; }
    virtual KResult encode(VLPWriter& writer) const { return KResultOK; }
    virtual uint8_t type() const = 0;

    // The whole channel message: type, job id, body.
    std::vector<uint8_t> frame() const;
    // A message of the type that `bytes` names, decoded; null with -10 for an empty message,
    // -1 for a type that is not one of the service's, or the body's decode failure. A decoded
    // message may refer into `bytes` (read and file data), which must outlive it.
    static std::unique_ptr<VLPFileMessage> decodeMessage(const uint8_t* bytes, uint64_t length, KResult* result);
    // The KResult a wire status stands for.
    static KResult resultForWireStatus(int32_t status);

    int64_t jobId;
};

// A message type's number.
template <uint8_t Type>
class VLPFileMessageOf : public VLPFileMessage {
public:
    using VLPFileMessage::VLPFileMessage;
    uint8_t type() const override { return Type; }
};

class VLPFileMessageClientHello : public VLPFileMessageOf<VLPFileMessageTypeClientHello> {
public:
    using VLPFileMessageOf::VLPFileMessageOf;
    KResult decode(VLPReader& reader) override;
    KResult encode(VLPWriter& writer) const override;

    int32_t version = 1;
};

class VLPFileMessageServerCaps : public VLPFileMessageOf<VLPFileMessageTypeServerCaps> {
public:
    using VLPFileMessageOf::VLPFileMessageOf;
    KResult decode(VLPReader& reader) override;
    KResult encode(VLPWriter& writer) const override;

    int32_t version = 0;
    std::vector<uint8_t> capabilities;
    int64_t capabilityValue = 0;
};

class VLPFileMessageStatus : public VLPFileMessageOf<VLPFileMessageTypeStatus> {
public:
    using VLPFileMessageOf::VLPFileMessageOf;
    KResult decode(VLPReader& reader) override;
    KResult encode(VLPWriter& writer) const override;

    int32_t status = 0;
    KSmartPtr<KString> note;
    KSmartPtr<KString> errorText;
};

class VLPFileMessageOpen : public VLPFileMessageOf<VLPFileMessageTypeOpen> {
public:
    using VLPFileMessageOf::VLPFileMessageOf;
    KResult decode(VLPReader& reader) override;
    KResult encode(VLPWriter& writer) const override;

    uint8_t disposition = 0;
    uint8_t access = 0;
    KSmartPtr<KString> path;
};

class VLPFileMessageOpenReply : public VLPFileMessageOf<VLPFileMessageTypeOpenReply> {
public:
    using VLPFileMessageOf::VLPFileMessageOf;
    KResult decode(VLPReader& reader) override;
    KResult encode(VLPWriter& writer) const override;

    int32_t status = 0;
    int32_t handle = 0;
    int64_t fileSize = 0;
};

class VLPFileMessageRead : public VLPFileMessageOf<VLPFileMessageTypeRead> {
public:
    using VLPFileMessageOf::VLPFileMessageOf;
    KResult decode(VLPReader& reader) override;
    KResult encode(VLPWriter& writer) const override;

    int32_t handle = 0;
    int64_t offset = 0;
    int64_t length = 0;
};

class VLPFileMessageReadReply : public VLPFileMessageOf<VLPFileMessageTypeReadReply> {
public:
    using VLPFileMessageOf::VLPFileMessageOf;
    KResult decode(VLPReader& reader) override;
    KResult encode(VLPWriter& writer) const override;

    int32_t status = 0;
    const uint8_t* data = nullptr;  // into the received message
    uint64_t dataLength = 0;
};

class VLPFileMessageWrite : public VLPFileMessageOf<VLPFileMessageTypeWrite> {
public:
    using VLPFileMessageOf::VLPFileMessageOf;
    KResult decode(VLPReader& reader) override;
    KResult encode(VLPWriter& writer) const override;

    int32_t handle = 0;
    int64_t offset = 0;
    const uint8_t* data = nullptr;
    uint64_t dataLength = 0;
};

class VLPFileMessageWriteReply : public VLPFileMessageOf<VLPFileMessageTypeWriteReply> {
public:
    using VLPFileMessageOf::VLPFileMessageOf;
    KResult decode(VLPReader& reader) override;
    KResult encode(VLPWriter& writer) const override;

    int32_t status = 0;
    int64_t bytesWritten = 0;
};

class VLPFileMessageClose : public VLPFileMessageOf<VLPFileMessageTypeClose> {
public:
    using VLPFileMessageOf::VLPFileMessageOf;
    KResult decode(VLPReader& reader) override;
    KResult encode(VLPWriter& writer) const override;

    int32_t handle = 0;
};

class VLPFileMessageGetIcon : public VLPFileMessageOf<VLPFileMessageTypeGetIcon> {
public:
    using VLPFileMessageOf::VLPFileMessageOf;
    KResult decode(VLPReader& reader) override;
    KResult encode(VLPWriter& writer) const override;

    KSmartPtr<KString> path;
};

class VLPFileMessageGetIconReply : public VLPFileMessageOf<VLPFileMessageTypeGetIconReply> {
public:
    using VLPFileMessageOf::VLPFileMessageOf;
    KResult decode(VLPReader& reader) override;
    KResult encode(VLPWriter& writer) const override;

    int64_t iconId = -1;  // -1 when the reply has none
    KSmartPtr<KData> image;
};

class VLPFileMessageOpenDir : public VLPFileMessageOf<VLPFileMessageTypeOpenDir> {
public:
    using VLPFileMessageOf::VLPFileMessageOf;
    KResult decode(VLPReader& reader) override;
    KResult encode(VLPWriter& writer) const override;

    KSmartPtr<KString> path;
};

class VLPFileMessageOpenDirReply : public VLPFileMessageOf<VLPFileMessageTypeOpenDirReply> {
public:
    using VLPFileMessageOf::VLPFileMessageOf;
    KResult decode(VLPReader& reader) override;
    KResult encode(VLPWriter& writer) const override;

    int32_t status = 0;
    int32_t handle = 0;
};

class VLPFileMessageReadDir : public VLPFileMessageOf<VLPFileMessageTypeReadDir> {
public:
    using VLPFileMessageOf::VLPFileMessageOf;
    KResult decode(VLPReader& reader) override;
    KResult encode(VLPWriter& writer) const override;

    int32_t handle = 0;
    uint32_t maximumCount = 0;
};

// The client only reads it: encode answers -7.
class VLPFileMessageReadDirReply : public VLPFileMessageOf<VLPFileMessageTypeReadDirReply> {
public:
    using VLPFileMessageOf::VLPFileMessageOf;
    KResult decode(VLPReader& reader) override;
    KResult encode(VLPWriter& writer) const override;

    int32_t status = 0;
    KSmartPtr<KMutableArray> entries;  // VLPFileDirEntry objects
};

class VLPFileMessageCloseDir : public VLPFileMessageOf<VLPFileMessageTypeCloseDir> {
public:
    using VLPFileMessageOf::VLPFileMessageOf;
    KResult decode(VLPReader& reader) override;
    KResult encode(VLPWriter& writer) const override;

    int32_t handle = 0;
};

class VLPFileMessageCreateDir : public VLPFileMessageOf<VLPFileMessageTypeCreateDir> {
public:
    using VLPFileMessageOf::VLPFileMessageOf;
    KResult decode(VLPReader& reader) override;
    KResult encode(VLPWriter& writer) const override;

    KSmartPtr<KString> path;
    bool withIntermediates = false;
};

class VLPFileMessageDelete : public VLPFileMessageOf<VLPFileMessageTypeDelete> {
public:
    using VLPFileMessageOf::VLPFileMessageOf;
    KResult decode(VLPReader& reader) override;
    KResult encode(VLPWriter& writer) const override;

    KSmartPtr<KString> path;
};

class VLPFileMessageMove : public VLPFileMessageOf<VLPFileMessageTypeMove> {
public:
    using VLPFileMessageOf::VLPFileMessageOf;
    KResult decode(VLPReader& reader) override;
    KResult encode(VLPWriter& writer) const override;

    KSmartPtr<KString> source;
    KSmartPtr<KString> destination;
};

class VLPFileMessagePathStats : public VLPFileMessageOf<VLPFileMessageTypePathStats> {
public:
    using VLPFileMessageOf::VLPFileMessageOf;
    KResult decode(VLPReader& reader) override;
    KResult encode(VLPWriter& writer) const override;

    KSmartPtr<KString> path;
};

class VLPFileMessagePathStatsReply : public VLPFileMessageOf<VLPFileMessageTypePathStatsReply> {
public:
    using VLPFileMessageOf::VLPFileMessageOf;
    KResult decode(VLPReader& reader) override;
    KResult encode(VLPWriter& writer) const override;

    VLPFTStats stats;
    int64_t forks = 0;
    bool final = false;  // false: a progress report
};

class VLPFileMessageShares : public VLPFileMessageOf<VLPFileMessageTypeShares> {
public:
    using VLPFileMessageOf::VLPFileMessageOf;
};

class VLPFileMessageSharesReply : public VLPFileMessageOf<VLPFileMessageTypeSharesReply> {
public:
    using VLPFileMessageOf::VLPFileMessageOf;
    KResult decode(VLPReader& reader) override;
    KResult encode(VLPWriter& writer) const override;

    struct Share {
        KSmartPtr<KString> name;
        KSmartPtr<KString> path;
        int32_t flags = 0;
        KSmartPtr<KString> location;
    };
    std::vector<Share> shares;
};

class VLPFileMessageSendSessionStart : public VLPFileMessageOf<VLPFileMessageTypeSendSessionStart> {
public:
    using VLPFileMessageOf::VLPFileMessageOf;
    KResult decode(VLPReader& reader) override;
    KResult encode(VLPWriter& writer) const override;

    KSmartPtr<KString> destinationFolder;
};

class VLPFileMessageReceiveSessionStart : public VLPFileMessageOf<VLPFileMessageTypeReceiveSessionStart> {
public:
    using VLPFileMessageOf::VLPFileMessageOf;
    KResult decode(VLPReader& reader) override;
    KResult encode(VLPWriter& writer) const override;

    KSmartPtr<KArray> paths;  // KString elements; other elements are written as empty strings
};

class VLPFileMessageSessionFinish : public VLPFileMessageOf<VLPFileMessageTypeSessionFinish> {
public:
    using VLPFileMessageOf::VLPFileMessageOf;
};
class VLPFileMessageSessionCancel : public VLPFileMessageOf<VLPFileMessageTypeSessionCancel> {
public:
    using VLPFileMessageOf::VLPFileMessageOf;
};

class VLPFileMessageSessionStatistics : public VLPFileMessageOf<VLPFileMessageTypeSessionStatistics> {
public:
    using VLPFileMessageOf::VLPFileMessageOf;
    KResult decode(VLPReader& reader) override;
    KResult encode(VLPWriter& writer) const override;

    VLPFTStats stats;
    int64_t forks = 0;
};

class VLPFileMessageSessionCreateItem : public VLPFileMessageOf<VLPFileMessageTypeSessionCreateItem> {
public:
    using VLPFileMessageOf::VLPFileMessageOf;
    KResult decode(VLPReader& reader) override;
    KResult encode(VLPWriter& writer) const override;

    enum : uint8_t { KindFile = 0, KindSymbolicLink = 1, KindFolder = 2 };
    uint8_t kind = KindFile;
    KSmartPtr<KString> name;
    KSmartPtr<KString> linkTarget;  // KindSymbolicLink
    int64_t fileSize = 0;           // KindFile
    KSmartPtr<KMutableDictionary> attributes;
};

class VLPFileMessageSessionFileData : public VLPFileMessageOf<VLPFileMessageTypeSessionFileData> {
public:
    using VLPFileMessageOf::VLPFileMessageOf;
    KResult decode(VLPReader& reader) override;
    KResult encode(VLPWriter& writer) const override;

    const uint8_t* data = nullptr;  // into the received message
    uint64_t dataLength = 0;
};

class VLPFileMessageSessionLevelUp : public VLPFileMessageOf<VLPFileMessageTypeSessionLevelUp> {
public:
    using VLPFileMessageOf::VLPFileMessageOf;
};
