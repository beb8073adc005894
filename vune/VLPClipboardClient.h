// The "CLIPBOARD" channel of a VUNE session. Once open it announces the client's capabilities;
// the server answers with its own, which the listeners read ("autoSyncAvailable",
// "getSetAvailable", "supportsPromises") and the module keeps ("maxSize": the byte limit of a
// clipboard sent to the server). In automatic mode the local clipboard is offered as promises,
// the server's offers are reported and its data requests passed on; in manual mode the user
// sends and fetches, each exchange a transaction of its own, and the server's offers and
// requests are ignored. A clipboard that passed through the module carries its identifier and
// neither goes out again nor comes back in, so nothing travels in circles.
//
// Files are not exchanged on this channel: the client announces no file contracts, drops the
// file types from what it sends, and answers a request for a block of a contract it does not
// offer with "unknown contract".
//
// Threads: events fire under the module mutex, on the transport's reader thread for what the
// server sends and on the caller's for the client's own operations.
#pragma once

#include "VLPClientModule.h"
#include "VLPClipboardMessages.h"

#include "connection/VLClipboard.h"
#include "core/KDictionary.h"
#include "core/KString.h"

#include <functional>
#include <vector>

K_CLASS_STATICS(VLPClipboardClient);

class VLPClipboardClient : public KInherits<VLPClientModule, VLPClipboardClient_statics::typeNameVal> {
public:
    std::vector<std::function<void(VLPClipboardClient*)>> clipboardOpened;
    std::vector<std::function<void(VLPClipboardClient*, KDictionary*)>> serverCapsReceived;
    std::vector<std::function<void(VLPClipboardClient*, VLClipboard*)>> dataRequestReceived;
    std::vector<std::function<void(VLPClipboardClient*, KResult)>> dataSent;
    std::vector<std::function<void(VLPClipboardClient*, VLClipboard*)>> promisesReceived;
    std::vector<std::function<void(VLPClipboardClient*)>> waitingForData;
    std::vector<std::function<void(VLPClipboardClient*, VLClipboard*, KResult)>> dataReceived;

    VLPClipboardClient();
    ~VLPClipboardClient() override;

    KResult start(VLPTransportSrc* source, VLPTransportDest* destination);
    KResult stop();
    void setAutoSyncAvailable(bool available);

    // KResultNotReady before the channel is open; 0 when the clipboard is not sent.
    KResult sendClipboardPromises(VLClipboard* clipboard);
    KResult sendClipboardData(VLClipboard* clipboard);
    // `wanted` names the types asked for (null: every type).
    KResult requestClipboardData(VLClipboard* wanted);

    bool isAutoSync();
    KSmartPtr<KDictionary> serverCaps();

    void channelOpened(VLPTransportDest* destination, uint64_t channel, KResult result) override;
    void channelClosed() override;
    KResult handleMessage(const uint8_t* bytes, uint64_t length) override;

private:
    typedef std::unique_lock<std::recursive_mutex> Lock;

    KResult sendMessage(KObject* message);
    bool isReady() const { return m_channelStream != nullptr && !m_stopped; }
    bool serverCapability(const char* name);
    KResult handleBlockRequest(VLPClipboardMessageFileContractBlockRequest* request);

    KSmartPtr<KString> m_clientID;
    KSmartPtr<KMutableDictionary> m_clientCaps;
    KSmartPtr<KDictionary> m_serverCaps;
    uint32_t m_transactionCounter = 0;
    uint32_t m_pendingTransactionID = 0;
    bool m_stopped = false;
};
