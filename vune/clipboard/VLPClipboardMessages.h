// The messages of a VUNE session's clipboard channel ("CLIPBOARD"): keyed binary records whose
// field 0 is the message type (an unsigned 8-bit integer). Both sides announce capabilities; the
// side whose clipboard changed offers its types (promises), the other asks for data, the
// offering side answers with it, and the server reports the result of what the client sent.
// Files copied on one side travel as file contracts: blocks asked for and answered, contracts
// closed, and the server's proposal that the client may accept or withdraw.
//
// A clipboard travels as a nested record: the type names (field 0) and, at the same occurrence
// index, their bytes (field 1; none for a type that is only promised).
#pragma once

#include "connection/VLClipboard.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KObject.h"
#include "serialization/MDataCoding.h"

#include <cstdint>
#include <vector>

enum : uint8_t {
    kVLPClipboardClientCaps = 0,
    kVLPClipboardServerCaps = 1,
    kVLPClipboardPromises = 2,
    kVLPClipboardDataRequest = 3,
    kVLPClipboardData = 4,
    kVLPClipboardStatus = 5,
    kVLPClipboardFileContractBlock = 6,
    kVLPClipboardFileContractBlockRequest = 7,
    kVLPClipboardFileContractClose = 8,
    kVLPClipboardFileContractProposalNew = 9,
    kVLPClipboardFileContractProposalAccept = 10,
    kVLPClipboardFileContractProposalCancel = 11,
};

K_CLASS_STATICS(VLPClipboardMessage);

class VLPClipboardMessage
    : public KInheritsImplements1<KObject, MDataCoding, VLPClipboardMessage_statics::typeNameVal> {};

#define VLP_CLIPBOARD_MESSAGE(Name)                                                                                    \
    K_CLASS_STATICS(Name);                                                                                             \
    class Name : public KInherits<VLPClipboardMessage, Name##_statics::typeNameVal>

#define VLP_CLIPBOARD_MESSAGE_CODING                                                                                   \
    KResult encodeWithCoder(MDataEncoder* encoder) override;                                                           \
    KResult decodeWithCoder(MDataDecoder* decoder) override;

// Types 0 and 1: capability names and values as pairs.
VLP_CLIPBOARD_MESSAGE(VLPClipboardMessageClientCaps) {
public:
    KSmartPtr<KDictionary> caps;
    VLP_CLIPBOARD_MESSAGE_CODING
};

VLP_CLIPBOARD_MESSAGE(VLPClipboardMessageServerCaps) {
public:
    KSmartPtr<KDictionary> caps;
    VLP_CLIPBOARD_MESSAGE_CODING
};

VLP_CLIPBOARD_MESSAGE(VLPClipboardMessagePromises) {
public:
    int32_t fileContractID = -1;  // -2 from the server after its file indexing failed
    uint32_t transactionID = 0;
    KSmartPtr<VLClipboard> clipboard;
    VLP_CLIPBOARD_MESSAGE_CODING
};

VLP_CLIPBOARD_MESSAGE(VLPClipboardMessageDataRequest) {
public:
    uint32_t transactionID = 0;
    KSmartPtr<VLClipboard> clipboard;
    VLP_CLIPBOARD_MESSAGE_CODING
};

VLP_CLIPBOARD_MESSAGE(VLPClipboardMessageData) {
public:
    uint32_t transactionID = 0;
    KSmartPtr<VLClipboard> clipboard;
    VLP_CLIPBOARD_MESSAGE_CODING
};

VLP_CLIPBOARD_MESSAGE(VLPClipboardMessageStatus) {
public:
    uint32_t transactionID = 0;
    uint8_t status = 0;  // 0 success
    VLP_CLIPBOARD_MESSAGE_CODING
};

VLP_CLIPBOARD_MESSAGE(VLPClipboardMessageFileContractBlockRequest) {
public:
    int32_t requestTag = -1;
    int32_t contractID = -1;
    int32_t fileID = -1;
    int64_t length = 0;
    int64_t offset = 0;
    VLP_CLIPBOARD_MESSAGE_CODING
};

VLP_CLIPBOARD_MESSAGE(VLPClipboardMessageFileContractBlock) {
public:
    enum : int8_t { statusOK = 0, statusUnknownContract = 1, statusFailed = 2, statusReadError = 3 };
    int32_t requestTag = -1;
    int32_t contractID = -1;
    int32_t fileID = -1;
    int64_t offset = 0;
    KSmartPtr<KData> data;
    int8_t status = -1;
    VLP_CLIPBOARD_MESSAGE_CODING
};

VLP_CLIPBOARD_MESSAGE(VLPClipboardMessageFileContractClose) {
public:
    int32_t contractID = -1;
    VLP_CLIPBOARD_MESSAGE_CODING
};

VLP_CLIPBOARD_MESSAGE(VLPClipboardMessageFileContractProposalNew){public : VLP_CLIPBOARD_MESSAGE_CODING};
VLP_CLIPBOARD_MESSAGE(VLPClipboardMessageFileContractProposalAccept){public : VLP_CLIPBOARD_MESSAGE_CODING};
VLP_CLIPBOARD_MESSAGE(VLPClipboardMessageFileContractProposalCancel){public : VLP_CLIPBOARD_MESSAGE_CODING};

namespace VLPClipboardMessages {

KSmartPtr<KObject> messageForType(uint8_t type);
// One received message body: its type and the decoded message. KResultNotImplemented (with the
// type set) for a type without a message.
KResult decode(const uint8_t* bytes, uint64_t length, uint8_t* type, KSmartPtr<KObject>* message);
KResult encode(KObject* message, std::vector<uint8_t>* bytes);

}  // namespace VLPClipboardMessages
