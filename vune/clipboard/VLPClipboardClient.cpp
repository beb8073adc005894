/*
 * Runs the clipboard channel of a session: it offers local clipboards as promises, exchanges their
 * data, and moves copied files as numbered contracts read block by block. Server messages enter
 * through handleMessage, user answers through alertFinished and the indexing result through
 * indexingFinished; the three meet in m_fileState, which decides whether an event still counts.
 * m_moduleMutex guards this state and is locked again by nested calls, so it has to be recursive.
 * Observers are called with it held. Transaction numbers link promises, requests and data, and a
 * pending number of 0 means that nothing is awaited.
 */
#include "clipboard/VLPClipboardClient.h"

#include "clipboard/VLPClipboardFileIndexator.h"
#include "files/VLFileContractLinux.h"

#include "connection/MVLFileDownloadUI.h"
#include "core/KGUID.h"
#include "core/KLog.h"
#include "core/KMainThread.h"
#include "core/KNumber.h"
#include "imaging/KColor.h"
#include "serialization/KPropertyList.h"
#include "system/KLocalize.h"

#include <mutex>
#include <string>

// Stands between the renderers and the module: the renderers' alert handlers and the holder's
// observer call it, and it holds the module only while the module is attached to them, so a
// result that comes after the module let go reaches nothing.
K_CLASS_STATICS(VLPClipboardAlertRelay);
class VLPClipboardAlertRelay : public KInherits<KObject, VLPClipboardAlertRelay_statics::typeNameVal> {
public:
    explicit VLPClipboardAlertRelay(VLPClipboardClient* module) : m_module(module) {}
    void alertFinished(KResult result) {
        if (KSmartPtr<VLPClipboardClient> module = held())
            module->alertFinished(result);
    }
    void renderersChanged() {
        if (KSmartPtr<VLPClipboardClient> module = held())
            module->attachToRenderers();
    }
    // The module, which the caller lets go of once it no longer touches it.
    KSmartPtr<VLPClipboardClient> letGo() {
        std::lock_guard<std::mutex> lock(m_lock);
        KSmartPtr<VLPClipboardClient> module = m_module;
        m_module = nullptr;
        return module;
    }

private:
    // Copies the reference under m_lock and gives the lock back before the caller uses the module.
    // setRenderer calls letGo with the module's mutex held, so calling into the module under
    // m_lock would take the two locks in the opposite order and could deadlock. The copy keeps the
    // module alive during the call.
    KSmartPtr<VLPClipboardClient> held() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_module;
    }
    std::mutex m_lock;
    KSmartPtr<VLPClipboardClient> m_module;
};

// The selectors the renderers and the holder keep: each holds the relay, so that one kept or
// posted after the module let go still finds it.
class VLPClipboardAlertHandler : public MVLPWindowedRenderer::AlertResultHandler {
public:
    explicit VLPClipboardAlertHandler(VLPClipboardAlertRelay* relay)
        : MVLPWindowedRenderer::AlertResultHandler(relay), m_relay(relay) {}
    void perform(KResult result) override { m_relay->alertFinished(result); }
    // The selector carries the result and is bound to the relay, not to this handler, so it can
    // run after the handler has been removed.
    KSmartPtr<KSelector> bind(KResult result) override {
        return kBind(m_relay.get(), &VLPClipboardAlertRelay::alertFinished, result);
    }

private:
    const KSmartPtr<VLPClipboardAlertRelay> m_relay;
};

class VLPClipboardRenderersObserver : public KSelector {
public:
    explicit VLPClipboardRenderersObserver(VLPClipboardAlertRelay* relay) : KSelector(relay), m_relay(relay) {}
    void perform() override { m_relay->renderersChanged(); }

private:
    const KSmartPtr<VLPClipboardAlertRelay> m_relay;
};

namespace {

const char kModule[] = "VLPCbClient";

// The clipboard's types without one of them, in their order.
void dropType(VLClipboard* clipboard, const char* name) {
    // Changes the caller's clipboard in place; a type that is not listed leaves it as it was.
    KSmartPtr<KString> type = KString::stringWithUTF8String(name);
    KSmartPtr<KArray> types = clipboard->types();
    if (types && types->containsObject(type.get()))
        clipboard->removeType(type.get());
}

bool hasType(VLClipboard* clipboard, const char* name) {
    KSmartPtr<KString> type = KString::stringWithUTF8String(name);
    KSmartPtr<KArray> types = clipboard ? clipboard->types() : nullptr;
    return types && types->containsObject(type.get());
}

const char kFiles[] = "com.kestal.files";
const char kFileContract[] = "com.kestal.file-contract";
const char kFileContractProposal[] = "com.kestal.file-contract-proposal";

// The decoded contract description a clipboard carries, or null.
KSmartPtr<KDictionary> contractOf(VLClipboard* clipboard) {
    KSmartPtr<KData> data = clipboard ? clipboard->dataForType(KSTR(kFileContract).get()) : nullptr;
    if (!data || data->length() == 0)
        return nullptr;
    // Data that decodes to something other than a dictionary gives null as well, so callers have a
    // single case to handle.
    KSmartPtr<KObject> list = KPropertyList::propertyListWithData(data.get());
    return KSmartPtr<KDictionary>(kQueryClass<KDictionary>(list.get()));
}

// One alert's text and button, each with the comment that klocalize takes beside it. The duration
// goes unchanged to the observers and renderers; the two indexing alerts, which stand for work of
// unknown length, have -1.
struct AlertText {
    const char* text;
    const char* textComment;
    const char* button;
    const char* buttonComment;
    double duration;
};

const char kText[] = "[ClipboardAlert] text";
const char kGray[] = "[ClipboardAlert] gray button text";
const char kButton[] = "[ClipboardAlert] button";

// The order of the rows is the numbering of the alerts: showAlert reads row alert - 1, so alert 3
// is kAlerts[2], "Clipboard canceled". A row added or moved in the middle shifts the ones after it
// and needs the alert constants changed with it.
const AlertText kAlerts[] = {
    {"You have copied files into clipboard.", kText, "Send to remote computer", kButton, 20},
    {"Indexing files in the clipboard, please wait", kText, "OK", kGray, -1},
    {"Clipboard canceled", kText, "OK", kGray, 4},
    {"Files were sent. Paste the contents on the remote computer.", "[ClipboardAlert] files ready, paste on remote",
     "OK", kGray, 4},
    {"You have copied files to the clipboard on remote computer.", kText, "Receive clipboard", kButton, 20},
    {"Indexing files in the clipboard on the remote machine, please wait", kText, "OK", kGray, -1},
    {"Clipboard canceled on remote device", kText, "OK", kGray, 4},
    {"Failed to index files in the clipboard.", kText, "OK", kGray, 4},
    {"Files are ready to transfer.", "[ClipboardAlert] ", "Start Transfer", kButton, 4},
};

}  // namespace

VLPClipboardClient::VLPClipboardClient()
    : m_clientCaps(KMutableDictionary::dictionary()), m_serverCaps(KMutableDictionary::dictionary()) {
    logMessage(kModule, this, kLogDebug, "ctor.");
    // This ID is stamped on clipboards going out and coming in. Where addFileContractID refuses
    // the stamp, the clipboard goes no further, in mayOffer as well as in handleMessage.
    m_clientID = KGUID::randomGUID();
    m_clientCaps->setBoolForKey(true, KSTR("fileContract").get());
    m_clientCaps->setBoolForKey(true, KSTR("autoSyncAvailable").get());
    m_clientCaps->setBoolForKey(false, KSTR("supportsPromises").get());
    m_clientCaps->setBoolForKey(false, KSTR("files").get());
}

VLPClipboardClient::~VLPClipboardClient() {
    logMessage(kModule, nullptr, kLogDebug, "dtor.");
    // The indexator was given this module as its receiver, so one still present has to be stopped
    // before the module goes away.
    if (m_indexator)
        m_indexator->stop();
}

KResult VLPClipboardClient::start(VLPTransportSrc* source, VLPTransportDest* destination) {
    logMessage(kModule, this, kLogDebug, "starting clipboard.");
    // The length of 9 covers the letters of the name without the terminating zero. The result
    // tells of the start alone; the opening itself is reported later to channelOpened.
    KSmartPtr<KData> name = KData::dataWithBytes("CLIPBOARD", 9);
    int64_t channel = -1;
    return VLPClientModule::startWithTransport(source, destination, name.get(), &channel);
}

KResult VLPClipboardClient::stop() {
    // Letting the renderers go may drop the last reference but the caller's.
    KSmartPtr<VLPClipboardClient> keep(this);
    Lock lock(m_moduleMutex);
    if (m_stopped)
        return KResultOK;
    logMessage(kModule, this, kLogDebug, "stopping clipboard.");
    // Set before the lock is released further down. In that gap handleMessage returns at once,
    // attachToRenderers attaches nothing, setRenderer refuses a new holder, and a second stop does
    // nothing.
    m_stopped = true;
    if (m_destination && m_channel >= 0)
        stopChannel(m_channel);
    if (m_indexator) {
        KSmartPtr<VLPClipboardFileIndexator> indexator = m_indexator;
        // The indexing thread reports through indexingFinished, which takes this same mutex.
        // Stopping the indexator with the lock held could leave the two waiting for each other, so
        // a local reference is taken and the lock let go for the call.
        lock.unlock();
        indexator->stop();
        lock.lock();
        m_indexator = nullptr;
    }
    std::map<int32_t, KSmartPtr<VLFileContract>> received;
    // The map is emptied by the swap before the contracts are closed, so a call to closeContract
    // in between cannot disturb the loop. Each contract loses its data source first, which leaves
    // its close no way to send a message through this module.
    received.swap(m_receiveContracts);
    for (auto& entry : received) {
        entry.second->setDataSource(nullptr);
        entry.second->close();
    }
    m_runners.clear();
    // A null holder passes the m_stopped test in setRenderer, so the observer, the handlers and
    // the relay are let go even though the module is already marked as stopped.
    setRenderer(nullptr);
    return KResultOK;
}

void VLPClipboardClient::setRenderer(MVLPRenderer* holder) {
    // The relay's reference to this module, dropped after the lock (it may be the last one).
    KSmartPtr<VLPClipboardClient> released;
    Lock lock(m_moduleMutex);
    if (m_stopped && holder)
        return;
    // The same observer object serves one holder after another, so it has to leave the old holder
    // before m_rendererHolder is overwritten; afterwards the old holder could no longer be reached
    // from here.
    if (m_rendererHolder && m_renderersObserver)
        m_rendererHolder->removeRendererObserver(m_renderersObserver.get());
    m_rendererHolder = holder;
    if (holder) {
        if (!m_relay) {
            m_relay = kNew<VLPClipboardAlertRelay>(this);
            m_renderersObserver = kNew<VLPClipboardRenderersObserver>(m_relay.get());
        }
        holder->addRendererObserver(m_renderersObserver.get());
    }
    // This call also lets go of the old holder's renderers, because attachToRenderers starts by
    // detaching. With a null holder it does nothing beyond that.
    attachToRenderers();
    if (!holder && m_relay) {
        // The relay is emptied after the handlers' removal has been posted; a result that arrives
        // later finds no module in it. Locals are destroyed in reverse order, so "released" has to
        // stay declared above the lock for its reference to be dropped once the mutex is free.
        released = m_relay->letGo();
        m_relay = nullptr;
        m_renderersObserver = nullptr;
    }
}

// Builds the list anew on each call instead of comparing old and new renderers. Because it
// detaches first, repeated calls from renderersChanged do not give a renderer two handlers.
// Renderers that are not windowed are passed over, as they have no alerts to show.
void VLPClipboardClient::attachToRenderers() {
    Lock lock(m_moduleMutex);
    detachFromRenderers();
    if (!m_rendererHolder || !m_relay || m_stopped)
        return;
    KSmartPtr<KArray> all = m_rendererHolder->renderers();
    for (uint64_t i = 0; all && i < all->count(); ++i) {
        auto* renderer = kQueryClass<MVLPWindowedRenderer>(all->objectPointerAtIndex(i));
        if (!renderer)
            continue;
        AttachedRenderer attached{renderer, kNew<VLPClipboardAlertHandler>(m_relay.get())};
        // The renderers' handler lists belong to the main thread; what is posted runs in order.
        performSelectorOnMainThread(
            kBind(renderer, &MVLPWindowedRenderer::addAlertResultHandler, attached.handler.get()).get(), false);
        m_renderers.push_back(attached);
    }
}

// The list is cleared at once, so showAlert stops using these renderers immediately, while the
// handlers' removal is merely posted. Until it runs, an old handler can still report a result,
// which the relay passes on as long as it holds the module. Expects the caller to hold the module
// lock.
void VLPClipboardClient::detachFromRenderers() {
    for (const AttachedRenderer& attached : m_renderers)
        performSelectorOnMainThread(
            kBind(attached.renderer.get(), &MVLPWindowedRenderer::removeAlertResultHandler, attached.handler.get())
                .get(),
            false);
    m_renderers.clear();
}

void VLPClipboardClient::channelOpened(VLPTransportDest* destination, uint64_t channel, KResult result) {
    Lock lock(m_moduleMutex);
    // A failed opening is reported without telling the base class or the clipboardOpened
    // observers, and no capabilities are sent.
    if (result != 0) {
        logMessage(kModule, this, kLogDebug, "clipboard open fail");
        reportError(result, "clipboard open fail");
        return;
    }
    VLPClientModule::channelOpened(destination, channel, result);
    logMessage(kModule, this, kLogDebug, "opened.");
    for (const auto& observer : clipboardOpened)
        observer(this);
    // Built after the observers have run, so an observer that switches auto-sync during the
    // opening has its choice included in this first announcement.
    KSmartPtr<VLPClipboardMessageClientCaps> caps = kNew<VLPClipboardMessageClientCaps>();
    caps->caps = m_clientCaps;
    sendMessage(caps.get());
}

void VLPClipboardClient::channelClosed() { logMessage(kModule, this, kLogDebug, "closed."); }

// Encodes the message and hands the bytes to the channel. An encoding error is returned and
// nothing is sent; a good result tells that the message was encoded, not that the server has
// received it.
KResult VLPClipboardClient::sendMessage(KObject* message) {
    std::vector<uint8_t> bytes;
    const KResult r = VLPClipboardMessages::encode(message, &bytes);
    if (r >= 0)
        sendMessageData(bytes.data(), bytes.size());
    return r;
}

// The mode is read from the very dictionary that is sent as ClientCaps, so what this client
// announces and how it behaves cannot drift apart.
bool VLPClipboardClient::isAutoSync() {
    Lock lock(m_moduleMutex);
    return m_clientCaps->boolForKey(KSTR("autoSyncAvailable").get());
}

KSmartPtr<KDictionary> VLPClipboardClient::serverCaps() {
    Lock lock(m_moduleMutex);
    return m_serverCaps;
}

// Takes no lock itself and relies on the caller holding the module's. Until ServerCaps arrive the
// dictionary is empty, so code that asks before then takes the path for a server without the
// feature.
bool VLPClipboardClient::serverCapability(const char* name) {
    KSmartPtr<KString> key = KString::stringWithUTF8String(name);
    return m_serverCaps && m_serverCaps->boolForKey(key.get());
}

void VLPClipboardClient::setAutoSyncAvailable(bool available) {
    Lock lock(m_moduleMutex);
    if (available == isAutoSync())
        return;
    // A pending number belongs to promises received in auto-sync mode. Manual requests draw their
    // own numbers, so it is forgotten here; left in place, it would make a later Status message
    // count as a failed request instead of the result of a send.
    if (!available && m_pendingTransactionID != 0) {
        logMessage(kModule, this, kLogDebug, "autosync disabled with pending trx, finalize it.");
        m_pendingTransactionID = 0;
    }
    m_clientCaps->setBoolForKey(available, KSTR("autoSyncAvailable").get());
    // Before the channel is open the change stays in the dictionary, and channelOpened sends it
    // with the first ClientCaps.
    if (!isReady())
        return;
    logMessage(kModule, this, kLogDebug, "sending changed ClientCaps.");
    KSmartPtr<VLPClipboardMessageClientCaps> caps = kNew<VLPClipboardMessageClientCaps>();
    caps->caps = m_clientCaps;
    sendMessage(caps.get());
}

// Checks common to both kinds of sending, with a lasting effect: on success the clipboard carries
// this client's ID. On refusal the caller returns the value put in "refusal", which is KResultOK
// when the stamp was not accepted, so a clipboard held back that way does not look like an error.
// On success "refusal" is left untouched.
bool VLPClipboardClient::mayOffer(VLClipboard* clipboard, const char* action, const char* call, KResult* refusal) {
    if (!isReady()) {
        logMessage(kModule, this, kLogDebug, "%s: clipboard client not ready, ignoring", action);
        *refusal = KResultNotReady;
        return false;
    }
    if (!clipboard) {
        *refusal = KResultInvalidArguments;
        return false;
    }
    if (!clipboard->addFileContractID(m_clientID.get())) {
        logMessage(kModule, this, kLogDebug, "%s add UUID: EPIC FAIL", call);
        *refusal = KResultOK;
        return false;
    }
    return true;
}

KResult VLPClipboardClient::sendClipboardPromises(VLClipboard* clipboard) {
    Lock lock(m_moduleMutex);
    if (KResult refusal = KResultOK; !mayOffer(clipboard, "send promises", "sendClipboardPromises", &refusal))
        return refusal;
    // Files go through the clipboard only in auto-sync mode, as the file offer itself requires;
    // in manual mode the proposal goes out as an ordinary promise.
    if (serverCapability("fileContract") && isAutoSync() && hasType(clipboard, kFileContractProposal)) {
        // Local files copied: the user is asked whether to send them.
        if (m_fileState == FileIdle || m_fileState == FileAskSend || m_fileState == FileAskReceive) {
            // A newer copy replaces one whose question is still unanswered, and takes the place of
            // a question about remote files too. While indexing runs on either side the new copy
            // is passed over, and the caller still gets KResultOK.
            m_fileState = FileAskSend;
            m_pendingFileClipboard = clipboard;
            showAlert(AlertLocalFilesCopied);
        }
        return KResultOK;
    }
    // The number advances when promises go out, and in auto-sync mode sendClipboardData uses it
    // again: Promises [5] are followed by Data [5]. A file proposal has not used a number yet;
    // indexingFinished takes one when the contract is ready.
    ++m_transactionCounter;
    return sendPromisesMessage(clipboard);
}

// Reduces the clipboard to the types the server can use and sends it under the current
// m_transactionCounter, so the caller has to advance the counter first. The types are removed from
// the caller's own object.
KResult VLPClipboardClient::sendPromisesMessage(VLClipboard* clipboard) {
    if (!serverCapability("files") && hasType(clipboard, kFiles)) {
        logMessage(kModule, this, kLogDebug, "removing file promise.");
        dropType(clipboard, kFiles);
    }
    // -1 tells that no contract comes with the promises; registered contracts have the numbers
    // that registerSendContract returns.
    int32_t contract = -1;
    if (serverCapability("fileContract") && hasType(clipboard, kFileContract))
        contract = registerSendContract(clipboard);
    else
        dropType(clipboard, kFileContract);
    // Without a registered contract the server could never fetch the files these types name; a
    // proposal goes to the user as an alert, never to the server.
    dropType(clipboard, kFileContractProposal);
    logMessage(kModule, this, kLogDebug, "sending: [%d] Promises.", int(m_transactionCounter));
    KSmartPtr<VLPClipboardMessagePromises> message = kNew<VLPClipboardMessagePromises>();
    message->transactionID = m_transactionCounter;
    message->clipboard = clipboard;
    message->fileContractID = contract;
    return sendMessage(message.get());
}

int32_t VLPClipboardClient::registerSendContract(VLClipboard* clipboard) {
    KSmartPtr<VLFileSendContract> contract = VLFileSendContract::create();
    // The number comes from a running counter instead of the map's size, so closing a contract
    // does not free its number for the next one. A late block request for a closed contract is
    // then answered with statusUnknownContract and not with another contract's data.
    const auto number = static_cast<int32_t>(m_nextSendContractID++);
    contract->setID(number);
    // Taking the description only keeps the dictionary (the files are opened when the server asks
    // for blocks), so the module lock stays held: releasing it would let a close or a block
    // request for this number slip in before the contract is entered.
    contract->setContractInfo(contractOf(clipboard).get());
    m_sendContracts.emplace(number, contract);
    logMessage(kModule, this, kLogDebug, "offering file contract %d.", int(number));
    return number;
}

KResult VLPClipboardClient::sendClipboardData(VLClipboard* clipboard) {
    Lock lock(m_moduleMutex);
    if (KResult refusal = KResultOK; !mayOffer(clipboard, "send data", "sendClipboardData", &refusal))
        return refusal;
    // Files go only as contracts, offered with the promises.
    dropType(clipboard, kFiles);
    dropType(clipboard, kFileContract);
    dropType(clipboard, kFileContractProposal);
    logMessage(kModule, this, kLogDebug, "sending clipboard data.");
    logMessage(kModule, this, kLogDebug, "clipboard size: %u.", unsigned(clipboard->totalDataLength()));
    // The server's "maxSize" is cut to 32 bits. A limit of 0, which is also used when the entry is
    // missing or not a number, switches the size checks below off.
    KSmartPtr<KObject> limitObject = m_serverCaps ? m_serverCaps->objectForKey(KSTR("maxSize").get()) : nullptr;
    KNumber* limitNumber = limitObject ? kQueryClass<KNumber>(limitObject.get()) : nullptr;
    const uint64_t limit = limitNumber ? uint64_t(uint32_t(limitNumber->longLongValue())) : 0;
    if (!isAutoSync()) {
        ++m_transactionCounter;
        // In manual mode the largest type is emptied until the rest fits. With a limit of 1000 and
        // types of 800, 500 and 100 bytes, the total of 1400 is too big; without the 800 it is
        // 600, and the loop ends. The null test ends it as well when there is no type left to
        // empty.
        while (limit && clipboard->totalDataLength() > limit) {
            KSmartPtr<KString> largest = clipboard->largestDataType();
            if (!largest)
                break;
            logMessage(kModule, this, kLogDebug, "removing [%s]", largest->UTF8String());
            clipboard->clearDataForType(largest.get());
        }
        // With nothing left to send, the dataSent observers hear of the failure while the caller
        // gets KResultOK. The transaction number has been used up by then. Without a limit an
        // empty clipboard is sent as it is.
        if (limit && clipboard->totalDataLength() == 0) {
            logMessage(kModule, this, kLogDebug,
                       "final clipboard is empty (contents don't fit at all?), cancel sending.");
            for (const auto& observer : dataSent)
                observer(this, KResultFail);
            return KResultOK;
        }
    } else if (limit && clipboard->totalDataLength() > limit) {
        logMessage(kModule, this, kLogDebug, "clipboard size is too big (%u > %u), removing data.",
                   unsigned(clipboard->totalDataLength()), unsigned(limit));
        // In auto-sync mode the data is not thinned out type by type: one byte over the limit
        // empties all the types. The message is still sent, so the server gets an answer under the
        // transaction number of the promises.
        KSmartPtr<KArray> types = clipboard->types();
        for (uint64_t i = 0; types && i < types->count(); ++i)
            clipboard->clearDataForType(kQueryClass<KString>(types->objectPointerAtIndex(i)));
    }
    logMessage(kModule, this, kLogDebug, "final clipboard size: %u.", unsigned(clipboard->totalDataLength()));
    logMessage(kModule, this, kLogDebug, "sending: [%d] Data.", int(m_transactionCounter));
    KSmartPtr<VLPClipboardMessageData> message = kNew<VLPClipboardMessageData>();
    message->transactionID = m_transactionCounter;
    message->clipboard = clipboard;
    return sendMessage(message.get());
}

KResult VLPClipboardClient::requestClipboardData(VLClipboard* wanted) {
    Lock lock(m_moduleMutex);
    if (!isReady()) {
        logMessage(kModule, this, kLogDebug, "send data request: clipboard client not ready, ignoring");
        return KResultNotReady;
    }
    logMessage(kModule, this, kLogDebug, "sending clipboard data request.");
    // In auto-sync mode the request repeats the number of the promises it answers, so Promises [7]
    // lead to DataRequest [7]. In manual mode no promises came before it, and it takes a new
    // number: with the counter at 3 it becomes [4].
    const uint32_t transaction = isAutoSync() ? m_pendingTransactionID : ++m_transactionCounter;
    // The observers are told before the request is sent, so a waiting state they show is in place
    // before an answer can arrive.
    for (const auto& observer : waitingForData)
        observer(this);
    logMessage(kModule, this, kLogDebug, "sending: [%d] DataRequest.", int(transaction));
    KSmartPtr<VLPClipboardMessageDataRequest> message = kNew<VLPClipboardMessageDataRequest>();
    message->transactionID = transaction;
    message->clipboard = wanted ? KSmartPtr<VLClipboard>(wanted) : kNew<VLClipboard>();
    return sendMessage(message.get());
}

// Answers a request of the server for part of a file offered by this client. The tag, contract,
// file and offset are copied back so that the answer can be matched to its request, and a request
// that cannot be met is answered with a status, not with silence.
KResult VLPClipboardClient::handleBlockRequest(VLPClipboardMessageFileContractBlockRequest* request) {
    KSmartPtr<VLPClipboardMessageFileContractBlock> answer = kNew<VLPClipboardMessageFileContractBlock>();
    answer->requestTag = request->requestTag;
    answer->contractID = request->contractID;
    answer->fileID = request->fileID;
    answer->offset = request->offset;
    auto found = m_sendContracts.find(request->contractID);
    if (found == m_sendContracts.end()) {
        logMessage(kModule, this, kLogDebug, "sending error: [%d] FileContract block.", int(request->contractID));
        answer->status = VLPClipboardMessageFileContractBlock::statusUnknownContract;
        return sendMessage(answer.get());
    }
    // Null data from readBlock is what marks a failed read; the answer then goes out with
    // statusReadError and no data.
    answer->data = found->second->readBlock(request->fileID, request->offset, request->length);
    answer->status = answer->data ? VLPClipboardMessageFileContractBlock::statusOK
                                  : VLPClipboardMessageFileContractBlock::statusReadError;
    return sendMessage(answer.get());
}

KResult VLPClipboardClient::handleBlock(VLPClipboardMessageFileContractBlock* block) {
    auto found = m_receiveContracts.find(block->contractID);
    if (block->status == VLPClipboardMessageFileContractBlock::statusOK) {
        if (found == m_receiveContracts.end()) {
            logMessage(kModule, this, kLogDebug, "Invalid FC msg #1");
            return KResultFail;
        }
        // The local reference is needed because closeContract erases the map entry. Without it the
        // contract could be destroyed while its own method is still running, and the checks below
        // would touch a dead object.
        KSmartPtr<VLFileContract> contract = found->second;
        contract->blockReceived(0, block->requestTag, block->offset, block->data.get());
        // A download that is over (complete or given up) ends its contract with the server.
        auto* receive = kQueryClass<VLFileContractLinux>(contract.get());
        // A contract that no longer has a data source has already been cut off from this module,
        // so it is not closed a second time.
        if (receive && receive->state() == VLFileContractLinux::StateFinished && contract->dataSource())
            contract->close();
        return KResultOK;
    }
    if (block->status == VLPClipboardMessageFileContractBlock::statusFailed ||
        block->status == VLPClipboardMessageFileContractBlock::statusReadError) {
        logMessage(kModule, this, kLogDebug, "Failed to request data block for contract (closing): %d",
                   int(block->contractID));
        if (found == m_receiveContracts.end()) {
            logMessage(kModule, this, kLogDebug, "Invalid FC msg #2");
            return KResultFail;
        }
        KSmartPtr<VLFileContract> contract = found->second;
        // The server has given the contract up, so it is taken out of the map and loses its data
        // source before it is closed. Its close then has no data source through which to send the
        // server a close message.
        m_receiveContracts.erase(found);
        contract->setDataSource(nullptr);
        contract->close();
        return KResultOK;
    }
    logMessage(kModule, this, kLogDebug, "Invalid FC msg #3");
    return KResultFail;
}

// Ends a contract offered by this client, once the server needs no more blocks. The contracts
// received from the server are in another map, with numbers given by the server, and end through
// closeContract. An unknown number is ignored.
void VLPClipboardClient::handleContractClose(int32_t contractId) {
    logMessage(kModule, this, kLogDebug, "got: [%d] FileContract close.", int(contractId));
    auto found = m_sendContracts.find(contractId);
    if (found == m_sendContracts.end())
        return;
    found->second->close();
    m_sendContracts.erase(found);
}

void VLPClipboardClient::handleProposal() {
    logMessage(kModule, this, kLogDebug, "got: FileContract ProposalNew.");
    // A new proposal may replace a question still open, even one about local files: FileAskSend
    // becomes FileAskReceive, and the user's next OK then accepts the remote files. During
    // indexing on either side the proposal is ignored.
    if (m_fileState != FileIdle && m_fileState != FileAskSend && m_fileState != FileAskReceive)
        return;
    m_fileState = FileAskReceive;
    showAlert(AlertRemoteFilesCopied);
}

// Handles the promises that answer an accepted proposal, which is why it is reached in state
// FileRemoteIndexing alone. A contract number of -2 means that the server could not index the
// files; 0 or more names a contract to fetch from. The transaction becomes the pending one in both
// cases.
void VLPClipboardClient::handleContractPromises(VLPClipboardMessagePromises* promises) {
    m_fileState = FileIdle;
    showAlert(promises->fileContractID == -2 ? AlertRemoteIndexingFailed : AlertRemoteFilesReady);
    if (promises->fileContractID >= 0)
        setUpReceiveContract(promises->fileContractID, promises->clipboard.get());
    m_pendingTransactionID = promises->transactionID;
}

void VLPClipboardClient::setUpReceiveContract(int32_t contractId, VLClipboard* clipboard) {
    KSmartPtr<VLFileContract> contract = VLFileContract::create();
    if (!contract)
        return;
    contract->setID(contractId);
    contract->setContractInfo(contractOf(clipboard).get());
    if (auto* receive = kQueryClass<VLFileContractLinux>(contract.get()); receive && m_downloadUI)
        receive->setDownloadUI(m_downloadUI.get());
    // The data source and the map entry are set before the runner starts. The runner's work may
    // ask for blocks through requestBlock, and handleBlock finds the contract for an arriving
    // block by its number in the map.
    contract->setDataSource(this);
    if (!m_receiveContracts.emplace(contractId, contract).second)
        logMessage(kModule, this, kLogDebug, "contract %d is known already.", int(contractId));
    contract->setClipboardIDs(
        VLClipboard::stringFromGUIDs(clipboard ? clipboard->fileContractIDs().get() : nullptr).get());
    KSmartPtr<VLFileContractRunner> runner = VLFileContractRunner::create();
    if (!runner)
        return;
    const KResult r = runner->runContract(contract.get());
    if (r != 0)
        logMessage(kModule, this, kLogDebug, "Failed to set cb as clipboard: (%d)", int(r));
    addRunner(runner.get());
}

// The newest runner takes over and the earlier ones are cancelled. One that has not finished after
// its cancel stays in the list, so that it is not released in the middle of its work, and is
// looked at again on the next call. With one finished and one unfinished earlier runner the list
// ends with two: the unfinished one and the new one.
void VLPClipboardClient::addRunner(VLFileContractRunner* runner) {
    Lock lock(m_moduleMutex);
    std::vector<KSmartPtr<VLFileContractRunner>> kept;
    for (auto& earlier : m_runners) {
        earlier->cancel();
        if (!earlier->isFinished())
            kept.push_back(earlier);
    }
    kept.emplace_back(runner);
    m_runners.swap(kept);
}

// The receiving contracts call this as their data source. It sends the request and returns without
// waiting; the data comes back through handleMessage to handleBlock.
KResult VLPClipboardClient::requestBlock(int32_t contractId, int32_t fileIndex, int32_t reserved, int64_t offset,
                                         int64_t length) {
    Lock lock(m_moduleMutex);
    if (!isReady())
        return KResultNotReady;
    KSmartPtr<VLPClipboardMessageFileContractBlockRequest> request =
        kNew<VLPClipboardMessageFileContractBlockRequest>();
    request->contractID = contractId;
    // The file index travels as the request tag, and handleBlock passes the tag of the arriving
    // block to the contract's blockReceived.
    request->requestTag = fileIndex;
    request->fileID = reserved;
    request->offset = offset;
    request->length = length;
    return sendMessage(request.get());
}

void VLPClipboardClient::closeContract(int32_t contractId) {
    Lock lock(m_moduleMutex);
    // The entry goes even when the channel is not ready, so no local state is left behind; just
    // the message to the server depends on the channel. Erasing an unknown number does nothing.
    m_receiveContracts.erase(contractId);
    if (!isReady())
        return;
    logMessage(kModule, this, kLogDebug, "sending close File Contract: contract: %d", int(contractId));
    KSmartPtr<VLPClipboardMessageFileContractClose> message = kNew<VLPClipboardMessageFileContractClose>();
    message->contractID = contractId;
    sendMessage(message.get());
}

void VLPClipboardClient::indexingFinished(KData* data, KResult) {
    Lock lock(m_moduleMutex);
    // A cancel puts the state back to FileIdle, so a result that arrives after it ends here and
    // the files are not offered against the user's choice.
    if (m_fileState != FileIndexing || !m_pendingFileClipboard)
        return;
    m_fileState = FileIdle;
    showAlert(AlertFilesSent);
    if (!isReady())
        return;
    // The pending clipboard was stamped by mayOffer when it was first offered, so it goes straight
    // to sendPromisesMessage. The contract has to be set before that call, which registers it and
    // puts its number in the message.
    m_pendingFileClipboard->setFileContract(data);
    ++m_transactionCounter;
    sendPromisesMessage(m_pendingFileClipboard.get());
}

// Turns an alert's result into a step of the file exchange, depending on the state it finds. OK
// starts local indexing or accepts the remote proposal, cancel ends the indexing under way, and a
// timeout drops an open question. Other pairs change nothing: OK on the alert shown during
// indexing just leaves the work running.
void VLPClipboardClient::alertFinished(KResult result) {
    Lock lock(m_moduleMutex);
    if (result == KResultTimeout &&
        (m_fileState == FileIdle || m_fileState == FileAskSend || m_fileState == FileAskReceive)) {
        logMessage(kModule, this, kLogDebug, "CB-FC state is Empty");
        m_fileState = FileIdle;
        return;
    }
    if (result == 0 && m_fileState == FileAskSend) {
        // The state changes before the lock is released below, so a second OK coming from another
        // renderer no longer finds FileAskSend and does not start another indexing.
        m_fileState = FileIndexing;
        KSmartPtr<VLPClipboardFileIndexator> previous = m_indexator;
        if (previous) {
            lock.unlock();
            previous->stop();
            lock.lock();
        }
        m_indexator =
            kNew<VLPClipboardFileIndexator>(static_cast<MVLClipboardStateAlert*>(this), m_pendingFileClipboard.get());
        showAlert(AlertIndexing);
    } else if (result == 0 && m_fileState == FileAskReceive) {
        // This state makes handleMessage treat the next promises as the answer to the proposal and
        // pass them to handleContractPromises.
        m_fileState = FileRemoteIndexing;
        // The proposal answers carry no transaction of their own: the lines name the last one sent.
        logMessage(kModule, this, kLogDebug, "sending: [%d] Receive processin for FC indexing.",
                   int(m_transactionCounter));
        sendMessage(kNew<VLPClipboardMessageFileContractProposalAccept>().get());
        showAlert(AlertRemoteIndexing);
    } else if (result == KResultCancelled && m_fileState == FileIndexing) {
        // Set before the lock is given up: if the indexator finishes while it is being stopped,
        // indexingFinished sees FileIdle and drops the result.
        m_fileState = FileIdle;
        if (m_indexator) {
            KSmartPtr<VLPClipboardFileIndexator> indexator = m_indexator;
            lock.unlock();
            indexator->stop();
            lock.lock();
            m_indexator = nullptr;
        }
        showAlert(AlertIndexingCancelled);
    } else if (result == KResultCancelled && m_fileState == FileRemoteIndexing) {
        // Back in FileIdle, promises that were already on their way when the user cancelled are no
        // longer taken for the answer to the proposal.
        m_fileState = FileIdle;
        logMessage(kModule, this, kLogDebug, "sending: [%d] Receive cancel for FC indexing.",
                   int(m_transactionCounter));
        sendMessage(kNew<VLPClipboardMessageFileContractProposalCancel>().get());
        showAlert(AlertRemoteIndexingCancelled);
    }
}

// Expects an alert number from 1 to 9, which is not checked, and the module lock held. The
// observers are called directly and the renderers on the main thread, so an alert reaches the
// observers even when no renderer is attached.
void VLPClipboardClient::showAlert(int32_t alert) {
    const AlertText& entry = kAlerts[alert - 1];
    const char* text = entry.text;
    if (alert == AlertFilesSent && serverCapability("showsDialogForFileSaving"))
        text = "Files were sent. Select save destination on the remote computer.";
    KSmartPtr<KString> shown = klocalize(text, entry.textComment);
    KSmartPtr<KString> button = klocalize(entry.button, entry.buttonComment);
    // Only the two questions, about files copied here and on the remote computer, enable the yes
    // button; the other alerts inform or offer a cancel.
    const bool yes = alert == AlertLocalFilesCopied || alert == AlertRemoteFilesCopied;
    for (const auto& observer : alertRequested)
        observer(this, alert, shown.get(), button.get(), yes, entry.duration);
    for (const AttachedRenderer& attached : m_renderers) {
        // Each renderer gets a style of its own. Its background, the viewer's tooltip picture, is
        // the renderer's to add: the pictures belong to the interface above this module.
        KSmartPtr<KMutableDictionary> style = KMutableDictionary::dictionary();
        style->setObjectForKey(KNumber::numberWithInt(2), KSTR("position"));
        style->setObjectForKey(KColor::whiteColor(), KSTR("textColor"));
        for (const char* key : {"paddingTop", "paddingBottom", "paddingLeft", "paddingRight"})
            style->setObjectForKey(KNumber::numberWithInt(16), KSTR(key));
        style->setObjectForKey(KColor::colorWithRGBA(114, 114, 114, 255), KSTR("normalButtonBackground"));
        style->setObjectForKey(KColor::colorWithRGBA(146, 146, 146, 255), KSTR("pushedButtonBackground"));
        style->setObjectForKey(KColor::colorWithRGBA(130, 130, 130, 255), KSTR("hoveredButtonBackground"));
        style->setBoolForKey(yes, KSTR("yesButtonEnabled"));
        performSelectorOnMainThread(kBind(attached.renderer.get(), &MVLPWindowedRenderer::showAlert, shown.get(),
                                          button.get(), static_cast<KDictionary*>(style.get()), entry.duration)
                                        .get(),
                                    false);
    }
}

int32_t VLPClipboardClient::fileContractState() {
    Lock lock(m_moduleMutex);
    return m_fileState;
}

// The UI is handed to contracts as they are set up, so a change affects later contracts and not
// those already being received.
void VLPClipboardClient::setDownloadUI(MVLFileDownloadUI* ui) {
    Lock lock(m_moduleMutex);
    m_downloadUI = ui;
}

size_t VLPClipboardClient::sendContractCount() {
    Lock lock(m_moduleMutex);
    return m_sendContracts.size();
}

size_t VLPClipboardClient::receiveContractCount() {
    Lock lock(m_moduleMutex);
    return m_receiveContracts.size();
}

// Decodes one message from the server and acts on it with the module lock held throughout.
// Observers may call back into the module on the same thread, but one that waits for another
// thread needing this lock would block both.
KResult VLPClipboardClient::handleMessage(const uint8_t* bytes, uint64_t length) {
    Lock lock(m_moduleMutex);
    if (m_stopped)
        return KResultOK;
    // 0xFF stands for "no type read": if decoding fails before it finds a type, the value stays
    // and the log line below is skipped. The block messages are left out of that line too, as a
    // file transfer brings many of them.
    uint8_t type = 0xFF;
    KSmartPtr<KObject> message;
    KResult r = VLPClipboardMessages::decode(bytes, length, &type, &message);
    if (type != kVLPClipboardFileContractBlock && type != kVLPClipboardFileContractBlockRequest && type != 0xFF)
        logMessage(kModule, this, kLogDebug, "got message from server: %d.", int(type));
    // The three types named here are ones this client sends, so arriving from the server they
    // count as unknown. The test comes before the general error return, because an unknown message
    // also clears the pending transaction, while other decoding errors leave it.
    const bool unknown = r == KResultNotImplemented || type == kVLPClipboardClientCaps ||
                         type == kVLPClipboardFileContractProposalAccept ||
                         type == kVLPClipboardFileContractProposalCancel;
    if (unknown) {
        logMessage(kModule, this, kLogWarn, "unknown message: %d.", int(type));
        m_pendingTransactionID = 0;
        return KResultFail;
    }
    if (r < 0)
        return r;
    MObject* m = static_cast<MObject*>(message.get());
    switch (type) {
    case kVLPClipboardServerCaps: {
        auto* caps = kQueryClass<VLPClipboardMessageServerCaps>(m);
        logMessage(kModule, this, kLogDebug, "got: ServerCaps:");
        // Missing capabilities become an empty dictionary, so a later ServerCaps message replaces
        // the earlier set completely and does not add to it.
        m_serverCaps = caps->caps ? caps->caps : KSmartPtr<KDictionary>(KMutableDictionary::dictionary());
        logMessage(kModule, this, kLogDebug, "%K", static_cast<KObject*>(m_serverCaps.get()));
        // The extra reference keeps this dictionary alive for the whole loop, even if an
        // observer's call leads to m_serverCaps being replaced.
        KSmartPtr<KDictionary> held = m_serverCaps;
        for (const auto& observer : serverCapsReceived)
            observer(this, held.get());
        return KResultOK;
    }
    case kVLPClipboardPromises: {
        auto* promises = kQueryClass<VLPClipboardMessagePromises>(m);
        logMessage(kModule, this, kLogDebug, "got: [%d] Promises.", int(promises->transactionID));
        if (!promises->clipboard->addFileContractID(m_clientID.get()))
            return KResultOK;
        if (!isAutoSync()) {
            logMessage(kModule, this, kLogDebug, "Promises in manual mode, ignoring.");
            return KResultOK;
        }
        if (serverCapability("fileContract") && m_fileState == FileRemoteIndexing) {
            handleContractPromises(promises);
            return KResultOK;
        }
        // Set before the observers run, because one of them may call requestClipboardData at once,
        // and that call takes its transaction number from here.
        m_pendingTransactionID = promises->transactionID;
        for (const auto& observer : promisesReceived)
            observer(this, promises->clipboard.get());
        return KResultOK;
    }
    case kVLPClipboardDataRequest: {
        auto* request = kQueryClass<VLPClipboardMessageDataRequest>(m);
        logMessage(kModule, this, kLogDebug, "got: [%d] DataRequest.", int(request->transactionID));
        if (!isAutoSync()) {
            logMessage(kModule, this, kLogDebug, "DataRequest in manual mode, ignoring.");
            return KResultOK;
        }
        for (const auto& observer : dataRequestReceived)
            observer(this, request->clipboard.get());
        return KResultOK;
    }
    case kVLPClipboardData: {
        auto* data = kQueryClass<VLPClipboardMessageData>(m);
        logMessage(kModule, this, kLogDebug, "got: [%d] Data.", int(data->transactionID));
        if (!data->clipboard->addFileContractID(m_clientID.get()))
            return KResultOK;
        // Data is accepted in manual mode too, unlike promises and data requests, since
        // requestClipboardData works in both modes and this is its answer.
        for (const auto& observer : dataReceived)
            observer(this, data->clipboard.get(), KResultOK);
        m_pendingTransactionID = 0;
        return KResultOK;
    }
    case kVLPClipboardStatus: {
        auto* status = kQueryClass<VLPClipboardMessageStatus>(m);
        logMessage(kModule, this, kLogDebug, "got: [%d] Status.", int(status->transactionID));
        logMessage(kModule, this, kLogDebug, "status: %d.", int(status->status));
        // A Status message does not say here what it refers to, so the pending transaction
        // decides. If one is open, the request for data has failed, whatever the status value;
        // otherwise the status is the result of the last send, with 0 as success.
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
    case kVLPClipboardFileContractBlock:
        return handleBlock(kQueryClass<VLPClipboardMessageFileContractBlock>(m));
    case kVLPClipboardFileContractClose:
        handleContractClose(kQueryClass<VLPClipboardMessageFileContractClose>(m)->contractID);
        return KResultOK;
    case kVLPClipboardFileContractProposalNew:
        handleProposal();
        return KResultOK;
    default:
        logMessage(kModule, this, kLogWarn, "unknown message: %d.", int(type));
        return KResultFail;
    }
}
