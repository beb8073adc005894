// The multi-viewer's credential requests: queued in arrival order, shown one dialog at a time,
// and answered for the shown tile or, when the user asks for it, for every queued tile that can
// use the same answer.
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "dispatcher/VLMultiViewerConnection.h"
#include "dispatcher/VLMultiViewerController.h"
#include "dispatcher/VLMultiViewerFront.h"
#include "entries/RFBProtocol.h"
#include "entries/RFBServerSettings.h"
#include "system/KLocalize.h"

#include <vector>

namespace {

const char* const kModule = "MVController";
const char* const kStatusContext = "[Desktop] MultiViewer - item status string";

enum RequestType : int32_t {
    kRequestSecurity = 0,
    kRequestSessionSelect = 1,
    kRequestSSHKeyPassphrase = 2,
    kRequestSSHPassword = 3,
    kRequestVLPAuth = 4,
    kRequestVLPSessionSelect = 5,
};

int32_t intOf(KDictionary* dictionary, const char* key) {
    KNumber* value = kQueryClass<KNumber>(dictionary ? dictionary->objectForKey(KSTR(key)) : nullptr);
    return value ? value->intValue() : 0;
}

bool boolOf(KDictionary* dictionary, const char* key) {
    KNumber* value = kQueryClass<KNumber>(dictionary ? dictionary->objectForKey(KSTR(key)) : nullptr);
    return value && value->boolValue();
}

KSmartPtr<KString> stringOf(KDictionary* dictionary, const char* key) {
    return dictionary ? KSmartPtr<KString>(kQueryClass<KString>(dictionary->objectForKey(KSTR(key)))) : nullptr;
}

bool offersType(KDictionary* request, int32_t type) {
    KArray* available = kQueryClass<KArray>(request->objectForKey(KSTR("availableTypes")));
    for (uint64_t i = 0; available && i < available->count(); ++i) {
        KNumber* offered = kQueryClass<KNumber>(available->objectPointerAtIndex(i));
        if (offered && offered->intValue() == type)
            return true;
    }
    return false;
}

}  // namespace

KSmartPtr<KMutableDictionary> VLMultiViewerController::newRequest(VLMultiViewerConnection* connection, int32_t index,
                                                                  int32_t type) {
    KSmartPtr<KMutableDictionary> request = KMutableDictionary::dictionary();
    request->setObjectForKey(KNumber::numberWithInt(index), KSTR("index"));
    request->setObjectForKey(KNumber::numberWithInt(type), KSTR("type"));
    KSmartPtr<RFBServerSettings> settings = tileSettings(connection);
    KSmartPtr<KString> name = settings ? settings->name() : nullptr;
    request->setObjectForKey(name ? name : KSTR(""), KSTR("name"));
    return request;
}

void VLMultiViewerController::updateManyRequestsPending() {
    if (m_front)
        m_front->setManyRequestsPending(m_pendingRequests->count() > 1);
}

void VLMultiViewerController::addPendingRequest(KMutableDictionary* request) {
    logMessage(kModule, this, kLogDebug, "adding pending request.");
    if (!request)
        return;
    m_pendingRequests->addObject(request);
    processPendingRequests();
    updateManyRequestsPending();
}

void VLMultiViewerController::processPendingRequests() {
    if (m_currentRequestIndex != -1)
        return;
    logMessage(kModule, this, kLogDebug, "processing pending requests, count: %d.", int(m_pendingRequests->count()));
    if (m_pendingRequests->count() == 0)
        return;
    KMutableDictionary* request = kQueryClass<KMutableDictionary>(m_pendingRequests->objectPointerAtIndex(0));
    m_currentRequestIndex = intOf(request, "index");
    logMessage(kModule, this, kLogDebug, "processing request for index: %d.", m_currentRequestIndex);
    request->setObjectForKey(KNumber::numberWithBool(m_useTheseCredentials), KSTR("useTheseCredentials"));
    if (m_front) {
        switch (intOf(request, "type")) {
        case kRequestSecurity:
            m_front->showSecurityTypeRequest(request);
            break;
        case kRequestSessionSelect:
            m_front->showSessionSelectRequest(request);
            break;
        case kRequestSSHKeyPassphrase:
            m_front->showSSHKeyPassphraseRequest(request);
            break;
        case kRequestSSHPassword:
            m_front->showSSHPasswordRequest(request);
            break;
        case kRequestVLPAuth:
            m_front->showVLPAuthTypeRequest(request);
            break;
        case kRequestVLPSessionSelect:
            m_front->showVLPSessionSelectRequest(request);
            break;
        default:
            break;
        }
    }
    updateManyRequestsPending();
}

void VLMultiViewerController::finalizePendingRequest() {
    if (m_currentRequestIndex == -1)
        return;
    logMessage(kModule, this, kLogDebug, "finalizing pending request for index: %d.", m_currentRequestIndex);
    m_currentRequestIndex = -1;
    if (m_pendingRequests->count() > 0)
        m_pendingRequests->removeObjectAtIndex(0);
    processPendingRequests();
    updateManyRequestsPending();
}

void VLMultiViewerController::deferPendingRequest() {
    if (m_currentRequestIndex == -1)
        return;
    logMessage(kModule, this, kLogDebug, "deferring pending request for index: %d.", m_currentRequestIndex);
    m_currentRequestIndex = -1;
    if (m_pendingRequests->count() > 0) {
        KSmartPtr<KObject> shown = m_pendingRequests->objectAtIndex(0);
        m_pendingRequests->removeObjectAtIndex(0);
        m_pendingRequests->addObject(shown);
    }
    processPendingRequests();
    updateManyRequestsPending();
}

void VLMultiViewerController::finalizePendingRequests(KArray* requests) {
    logMessage(kModule, this, kLogDebug, "finalizing pending requests.");
    for (uint64_t i = 0; requests && i < requests->count(); ++i) {
        KObject* request = requests->objectPointerAtIndex(i);
        const int32_t index = intOf(kQueryClass<KDictionary>(request), "index");
        logMessage(kModule, this, kLogDebug, "finalizing request for connection with index: %d.", index);
        if (m_currentRequestIndex == index)
            m_currentRequestIndex = -1;
        // By identity: two requests of one tile may look alike.
        for (uint64_t j = 0; j < m_pendingRequests->count(); ++j) {
            if (m_pendingRequests->objectPointerAtIndex(j) == request) {
                m_pendingRequests->removeObjectAtIndex(j);
                break;
            }
        }
    }
    processPendingRequests();
    updateManyRequestsPending();
}

void VLMultiViewerController::finalizeAllPendingRequests() {
    logMessage(kModule, this, kLogDebug, "finalizing all pending requests.");
    m_currentRequestIndex = -1;
    m_pendingRequests->removeAllObjects();
    if (m_front)
        m_front->setManyRequestsPending(false);
}

// ---- The dialog's buttons.

void VLMultiViewerController::cancelTile(int32_t index) {
    KSmartPtr<VLMultiViewerConnection> tile = connectionAtIndex(index);
    if (!tile)
        return;
    setItemStatus(index, klocalize("Canceled", kStatusContext), false, false);
    setAction(tile, 2);
    tile->drop();
    updateItemActions(index);
}

void VLMultiViewerController::sheetSkip() {
    logMessage(kModule, this, kLogDebug, "viewer: sheet skip.");
    if (!m_dying)
        deferPendingRequest();
}

void VLMultiViewerController::sheetCancel() {
    logMessage(kModule, this, kLogDebug, "viewer: sheet cancel.");
    if (m_dying || m_currentRequestIndex == -1)
        return;
    cancelTile(m_currentRequestIndex);
    finalizePendingRequest();
}

void VLMultiViewerController::sheetCancelAll() {
    logMessage(kModule, this, kLogDebug, "viewer: sheet cancel all.");
    if (m_dying)
        return;
    KSmartPtr<KArray> queued = kQueryClass<KArray>(m_pendingRequests->copy());
    for (uint64_t i = 0; queued && i < queued->count(); ++i)
        cancelTile(intOf(kQueryClass<KDictionary>(queued->objectPointerAtIndex(i)), "index"));
    finalizeAllPendingRequests();
}

// ---- Answers.

using Match = VLMultiViewerController::RequestMatch;

// The requests of the type an answer goes to: all queued ones of that type when shared (for the
// security kinds only those whose server offered the chosen type), else the shown one alone.
static std::vector<Match> requestsFor(KArray* queue, int32_t currentIndex, int32_t type, bool shared,
                                      int32_t chosenType, bool needsOfferedType, const char* matchLog,
                                      const void* logObject) {
    std::vector<Match> matches;
    for (uint64_t i = 0; i < queue->count(); ++i) {
        KDictionary* request = kQueryClass<KDictionary>(queue->objectPointerAtIndex(i));
        if (!request)
            continue;
        const int32_t index = intOf(request, "index");
        if (!shared) {
            if (i == 0 && index == currentIndex)
                matches.push_back(Match{request, index});
            break;
        }
        if (intOf(request, "type") != type)
            continue;
        if (needsOfferedType && !offersType(request, chosenType))
            continue;
        if (matchLog)
            logMessage(kModule, logObject, kLogDebug, matchLog, index);
        matches.push_back(Match{request, index});
    }
    return matches;
}

void VLMultiViewerController::proceedWithRequests(const std::vector<RequestMatch>& matches, bool shared, KString* text,
                                                  const std::function<void(VLMultiViewerConnection*)>& proceed) {
    KSmartPtr<KMutableArray> done = KMutableArray::array();
    for (const Match& match : matches) {
        done->addObject(match.request);
        setItemStatus(match.index, text, true, false);
        KSmartPtr<VLMultiViewerConnection> tile = connectionAtIndex(match.index);
        setAction(tile, 0);
        if (tile)
            proceed(tile);
        updateItemActions(match.index);
    }
    if (shared)
        finalizePendingRequests(done);
    else
        finalizePendingRequest();
}

void VLMultiViewerController::securityDataReady(KDictionary* data) {
    logMessage(kModule, this, kLogDebug, "viewer: security data ready.");
    if (m_dying || m_currentRequestIndex == -1)
        return;
    m_useTheseCredentials = boolOf(data, "useTheseCredentials");
    const int32_t type = intOf(data, "selectedSecurityType");
    logMessage(kModule, this, kLogDebug, "selected type: %d.", type);
    KSmartPtr<KString> text = klocalize(type == RFBSecurityAppleAskUser || type == RFBSecurityAppleAskUserEncrypted
                                            ? "Waiting for remote user..."
                                            : "Authenticating...",
                                        kStatusContext);
    if (m_useTheseCredentials)
        logMessage(kModule, this, kLogDebug, "checking this credentials on all suitable pending connections.");
    std::vector<Match> matches =
        requestsFor(m_pendingRequests, m_currentRequestIndex, kRequestSecurity, m_useTheseCredentials, type, true,
                    "connection %d: have selected type in available, so check credentials.", this);
    KSmartPtr<KString> username = stringOf(data, "username");
    KSmartPtr<KString> password = stringOf(data, "password");
    const bool store = boolOf(data, "storeAuth");
    proceedWithRequests(matches, m_useTheseCredentials, text, [&](VLMultiViewerConnection* tile) {
        tile->continueWithSecurity(type, username, password, store);
    });
}

void VLMultiViewerController::vlpAuthDataReady(KDictionary* data) {
    logMessage(kModule, this, kLogDebug, "viewer: VLP auth data ready.");
    if (m_dying || m_currentRequestIndex == -1)
        return;
    m_useTheseCredentials = boolOf(data, "useTheseCredentials");
    const int32_t type = intOf(data, "vlpSelectedAuthType");
    logMessage(kModule, this, kLogDebug, "selected type: %d.", type);
    KSmartPtr<KString> text =
        klocalize(type == 2 || type == 3 ? "Waiting for remote user..." : "Authenticating...", kStatusContext);
    if (m_useTheseCredentials)
        logMessage(kModule, this, kLogDebug, "checking this credentials on all suitable pending connections.");
    std::vector<Match> matches =
        requestsFor(m_pendingRequests, m_currentRequestIndex, kRequestVLPAuth, m_useTheseCredentials, type, true,
                    "connection %d: have selected type in available, so check credentials.", this);
    KSmartPtr<KString> username = stringOf(data, "vlpUsername");
    KSmartPtr<KString> password = stringOf(data, "vlpPassword");
    const bool store = boolOf(data, "storeAuth");
    proceedWithRequests(matches, m_useTheseCredentials, text, [&](VLMultiViewerConnection* tile) {
        tile->continueWithVLPAuth(type, username, password, store);
    });
}

void VLMultiViewerController::sessionSelected(KDictionary* data) {
    logMessage(kModule, this, kLogDebug, "viewer: session selected.");
    if (m_dying || m_currentRequestIndex == -1)
        return;
    const bool shared = boolOf(data, "rememberSelection");
    if (shared)
        logMessage(kModule, this, kLogDebug, "checking this selection on all suitable pending connections.");
    const bool useVirtual = boolOf(data, "useVirtual");
    std::vector<Match> matches =
        requestsFor(m_pendingRequests, m_currentRequestIndex, kRequestSessionSelect, shared, 0, false, nullptr, this);
    proceedWithRequests(matches, shared, klocalize("Proceeding with session selection...", kStatusContext),
                        [&](VLMultiViewerConnection* tile) { tile->continueWithSessionSelect(useVirtual); });
}

void VLMultiViewerController::sshKeyPassphraseReady(KDictionary* data) {
    logMessage(kModule, this, kLogDebug, "viewer: SSH key passphrase ready.");
    if (m_dying || m_currentRequestIndex == -1)
        return;
    m_useTheseCredentials = boolOf(data, "useTheseCredentials");
    if (m_useTheseCredentials)
        logMessage(kModule, this, kLogDebug, "checking this passphrase on all suitable pending connections.");
    std::vector<Match> matches = requestsFor(m_pendingRequests, m_currentRequestIndex, kRequestSSHKeyPassphrase,
                                             m_useTheseCredentials, 0, false, nullptr, this);
    KSmartPtr<KString> passphrase = stringOf(data, "sshPassphrase");
    const bool store = boolOf(data, "storeAuth");
    proceedWithRequests(matches, m_useTheseCredentials,
                        klocalize("Proceeding with SSH key passphrase...", kStatusContext),
                        [&](VLMultiViewerConnection* tile) { tile->continueWithSSHKeyPassphrase(passphrase, store); });
}

void VLMultiViewerController::sshPasswordReady(KDictionary* data) {
    logMessage(kModule, this, kLogDebug, "viewer: SSH password ready.");
    if (m_dying || m_currentRequestIndex == -1)
        return;
    m_useTheseCredentials = boolOf(data, "useTheseCredentials");
    if (m_useTheseCredentials)
        logMessage(kModule, this, kLogDebug, "checking this password on all suitable pending connections.");
    std::vector<Match> matches = requestsFor(m_pendingRequests, m_currentRequestIndex, kRequestSSHPassword,
                                             m_useTheseCredentials, 0, false, nullptr, this);
    KSmartPtr<KString> password = stringOf(data, "sshPassword");
    const bool store = boolOf(data, "storeAuth");
    proceedWithRequests(matches, m_useTheseCredentials, klocalize("Proceeding with SSH password...", kStatusContext),
                        [&](VLMultiViewerConnection* tile) { tile->continueWithSSHPassword(password, store); });
}

void VLMultiViewerController::vlpSessionSelected(KDictionary* data) {
    logMessage(kModule, this, kLogDebug, "viewer: VLP session selected.");
    if (m_dying || m_currentRequestIndex == -1)
        return;
    KSmartPtr<KString> session = stringOf(data, "selectedSessionID");
    logMessage(kModule, this, kLogDebug, "selected sessionID: [%s].", session ? session->UTF8String() : "NULL");
    const int32_t index = m_currentRequestIndex;
    setItemStatus(index, klocalize("Proceeding with session selection...", kStatusContext), true, false);
    KSmartPtr<VLMultiViewerConnection> tile = connectionAtIndex(index);
    setAction(tile, 0);
    if (tile)
        tile->continueWithVLPSessionSelect(session);
    updateItemActions(index);
    finalizePendingRequest();
}
