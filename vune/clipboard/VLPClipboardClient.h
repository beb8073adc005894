// The "CLIPBOARD" channel of a VUNE session. Once open it announces the client's capabilities;
// the server answers with its own, which the listeners read ("autoSyncAvailable",
// "getSetAvailable", "supportsPromises") and the module keeps ("maxSize": the byte limit of a
// clipboard sent to the server). In automatic mode the local clipboard is offered as promises,
// the server's offers are reported and its data requests passed on; in manual mode the user
// sends and fetches, each exchange a transaction of its own, and the server's offers and
// requests are ignored. A clipboard that passed through the module carries its identifier and
// neither goes out again nor comes back in, so nothing travels in circles.
//
// Files travel as file contracts when the server has the "fileContract" capability (in automatic
// mode). Files copied here are proposed to the user (an alert); once accepted they are indexed on
// a thread of their own and offered as a numbered send contract in a promise, whose blocks the
// server then asks for. Files copied on the server are announced by a proposal; once the user
// accepts it the server indexes them and promises a contract, which a receive contract and its
// runner download block by block, one request at a time. The alerts are shown on every renderer
// of the session's renderer holder (setRenderer) and reported to `alertRequested`; how each ended
// comes back from the renderers (or a caller) through alertFinished.
//
// Threads: events fire under the module mutex, on the transport's reader thread for what the
// server sends and on the caller's for the client's own operations.
#pragma once

#include "clipboard/MVLClipboardStateAlert.h"
#include "clipboard/MVLPClipboardClient.h"
#include "clipboard/VLPClipboardMessages.h"
#include "files/MVLClipboardFileContractDataSource.h"
#include "files/VLFileContract.h"
#include "session/VLPClientModule.h"

#include "connection/MVLPWindowedRenderer.h"
#include "connection/VLClipboard.h"
#include "core/KDictionary.h"
#include "core/KString.h"

#include <functional>
#include <map>
#include <vector>

class MVLFileDownloadUI;
class VLFileContractRunner;
class VLPClipboardAlertRelay;
class VLPClipboardFileIndexator;

K_CLASS_STATICS(VLPClipboardClient);

class VLPClipboardClient
    : public KInheritsImplementsN<VLPClientModule, VLPClipboardClient_statics::typeNameVal, MVLPClipboardClient,
                                  MVLClipboardFileContractDataSource, MVLClipboardStateAlert> {
public:
    // The alerts of the clipboard's file transfer, shown in every window of the session.
    enum Alert : int32_t {
        AlertLocalFilesCopied = 1,
        AlertIndexing,
        AlertIndexingCancelled,
        AlertFilesSent,
        AlertRemoteFilesCopied,
        AlertRemoteIndexing,
        AlertRemoteIndexingCancelled,
        AlertRemoteIndexingFailed,
        AlertRemoteFilesReady,
    };
    // The state of the file transfer: idle, asking to send local files, asking to receive remote
    // ones, indexing the local files, waiting for the server's indexing.
    enum FileState : int32_t {
        FileIdle = 0,
        FileAskSend = 1,
        FileAskReceive = 2,
        FileIndexing = 3,
        FileRemoteIndexing = 4,
    };

    std::vector<std::function<void(VLPClipboardClient*)>> clipboardOpened;
    std::vector<std::function<void(VLPClipboardClient*, KDictionary*)>> serverCapsReceived;
    std::vector<std::function<void(VLPClipboardClient*, VLClipboard*)>> dataRequestReceived;
    std::vector<std::function<void(VLPClipboardClient*, KResult)>> dataSent;
    std::vector<std::function<void(VLPClipboardClient*, VLClipboard*)>> promisesReceived;
    std::vector<std::function<void(VLPClipboardClient*)>> waitingForData;
    std::vector<std::function<void(VLPClipboardClient*, VLClipboard*, KResult)>> dataReceived;
    // An alert to show: its kind, text, button title, whether the button says yes, and how long it
    // stays in seconds (-1 until answered).
    std::vector<std::function<void(VLPClipboardClient*, int32_t, KString*, KString*, bool, double)>> alertRequested;

    VLPClipboardClient();
    ~VLPClipboardClient() override;

    // MVLPClipboardClient
    KResult start(VLPTransportSrc* source, VLPTransportDest* destination) override;
    KResult stop() override;
    void setAutoSyncAvailable(bool available) override;
    KResult sendClipboardPromises(VLClipboard* clipboard) override;
    KResult sendClipboardData(VLClipboard* clipboard) override;
    KResult requestClipboardData(VLClipboard* wanted) override;

    bool isAutoSync();
    KSmartPtr<KDictionary> serverCaps();

    // How the last alert ended: 0 its button, -2 its time ran out, -3 dismissed.
    void alertFinished(KResult result);
    // The session's renderer holder (null detaches): the alerts go to each of its renderers, and
    // the module follows the holder when its renderers change.
    void setRenderer(MVLPRenderer* holder);
    // Takes the alert handler off the renderers it was on and puts one on each of the holder's.
    void attachToRenderers();
    int32_t fileContractState();
    // The windows of the received contracts' downloads; the class factory's when not set.
    void setDownloadUI(MVLFileDownloadUI* ui);
    // The contracts now offered and received (for tests and statistics).
    size_t sendContractCount();
    size_t receiveContractCount();

    // MVLClipboardFileContractDataSource
    KResult requestBlock(int32_t contractId, int32_t fileIndex, int32_t reserved, int64_t offset,
                         int64_t length) override;
    void closeContract(int32_t contractId) override;
    // Keeps a received contract's runner; earlier runners are cancelled, finished ones let go.
    void addRunner(VLFileContractRunner* runner) override;
    // MVLClipboardStateAlert
    void indexingFinished(KData* data, KResult result) override;

    void channelOpened(VLPTransportDest* destination, uint64_t channel, KResult result) override;
    void channelClosed() override;
    KResult handleMessage(const uint8_t* bytes, uint64_t length) override;

private:
    typedef std::unique_lock<std::recursive_mutex> Lock;

    KResult sendMessage(KObject* message);
    bool isReady() const { return m_channelStream != nullptr && !m_stopped; }
    bool serverCapability(const char* name);
    KResult handleBlockRequest(VLPClipboardMessageFileContractBlockRequest* request);
    KResult handleBlock(VLPClipboardMessageFileContractBlock* block);
    void handleContractClose(int32_t contractId);
    void handleProposal();
    void handleContractPromises(VLPClipboardMessagePromises* promises);
    // The clipboard's contract offered as the next send contract; its number, or -1 for none.
    int32_t registerSendContract(VLClipboard* clipboard);
    void setUpReceiveContract(int32_t contractId, VLClipboard* clipboard);
    void showAlert(int32_t alert);
    // Whether `clipboard` may go to the server now, stamped with this client's id; when not, the
    // caller answers `*refusal`. `call` names the operation in the log.
    bool mayOffer(VLClipboard* clipboard, const char* action, const char* call, KResult* refusal);
    // Drops the file types the server does not take, then sends the promises.
    KResult sendPromisesMessage(VLClipboard* clipboard);

    KSmartPtr<KGUID> m_clientID;
    KSmartPtr<KMutableDictionary> m_clientCaps;
    KSmartPtr<KDictionary> m_serverCaps;
    uint32_t m_transactionCounter = 0;
    uint32_t m_pendingTransactionID = 0;
    bool m_stopped = false;

    uint32_t m_nextSendContractID = 0;
    std::map<int32_t, KSmartPtr<VLFileSendContract>> m_sendContracts;
    std::map<int32_t, KSmartPtr<VLFileContract>> m_receiveContracts;
    std::vector<KSmartPtr<VLFileContractRunner>> m_runners;
    int32_t m_fileState = FileIdle;
    KSmartPtr<VLClipboard> m_pendingFileClipboard;
    KSmartPtr<VLPClipboardFileIndexator> m_indexator;
    KSmartPtr<MVLFileDownloadUI> m_downloadUI;

    struct AttachedRenderer {
        KSmartPtr<MVLPWindowedRenderer> renderer;
        KSmartPtr<MVLPWindowedRenderer::AlertResultHandler> handler;
    };
    void detachFromRenderers();
    KSmartPtr<MVLPRenderer> m_rendererHolder;
    std::vector<AttachedRenderer> m_renderers;
    // What the renderers call: it holds the module until the module lets go of the renderers.
    KSmartPtr<VLPClipboardAlertRelay> m_relay;
    KSmartPtr<KSelector> m_renderersObserver;
};
