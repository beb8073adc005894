// The messages of a VUNE session's file service (channel "FILE"). Each channel message is a type
// byte, the job id as a signed varint and the type's body. Most bodies are a field list: a
// record's `fields(f, m)` names its fields in wire order to a VLPFileFieldReader, which decodes
// them, or to a VLPFileFieldWriter, which encodes them (VLPFileFields.h); the few bodies of
// another shape have a decoder and an encoder of their own over the same field kinds.
#pragma once
#include "files/VLPFileFields.h"
#include "files/VLPFileJob.h"
#include "session/VLPWire.h"

#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"

#include <memory>
#include <vector>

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

    int64_t jobId;
};

// A message type's number; a message of this class alone has no body.
template <uint8_t Type>
class VLPFileMessageOf : public VLPFileMessage {
public:
    static constexpr uint8_t kType = Type;
    using VLPFileMessage::VLPFileMessage;
    uint8_t type() const override { return Type; }
};

// A message whose body is its field list, `Self::fields(f, m)`, with `m` the message (const when
// writing). A presence mask in a field list is worked out from the fields it marks and written,
// or read over that.
template <uint8_t Type, class Self>
class VLPFileRecord : public VLPFileMessageOf<Type> {
public:
    using VLPFileMessageOf<Type>::VLPFileMessageOf;
    KResult decode(VLPReader& reader) override {
        VLPFileFieldReader coder(reader);
        Self::fields(coder, static_cast<Self&>(*this));
        return coder.result();
    }
    KResult encode(VLPWriter& writer) const override {
        VLPFileFieldWriter coder(writer);
        Self::fields(coder, static_cast<const Self&>(*this));
        return coder.result();
    }
};

// The requests that name one path: get icon, open dir, delete, path stats.
template <uint8_t Type>
class VLPFilePathMessage : public VLPFileRecord<Type, VLPFilePathMessage<Type>> {
public:
    using VLPFileRecord<Type, VLPFilePathMessage<Type>>::VLPFileRecord;
    template <class Fields, class Message>
    static void fields(Fields& f, Message& m) {
        f.string(m.path);
    }

    KSmartPtr<KString> path;
};

// The requests that name one open handle: close, close dir.
template <uint8_t Type>
class VLPFileHandleMessage : public VLPFileRecord<Type, VLPFileHandleMessage<Type>> {
public:
    using VLPFileRecord<Type, VLPFileHandleMessage<Type>>::VLPFileRecord;
    template <class Fields, class Message>
    static void fields(Fields& f, Message& m) {
        f.i32(m.handle);
    }

    int32_t handle = 0;
};

class VLPFileMessageClientHello : public VLPFileRecord<VLPFileMessageTypeClientHello, VLPFileMessageClientHello> {
public:
    using VLPFileRecord::VLPFileRecord;
    template <class Fields, class Message>
    static void fields(Fields& f, Message& m) {
        f.i32(m.version);
    }

    int32_t version = 1;
};

// The capabilities, each a varint kept in its low byte, and a value that older servers leave out.
class VLPFileMessageServerCaps : public VLPFileMessageOf<VLPFileMessageTypeServerCaps> {
public:
    using VLPFileMessageOf::VLPFileMessageOf;
    KResult decode(VLPReader& reader) override;
    KResult encode(VLPWriter& writer) const override;

    int32_t version = 0;
    std::vector<uint8_t> capabilities;
    int64_t capabilityValue = 0;
};

class VLPFileMessageStatus : public VLPFileRecord<VLPFileMessageTypeStatus, VLPFileMessageStatus> {
public:
    using VLPFileRecord::VLPFileRecord;
    template <class Fields, class Message>
    static void fields(Fields& f, Message& m) {
        f.varint32(m.status);
        int64_t present = (m.note ? 1 : 0) | (m.errorText ? 2 : 0);
        f.varint(present);
        if (present & 1)
            f.string(m.note);
        if (present & 2)
            f.string(m.errorText);
    }

    int32_t status = 0;
    KSmartPtr<KString> note;
    KSmartPtr<KString> errorText;
};

class VLPFileMessageOpen : public VLPFileRecord<VLPFileMessageTypeOpen, VLPFileMessageOpen> {
public:
    using VLPFileRecord::VLPFileRecord;
    template <class Fields, class Message>
    static void fields(Fields& f, Message& m) {
        f.u8(m.disposition);
        f.u8(m.access);
        f.string(m.path);
    }

    uint8_t disposition = 0;
    uint8_t access = 0;
    KSmartPtr<KString> path;
};

class VLPFileMessageOpenReply : public VLPFileRecord<VLPFileMessageTypeOpenReply, VLPFileMessageOpenReply> {
public:
    using VLPFileRecord::VLPFileRecord;
    template <class Fields, class Message>
    static void fields(Fields& f, Message& m) {
        f.i32(m.status);
        f.i32(m.handle);
        f.count(m.fileSize);
    }

    int32_t status = 0;
    int32_t handle = 0;
    int64_t fileSize = 0;
};

class VLPFileMessageRead : public VLPFileRecord<VLPFileMessageTypeRead, VLPFileMessageRead> {
public:
    using VLPFileRecord::VLPFileRecord;
    template <class Fields, class Message>
    static void fields(Fields& f, Message& m) {
        f.i32(m.handle);
        f.count(m.offset);
        f.count(m.length);
    }

    int32_t handle = 0;
    int64_t offset = 0;
    int64_t length = 0;
};

class VLPFileMessageReadReply : public VLPFileRecord<VLPFileMessageTypeReadReply, VLPFileMessageReadReply> {
public:
    using VLPFileRecord::VLPFileRecord;
    template <class Fields, class Message>
    static void fields(Fields& f, Message& m) {
        f.i32(m.status);
        f.bytes(m.data, m.dataLength);
    }

    int32_t status = 0;
    const uint8_t* data = nullptr;  // into the received message
    uint64_t dataLength = 0;
};

class VLPFileMessageWrite : public VLPFileRecord<VLPFileMessageTypeWrite, VLPFileMessageWrite> {
public:
    using VLPFileRecord::VLPFileRecord;
    template <class Fields, class Message>
    static void fields(Fields& f, Message& m) {
        f.i32(m.handle);
        f.count(m.offset);
        f.bytes(m.data, m.dataLength);
    }

    int32_t handle = 0;
    int64_t offset = 0;
    const uint8_t* data = nullptr;
    uint64_t dataLength = 0;
};

class VLPFileMessageWriteReply : public VLPFileRecord<VLPFileMessageTypeWriteReply, VLPFileMessageWriteReply> {
public:
    using VLPFileRecord::VLPFileRecord;
    template <class Fields, class Message>
    static void fields(Fields& f, Message& m) {
        f.i32(m.status);
        f.count(m.bytesWritten);
    }

    int32_t status = 0;
    int64_t bytesWritten = 0;
};

using VLPFileMessageClose = VLPFileHandleMessage<VLPFileMessageTypeClose>;
using VLPFileMessageGetIcon = VLPFilePathMessage<VLPFileMessageTypeGetIcon>;

class VLPFileMessageGetIconReply : public VLPFileRecord<VLPFileMessageTypeGetIconReply, VLPFileMessageGetIconReply> {
public:
    using VLPFileRecord::VLPFileRecord;
    template <class Fields, class Message>
    static void fields(Fields& f, Message& m) {
        // Written as it is read, flags and icon id included, so that a reply this side writes
        // (for a test peer) reads back the same.
        uint32_t present = (m.iconId >= 0 ? 1 : 0) | (m.image ? 2 : 0);
        f.u32(present);
        if (present & 1)
            f.count(m.iconId);
        if (present & 2)
            f.data(m.image);
    }

    int64_t iconId = -1;  // -1 when the reply has none
    KSmartPtr<KData> image;
};

using VLPFileMessageOpenDir = VLPFilePathMessage<VLPFileMessageTypeOpenDir>;

class VLPFileMessageOpenDirReply : public VLPFileRecord<VLPFileMessageTypeOpenDirReply, VLPFileMessageOpenDirReply> {
public:
    using VLPFileRecord::VLPFileRecord;
    template <class Fields, class Message>
    static void fields(Fields& f, Message& m) {
        f.i32(m.status);
        f.i32(m.handle);
    }

    int32_t status = 0;
    int32_t handle = 0;
};

class VLPFileMessageReadDir : public VLPFileRecord<VLPFileMessageTypeReadDir, VLPFileMessageReadDir> {
public:
    using VLPFileRecord::VLPFileRecord;
    template <class Fields, class Message>
    static void fields(Fields& f, Message& m) {
        f.i32(m.handle);
        f.u32(m.maximumCount);
    }

    int32_t handle = 0;
    uint32_t maximumCount = 0;
};

// The status, then (unless the body ends there) a four-byte count of entries, each a record of a
// count's length. The client only reads it: encode answers -7.
class VLPFileMessageReadDirReply : public VLPFileMessageOf<VLPFileMessageTypeReadDirReply> {
public:
    using VLPFileMessageOf::VLPFileMessageOf;
    KResult decode(VLPReader& reader) override;
    KResult encode(VLPWriter& writer) const override;

    int32_t status = 0;
    KSmartPtr<KMutableArray> entries;  // VLPFileDirEntry objects
};

using VLPFileMessageCloseDir = VLPFileHandleMessage<VLPFileMessageTypeCloseDir>;

class VLPFileMessageCreateDir : public VLPFileRecord<VLPFileMessageTypeCreateDir, VLPFileMessageCreateDir> {
public:
    using VLPFileRecord::VLPFileRecord;
    template <class Fields, class Message>
    static void fields(Fields& f, Message& m) {
        f.string(m.path);
        f.flag(m.withIntermediates);
    }

    KSmartPtr<KString> path;
    bool withIntermediates = false;
};

using VLPFileMessageDelete = VLPFilePathMessage<VLPFileMessageTypeDelete>;

class VLPFileMessageMove : public VLPFileRecord<VLPFileMessageTypeMove, VLPFileMessageMove> {
public:
    using VLPFileRecord::VLPFileRecord;
    template <class Fields, class Message>
    static void fields(Fields& f, Message& m) {
        f.string(m.source);
        f.string(m.destination);
    }

    KSmartPtr<KString> source;
    KSmartPtr<KString> destination;
};

using VLPFileMessagePathStats = VLPFilePathMessage<VLPFileMessageTypePathStats>;

class VLPFileMessagePathStatsReply
    : public VLPFileRecord<VLPFileMessageTypePathStatsReply, VLPFileMessagePathStatsReply> {
public:
    using VLPFileRecord::VLPFileRecord;
    template <class Fields, class Message>
    static void fields(Fields& f, Message& m) {
        f.stats(m.stats, m.forks);
        f.varintFlag(m.final);
    }

    VLPFTStats stats;
    int64_t forks = 0;
    bool final = false;  // false: a progress report
};

using VLPFileMessageShares = VLPFileMessageOf<VLPFileMessageTypeShares>;

// A u32 count of shares, each a record.
class VLPFileMessageSharesReply : public VLPFileMessageOf<VLPFileMessageTypeSharesReply> {
public:
    using VLPFileMessageOf::VLPFileMessageOf;
    KResult decode(VLPReader& reader) override;
    KResult encode(VLPWriter& writer) const override;

    struct Share {
        template <class Fields, class Record>
        static void fields(Fields& f, Record& share) {
            f.string(share.name);
            f.string(share.path);
            f.i32(share.flags);
            f.string(share.location);
        }

        KSmartPtr<KString> name;
        KSmartPtr<KString> path;
        int32_t flags = 0;
        KSmartPtr<KString> location;
    };
    std::vector<Share> shares;
};

class VLPFileMessageSendSessionStart
    : public VLPFileRecord<VLPFileMessageTypeSendSessionStart, VLPFileMessageSendSessionStart> {
public:
    using VLPFileRecord::VLPFileRecord;
    template <class Fields, class Message>
    static void fields(Fields& f, Message& m) {
        f.string(m.destinationFolder);
    }

    KSmartPtr<KString> destinationFolder;
};

// A count of paths, each a string.
class VLPFileMessageReceiveSessionStart : public VLPFileMessageOf<VLPFileMessageTypeReceiveSessionStart> {
public:
    using VLPFileMessageOf::VLPFileMessageOf;
    KResult decode(VLPReader& reader) override;
    KResult encode(VLPWriter& writer) const override;

    KSmartPtr<KArray> paths;  // KString elements; other elements are written as empty strings
};

using VLPFileMessageSessionFinish = VLPFileMessageOf<VLPFileMessageTypeSessionFinish>;
using VLPFileMessageSessionCancel = VLPFileMessageOf<VLPFileMessageTypeSessionCancel>;

class VLPFileMessageSessionStatistics
    : public VLPFileRecord<VLPFileMessageTypeSessionStatistics, VLPFileMessageSessionStatistics> {
public:
    using VLPFileRecord::VLPFileRecord;
    template <class Fields, class Message>
    static void fields(Fields& f, Message& m) {
        if constexpr (Fields::reading)
            f.stats(m.stats, m.forks);
        else
            f.stats(m.stats, 0);  // the client's trees have no forks
    }

    VLPFTStats stats;
    int64_t forks = 0;
};

class VLPFileMessageSessionCreateItem
    : public VLPFileRecord<VLPFileMessageTypeSessionCreateItem, VLPFileMessageSessionCreateItem> {
public:
    using VLPFileRecord::VLPFileRecord;
    template <class Fields, class Message>
    static void fields(Fields& f, Message& m) {
        f.u8(m.kind);
        f.string(m.name);
        if (m.kind == KindSymbolicLink)
            f.string(m.linkTarget);
        else if (m.kind == KindFile)
            f.varint(m.fileSize);
        f.attributes(m.attributes);
    }

    enum : uint8_t { KindFile = 0, KindSymbolicLink = 1, KindFolder = 2 };
    uint8_t kind = KindFile;
    KSmartPtr<KString> name;
    KSmartPtr<KString> linkTarget;  // KindSymbolicLink
    int64_t fileSize = 0;           // KindFile
    KSmartPtr<KMutableDictionary> attributes;
};

class VLPFileMessageSessionFileData
    : public VLPFileRecord<VLPFileMessageTypeSessionFileData, VLPFileMessageSessionFileData> {
public:
    using VLPFileRecord::VLPFileRecord;
    template <class Fields, class Message>
    static void fields(Fields& f, Message& m) {
        f.bytes(m.data, m.dataLength);
    }

    const uint8_t* data = nullptr;  // into the received message
    uint64_t dataLength = 0;
};

using VLPFileMessageSessionLevelUp = VLPFileMessageOf<VLPFileMessageTypeSessionLevelUp>;
