#include "VLPClipboardClient.h"

#include "core/KGUID.h"
#include "core/KLog.h"
#include "core/KNumber.h"

namespace {

const char kModule[] = "VLPCbClient";

// The clipboard's types without one of them, in their order.
void dropType(VLClipboard* clipboard, const char* name) {
    KSmartPtr<KString> type = KString::stringWithUTF8String(name);
    KSmartPtr<KArray> types = clipboard->types();
    if (types && types->containsObject(type.get()))
        clipboard->removeType(type.get());
}

}  // namespace

VLPClipboardClient::VLPClipboardClient()
    : m_clientCaps(KMutableDictionary::dictionary()), m_serverCaps(KMutableDictionary::dictionary()) {
    logMessage(kModule, this, 3, "ctor.");
    KSmartPtr<KGUID> guid = KGUID::randomGUID();
    m_clientID = guid ? guid->stringValue() : KString::stringWithUTF8String("clipboard");
    // No file contracts are offered or taken on this channel.
    m_clientCaps->setBoolForKey(false, KSTR("fileContract").get());
    m_clientCaps->setBoolForKey(true, KSTR("autoSyncAvailable").get());
    m_clientCaps->setBoolForKey(false, KSTR("supportsPromises").get());
    m_clientCaps->setBoolForKey(false, KSTR("files").get());
}

VLPClipboardClient::~VLPClipboardClient() { logMessage(kModule, nullptr, 3, "dtor."); }

KResult VLPClipboardClient::start(VLPTransportSrc* source, VLPTransportDest* destination) {
    logMessage(kModule, this, 3, "starting clipboard.");
    KSmartPtr<KData> name = KData::dataWithBytes("CLIPBOARD", 9);
    int64_t channel = -1;
    return VLPClientModule::startWithTransport(source, destination, name.get(), &channel);
}

KResult VLPClipboardClient::stop() {
    Lock lock(m_moduleMutex);
    if (m_stopped)
        return KResultOK;
    logMessage(kModule, this, 3, "stopping clipboard.");
    m_stopped = true;
    if (m_destination && m_channel >= 0)
        stopChannel(m_channel);
    return KResultOK;
}

void VLPClipboardClient::channelOpened(VLPTransportDest* destination, uint64_t channel, KResult result) {
    Lock lock(m_moduleMutex);
    if (result != 0) {
        logMessage(kModule, this, 3, "clipboard open fail");
        reportError(result, "clipboard open fail");
        return;
    }
    VLPClientModule::channelOpened(destination, channel, result);
    logMessage(kModule, this, 3, "opened.");
    for (const auto& observer : clipboardOpened)
        observer(this);
    KSmartPtr<VLPClipboardMessageClientCaps> caps = kNew<VLPClipboardMessageClientCaps>();
    caps->caps = m_clientCaps;
    sendMessage(caps.get());
}

void VLPClipboardClient::channelClosed() { logMessage(kModule, this, 3, "closed."); }

KResult VLPClipboardClient::sendMessage(KObject* message) {
    std::vector<uint8_t> bytes;
    const KResult r = VLPClipboardMessages::encode(message, &bytes);
    if (r >= 0)
        sendMessageData(bytes.data(), bytes.size());
    return r;
}

bool VLPClipboardClient::isAutoSync() {
    Lock lock(m_moduleMutex);
    return m_clientCaps->boolForKey(KSTR("autoSyncAvailable").get());
}

KSmartPtr<KDictionary> VLPClipboardClient::serverCaps() {
    Lock lock(m_moduleMutex);
    return m_serverCaps;
}

bool VLPClipboardClient::serverCapability(const char* name) {
    KSmartPtr<KString> key = KString::stringWithUTF8String(name);
    return m_serverCaps && m_serverCaps->boolForKey(key.get());
}

void VLPClipboardClient::setAutoSyncAvailable(bool available) {
    Lock lock(m_moduleMutex);
    if (available == isAutoSync())
        return;
    if (!available && m_pendingTransactionID != 0) {
        logMessage(kModule, this, 3, "autosync disabled with pending trx, finalize it.");
        m_pendingTransactionID = 0;
    }
    m_clientCaps->setBoolForKey(available, KSTR("autoSyncAvailable").get());
    if (!isReady())
        return;
    logMessage(kModule, this, 3, "sending changed ClientCaps.");
    KSmartPtr<VLPClipboardMessageClientCaps> caps = kNew<VLPClipboardMessageClientCaps>();
    caps->caps = m_clientCaps;
    sendMessage(caps.get());
}

KResult VLPClipboardClient::sendClipboardPromises(VLClipboard* clipboard) {
    Lock lock(m_moduleMutex);
    if (!isReady()) {
        logMessage(kModule, this, 3, "send promises: clipboard client not ready, ignoring");
        return KResultNotReady;
    }
    if (!clipboard)
        return KResultInvalidArguments;
    if (!clipboard->addFileContractID(m_clientID.get())) {
        logMessage(kModule, this, 3, "sendClipboardPromises add UUID: EPIC FAIL");
        return KResultOK;
    }
    ++m_transactionCounter;
    dropType(clipboard, "com.kestal.files");
    dropType(clipboard, "com.kestal.file-contract");
    dropType(clipboard, "com.kestal.file-contract-proposal");
    logMessage(kModule, this, 3, "sending: [%d] Promises.", int(m_transactionCounter));
    KSmartPtr<VLPClipboardMessagePromises> message = kNew<VLPClipboardMessagePromises>();
    message->transactionID = m_transactionCounter;
    message->clipboard = clipboard;
    message->fileContractID = -1;
    return sendMessage(message.get());
}

KResult VLPClipboardClient::sendClipboardData(VLClipboard* clipboard) {
    Lock lock(m_moduleMutex);
    if (!isReady()) {
        logMessage(kModule, this, 3, "send data: clipboard client not ready, ignoring");
        return KResultNotReady;
    }
    if (!clipboard)
        return KResultInvalidArguments;
    if (!clipboard->addFileContractID(m_clientID.get())) {
        logMessage(kModule, this, 3, "sendClipboardData add UUID: EPIC FAIL");
        return KResultOK;
    }
    dropType(clipboard, "com.kestal.files");
    dropType(clipboard, "com.kestal.file-contract");
    dropType(clipboard, "com.kestal.file-contract-proposal");
    logMessage(kModule, this, 3, "sending clipboard data.");
    logMessage(kModule, this, 3, "clipboard size: %u.", unsigned(clipboard->totalDataLength()));
    KSmartPtr<KObject> limitObject = m_serverCaps ? m_serverCaps->objectForKey(KSTR("maxSize").get()) : nullptr;
    KNumber* limitNumber = limitObject ? kQueryClass<KNumber>(limitObject.get()) : nullptr;
    const uint64_t limit = limitNumber ? uint64_t(uint32_t(limitNumber->longLongValue())) : 0;
    if (!isAutoSync()) {
        ++m_transactionCounter;
        while (limit && clipboard->totalDataLength() > limit) {
            KSmartPtr<KString> largest = clipboard->largestDataType();
            if (!largest)
                break;
            logMessage(kModule, this, 3, "removing [%s]", largest->UTF8String());
            clipboard->clearDataForType(largest.get());
        }
        if (limit && clipboard->totalDataLength() == 0) {
            logMessage(kModule, this, 3, "final clipboard is empty (contents don't fit at all?), cancel sending.");
            for (const auto& observer : dataSent)
                observer(this, KResultFail);
            return KResultOK;
        }
    } else if (limit && clipboard->totalDataLength() > limit) {
        logMessage(kModule, this, 3, "clipboard size is too big (%u > %u), removing data.",
                   unsigned(clipboard->totalDataLength()), unsigned(limit));
        KSmartPtr<KArray> types = clipboard->types();
        for (uint64_t i = 0; types && i < types->count(); ++i)
            clipboard->clearDataForType(kQueryClass<KString>(types->objectPointerAtIndex(i)));
    }
    logMessage(kModule, this, 3, "final clipboard size: %u.", unsigned(clipboard->totalDataLength()));
    logMessage(kModule, this, 3, "sending: [%d] Data.", int(m_transactionCounter));
    KSmartPtr<VLPClipboardMessageData> message = kNew<VLPClipboardMessageData>();
    message->transactionID = m_transactionCounter;
    message->clipboard = clipboard;
    return sendMessage(message.get());
}

KResult VLPClipboardClient::requestClipboardData(VLClipboard* wanted) {
    Lock lock(m_moduleMutex);
    if (!isReady()) {
        logMessage(kModule, this, 3, "send data request: clipboard client not ready, ignoring");
        return KResultNotReady;
    }
    logMessage(kModule, this, 3, "sending clipboard data request.");
    const uint32_t transaction = isAutoSync() ? m_pendingTransactionID : ++m_transactionCounter;
    for (const auto& observer : waitingForData)
        observer(this);
    logMessage(kModule, this, 3, "sending: [%d] DataRequest.", int(transaction));
    KSmartPtr<VLPClipboardMessageDataRequest> message = kNew<VLPClipboardMessageDataRequest>();
    message->transactionID = transaction;
    message->clipboard = wanted ? KSmartPtr<VLClipboard>(wanted) : kNew<VLClipboard>();
    return sendMessage(message.get());
}

KResult VLPClipboardClient::handleBlockRequest(VLPClipboardMessageFileContractBlockRequest* request) {
    // The client offers no contracts: every block asked for is of a contract unknown here.
    KSmartPtr<VLPClipboardMessageFileContractBlock> answer = kNew<VLPClipboardMessageFileContractBlock>();
    answer->requestTag = request->requestTag;
    answer->contractID = request->contractID;
    answer->fileID = request->fileID;
    answer->offset = request->offset;
    answer->status = VLPClipboardMessageFileContractBlock::statusUnknownContract;
    return sendMessage(answer.get());
}

KResult VLPClipboardClient::handleMessage(const uint8_t* bytes, uint64_t length) {
    Lock lock(m_moduleMutex);
    if (m_stopped)
        return KResultOK;
    uint8_t type = 0xFF;
    KSmartPtr<KObject> message;
    KResult r = VLPClipboardMessages::decode(bytes, length, &type, &message);
    if (type != kVLPClipboardFileContractBlock && type != kVLPClipboardFileContractBlockRequest && type != 0xFF)
        logMessage(kModule, this, 3, "got message from server: %d.", int(type));
    const bool unknown = r == KResultNotImplemented || type == kVLPClipboardClientCaps ||
                         type == kVLPClipboardFileContractProposalAccept ||
                         type == kVLPClipboardFileContractProposalCancel;
    if (unknown) {
        logMessage(kModule, this, 1, "unknown message: %d.", int(type));
        m_pendingTransactionID = 0;
        return KResultFail;
    }
    if (r < 0)
        return r;
    MObject* m = static_cast<MObject*>(message.get());
    switch (type) {
    case kVLPClipboardServerCaps: {
        auto* caps = kQueryClass<VLPClipboardMessageServerCaps>(m);
        logMessage(kModule, this, 3, "got: ServerCaps:");
        m_serverCaps = caps->caps ? caps->caps : KSmartPtr<KDictionary>(KMutableDictionary::dictionary());
        KSmartPtr<KDictionary> held = m_serverCaps;
        for (const auto& observer : serverCapsReceived)
            observer(this, held.get());
        return KResultOK;
    }
    case kVLPClipboardPromises: {
        auto* promises = kQueryClass<VLPClipboardMessagePromises>(m);
        logMessage(kModule, this, 3, "got: [%d] Promises.", int(promises->transactionID));
        if (!promises->clipboard->addFileContractID(m_clientID.get()))
            return KResultOK;
        if (!isAutoSync()) {
            logMessage(kModule, this, 3, "Promises in manual mode, ignoring.");
            return KResultOK;
        }
        m_pendingTransactionID = promises->transactionID;
        for (const auto& observer : promisesReceived)
            observer(this, promises->clipboard.get());
        return KResultOK;
    }
    case kVLPClipboardDataRequest: {
        auto* request = kQueryClass<VLPClipboardMessageDataRequest>(m);
        logMessage(kModule, this, 3, "got: [%d] DataRequest.", int(request->transactionID));
        if (!isAutoSync()) {
            logMessage(kModule, this, 3, "DataRequest in manual mode, ignoring.");
            return KResultOK;
        }
        for (const auto& observer : dataRequestReceived)
            observer(this, request->clipboard.get());
        return KResultOK;
    }
    case kVLPClipboardData: {
        auto* data = kQueryClass<VLPClipboardMessageData>(m);
        logMessage(kModule, this, 3, "got: [%d] Data.", int(data->transactionID));
        if (!data->clipboard->addFileContractID(m_clientID.get()))
            return KResultOK;
        for (const auto& observer : dataReceived)
            observer(this, data->clipboard.get(), KResultOK);
        m_pendingTransactionID = 0;
        return KResultOK;
    }
    case kVLPClipboardStatus: {
        auto* status = kQueryClass<VLPClipboardMessageStatus>(m);
        logMessage(kModule, this, 3, "got: [%d] Status.", int(status->transactionID));
        logMessage(kModule, this, 3, "status: %d.", int(status->status));
        if (m_pendingTransactionID != 0) {
            for (const auto& observer : dataReceived)
                observer(this, nullptr, KResultFail);
        } else {
            for (const auto& observer : dataSent)
                observer(this, status->status == 0 ? KResultOK : KResultFail);
        }
        m_pendingTransactionID = 0;
        return KResultOK;
    }
    case kVLPClipboardFileContractBlockRequest:
        return handleBlockRequest(kQueryClass<VLPClipboardMessageFileContractBlockRequest>(m));
    default:
        // Blocks, closes and proposals of contracts the client never takes part in.
        logMessage(kModule, this, 3, "file contract message %d, not taking part.", int(type));
        return KResultOK;
    }
}
