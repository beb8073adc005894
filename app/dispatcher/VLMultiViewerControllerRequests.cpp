// The multi-viewer's credential requests: queued in arrival order, shown one dialog at a time,
// and answered for the shown tile or, when the user asks for it, for every queued tile that can
// use the same answer. Each queued request holds the typed request its protocol's adapter made
// (requesters/VLSessionRequest.h); an answer goes out through that request's reply, so nothing
// here knows the protocol that asked.
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "dispatcher/VLMultiViewerConnection.h"
#include "dispatcher/VLMultiViewerController.h"
#include "dispatcher/VLMultiViewerFront.h"
#include "dispatcher/VLMultiViewerRequests.h"
#include "entries/RFBServerSettings.h"
#include "requesters/VLSessionRequest.h"
#include "system/KLocalize.h"

#include <vector>

namespace {

const char* const kModule = "MVController";
const char* const kStatusContext = "[Desktop] MultiViewer - item status string";

// Gives 0 when the dictionary is null, the key is missing or the value is no number. 0 is also a
// real tile index, so a queued request has to carry "index" and "type"; newRequest sets both.
int32_t intOf(KDictionary* dictionary, const char* key) {
    KNumber* value = kQueryClass<KNumber>(dictionary ? dictionary->objectForKey(KSTR(key)) : nullptr);
    return value ? value->intValue() : 0;
}

}  // namespace

KSmartPtr<KMutableDictionary> VLMultiViewerController::newRequest(VLMultiViewerConnection* connection, int32_t index,
                                                                  int32_t type, VLSessionRequest* typed) {
    KSmartPtr<KMutableDictionary> request = KMutableDictionary::dictionary();
    // Another protocol's request came through the tile's `askUser`, which showed it to the
    // tile's adapters already.
    if (typed && connection && type != kMultiViewerRequestOther)
        connection->passRequest(typed);
    // Without a typed request the key stays absent: typedRequest then gives null, and the answer
    // and cancel paths skip the reply.
    if (typed)
        request->setObjectForKey(typed, KSTR("request"));
    request->setObjectForKey(KNumber::numberWithInt(index), KSTR("index"));
    request->setObjectForKey(KNumber::numberWithInt(type), KSTR("type"));
    KSmartPtr<RFBServerSettings> settings = tileSettings(connection);
    KSmartPtr<KString> name = settings ? settings->name() : nullptr;
    request->setObjectForKey(name ? name : KSTR(""), KSTR("name"));
    return request;
}

VLSessionRequest* VLMultiViewerController::typedRequest(KDictionary* request) {
    return request ? kQueryClass<VLSessionRequest>(request->objectForKey(KSTR("request")).get()) : nullptr;
}

// The count includes the request now shown: one queued request gives false, a second one gives
// true. Call it after the queue has changed, or the front keeps the old state.
void VLMultiViewerController::updateManyRequestsPending() {
    if (m_qtFront)
        m_qtFront->setManyRequestsPending(m_pendingRequests->count() > 1);
}

void VLMultiViewerController::addPendingRequest(KMutableDictionary* request) {
    logMessage(kModule, this, kLogDebug, "adding pending request.");
    if (!request)
        return;
    m_pendingRequests->addObject(request);
    processPendingRequests();
    // Needed although processPendingRequests ends with the same call: while a dialog is up that
    // method returns early, and a queue growing from one to two would leave the buttons unchanged.
    updateManyRequestsPending();
}

// Shows the request at position 0 unless one is shown already. m_currentRequestIndex is both the
// tile of the shown request and the busy mark: -1 means no dialog is up. The shown request stays
// at position 0 until it is closed or deferred, and the answer and cancel methods look for it
// there.
void VLMultiViewerController::processPendingRequests() {
    if (m_currentRequestIndex != -1)
        return;
    logMessage(kModule, this, kLogDebug, "processing pending requests, count: %d.", int(m_pendingRequests->count()));
    if (m_pendingRequests->count() == 0)
        return;
    KMutableDictionary* request = kQueryClass<KMutableDictionary>(m_pendingRequests->objectPointerAtIndex(0));
    // Set before the front is called, so a request added during that call is queued instead of
    // opening a second dialog.
    m_currentRequestIndex = intOf(request, "index");
    logMessage(kModule, this, kLogDebug, "processing request for index: %d.", m_currentRequestIndex);
    // Written when the request is shown, not when it is queued: a request that has waited opens
    // with the switch as the last credential answer left it.
    request->setObjectForKey(KNumber::numberWithBool(m_useTheseCredentials), KSTR("useTheseCredentials"));
    if (m_qtFront) {
        switch (intOf(request, "type")) {
        case kMultiViewerRequestSecurity:
            m_qtFront->showSecurityTypeRequest(request);
            break;
        case kMultiViewerRequestSessionSelect:
            m_qtFront->showSessionSelectRequest(request);
            break;
        case kMultiViewerRequestSSHKeyPassphrase:
            m_qtFront->showSSHKeyPassphraseRequest(request);
            break;
        case kMultiViewerRequestSSHPassword:
            m_qtFront->showSSHPasswordRequest(request);
            break;
        case kMultiViewerRequestVLPAuth:
            m_qtFront->showVLPAuthTypeRequest(request);
            break;
        case kMultiViewerRequestVLPSessionSelect:
            m_qtFront->showVLPSessionSelectRequest(request);
            break;
        default:
            m_qtFront->showSessionRequest(request);
            break;
        }
    }
    updateManyRequestsPending();
}

// Closes the shown request and opens the next one. With tile 3 shown and tile 5 waiting, the index
// goes from 3 to -1, the head is removed, and processPendingRequests makes it 5. No reply is
// called here; sheetCancel and proceedWithRequests do that first.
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

// Moves the shown request to the end of the queue without answering it: A, B, C becomes B, C, A
// and B is shown. A request that is alone in the queue comes straight back.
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

// Closes a set of requests at once, for an answer shared by several tiles. With A, B, C queued and
// A and C given, B remains and is shown next. A null array removes nothing.
void VLMultiViewerController::finalizePendingRequests(KArray* requests) {
    logMessage(kModule, this, kLogDebug, "finalizing pending requests.");
    for (uint64_t i = 0; requests && i < requests->count(); ++i) {
        KObject* request = requests->objectPointerAtIndex(i);
        const int32_t index = intOf(kQueryClass<KDictionary>(request), "index");
        logMessage(kModule, this, kLogDebug, "finalizing request for connection with index: %d.", index);
        // Frees the dialog when the shown tile is in the set; otherwise the index stays and
        // processPendingRequests below returns at once.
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

// Empties the queue without calling any reply; sheetCancelAll cancels the replies before it comes
// here.
void VLMultiViewerController::finalizeAllPendingRequests() {
    logMessage(kModule, this, kLogDebug, "finalizing all pending requests.");
    m_currentRequestIndex = -1;
    m_pendingRequests->removeAllObjects();
    if (m_qtFront)
        m_qtFront->setManyRequestsPending(false);
}

// ---- The dialog's buttons.

void VLMultiViewerController::cancelTile(int32_t index) {
    KSmartPtr<VLMultiViewerConnection> tile = connectionAtIndex(index);
    if (!tile)
        return;
    // Neither spinner nor error mark: a cancelled tile is shown as idle, not as failed.
    setItemStatus(index, klocalize("Canceled", kStatusContext), false, false);
    setAction(tile, 2);
    tile->drop();
    updateItemActions(index);
}

void VLMultiViewerController::cancelRequest(KDictionary* request) {
    VLSessionRequest* typed = typedRequest(request);
    if (typed && typed->reply())
        typed->reply()->cancel();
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
    if (m_pendingRequests->count() > 0)
        cancelRequest(kQueryClass<KDictionary>(m_pendingRequests->objectPointerAtIndex(0)));
    // Must come before finalizePendingRequest, which moves m_currentRequestIndex on to the next
    // request; the wrong tile would be cancelled otherwise.
    cancelTile(m_currentRequestIndex);
    finalizePendingRequest();
}

void VLMultiViewerController::sheetCancelAll() {
    logMessage(kModule, this, kLogDebug, "viewer: sheet cancel all.");
    if (m_dying)
        return;
    // Loops over a copy, so a change of the queue during a reply or a drop can neither skip an
    // entry nor move the loop past the end.
    KSmartPtr<KArray> queued = kQueryClass<KArray>(m_pendingRequests->copy());
    for (uint64_t i = 0; queued && i < queued->count(); ++i) {
        KDictionary* request = kQueryClass<KDictionary>(queued->objectPointerAtIndex(i));
        cancelRequest(request);
        cancelTile(intOf(request, "index"));
    }
    finalizeAllPendingRequests();
}

// ---- Answers.

using Match = VLMultiViewerController::RequestMatch;

// Sends one answer to the tiles that answerShownRequest picked, then closes their requests. The
// replies go out before anything is closed, since closing opens the next dialog.
void VLMultiViewerController::proceedWithRequests(const std::vector<RequestMatch>& matches, bool shared, KString* text,
                                                  const VLSessionAnswer& answer) {
    KSmartPtr<KMutableArray> done = KMutableArray::array();
    for (const Match& match : matches) {
        done->addObject(match.request);
        // Text and action are set before the reply: an event raised while the protocol takes the
        // answer can then replace them, instead of being overwritten by an older text.
        setItemStatus(match.index, text, true, false);
        KSmartPtr<VLMultiViewerConnection> tile = connectionAtIndex(match.index);
        setAction(tile, 0);
        VLSessionRequest* typed = typedRequest(match.request);
        if (tile && typed && typed->reply())
            typed->reply()->answer(answer);
        updateItemActions(match.index);
    }
    // The shared way removes the matched requests by identity; the other way removes the head of
    // the queue, even when matches is empty.
    if (shared)
        finalizePendingRequests(done);
    else
        finalizePendingRequest();
}

// The answer operations below all end here. The shown request at position 0 decides whether the
// answer may be shared; the requests it serves are gathered and handed to proceedWithRequests.
// Example: tiles 2, 5 and 7 are queued and the user shares the answer for 2. If isAnsweredBy
// refuses for 5, then 2 and 7 are answered, and 5 stays and is shown next.
void VLMultiViewerController::answerShownRequest(const VLSessionAnswer& answer, const char* sharedLog) {
    if (m_pendingRequests->count() == 0)
        return;
    KDictionary* shownRequest = kQueryClass<KDictionary>(m_pendingRequests->objectPointerAtIndex(0));
    VLSessionRequest* shown = typedRequest(shownRequest);
    const VLRequestSharing sharing = shown ? shown->sharing() : VLRequestSharing::None;
    // The switch's state opens the next request that offers it.
    if (sharing == VLRequestSharing::Credentials)
        m_useTheseCredentials = answer.shared;
    // Both must agree: the user asked for sharing and the shown request's kind allows it.
    const bool shared = answer.shared && sharing != VLRequestSharing::None;
    if (shared && sharedLog)
        logMessage(kModule, this, kLogDebug, "%s", sharedLog);
    const bool byMethod = shown && (shown->style() == VLRequesterStyle::StoredCredentialMethods ||
                                    shown->style() == VLRequesterStyle::RememberedUserMethods);
    std::vector<Match> matches;
    for (uint64_t i = 0; i < m_pendingRequests->count(); ++i) {
        KDictionary* request = kQueryClass<KDictionary>(m_pendingRequests->objectPointerAtIndex(i));
        if (!request)
            continue;
        const int32_t index = intOf(request, "index");
        // Unshared: the head alone is looked at, and it has to belong to the tile whose dialog is
        // up.
        if (!shared) {
            if (i == 0 && index == m_currentRequestIndex)
                matches.push_back(Match{request, index});
            break;
        }
        VLSessionRequest* typed = typedRequest(request);
        if (!typed || !typed->isAnsweredBy(shown, answer))
            continue;
        if (byMethod)
            logMessage(kModule, this, kLogDebug,
                       "connection %d: have selected type in available, so check credentials.", index);
        matches.push_back(Match{request, index});
    }
    KSmartPtr<KString> text = klocalize(shown ? shown->progressText(answer) : "Connecting...", kStatusContext);
    proceedWithRequests(matches, shared, text, answer);
}

// Takes the typed answer with no dictionary to convert. An answer that arrives while no dialog is
// up is dropped, as in the operations below.
void VLMultiViewerController::requestAnswered(const VLSessionAnswer& answer) {
    logMessage(kModule, this, kLogDebug, "viewer: request answered.");
    if (m_dying || m_currentRequestIndex == -1)
        return;
    answerShownRequest(answer, "checking this answer on all suitable pending connections.");
}

// The dictionary operations follow one pattern: answerOf turns the dialog's keys for this kind
// into a typed answer, and from there the path is that of requestAnswered.
void VLMultiViewerController::securityDataReady(KDictionary* data) {
    logMessage(kModule, this, kLogDebug, "viewer: security data ready.");
    if (m_dying || m_currentRequestIndex == -1)
        return;
    const VLSessionAnswer answer = VLMultiViewerRequests::answerOf(kMultiViewerRequestSecurity, data);
    logMessage(kModule, this, kLogDebug, "selected type: %d.", answer.method);
    answerShownRequest(answer, "checking this credentials on all suitable pending connections.");
}

void VLMultiViewerController::vlpAuthDataReady(KDictionary* data) {
    logMessage(kModule, this, kLogDebug, "viewer: VLP auth data ready.");
    if (m_dying || m_currentRequestIndex == -1)
        return;
    const VLSessionAnswer answer = VLMultiViewerRequests::answerOf(kMultiViewerRequestVLPAuth, data);
    logMessage(kModule, this, kLogDebug, "selected type: %d.", answer.method);
    answerShownRequest(answer, "checking this credentials on all suitable pending connections.");
}

// This kind carries no credentials: its keys fill ownSession from "useVirtual" and shared from
// "rememberSelection".
void VLMultiViewerController::sessionSelected(KDictionary* data) {
    logMessage(kModule, this, kLogDebug, "viewer: session selected.");
    if (m_dying || m_currentRequestIndex == -1)
        return;
    const VLSessionAnswer answer = VLMultiViewerRequests::answerOf(kMultiViewerRequestSessionSelect, data);
    answerShownRequest(answer, "checking this selection on all suitable pending connections.");
}

void VLMultiViewerController::sshKeyPassphraseReady(KDictionary* data) {
    logMessage(kModule, this, kLogDebug, "viewer: SSH key passphrase ready.");
    if (m_dying || m_currentRequestIndex == -1)
        return;
    answerShownRequest(VLMultiViewerRequests::answerOf(kMultiViewerRequestSSHKeyPassphrase, data),
                       "checking this passphrase on all suitable pending connections.");
}

void VLMultiViewerController::sshPasswordReady(KDictionary* data) {
    logMessage(kModule, this, kLogDebug, "viewer: SSH password ready.");
    if (m_dying || m_currentRequestIndex == -1)
        return;
    answerShownRequest(VLMultiViewerRequests::answerOf(kMultiViewerRequestSSHPassword, data),
                       "checking this password on all suitable pending connections.");
}

void VLMultiViewerController::vlpSessionSelected(KDictionary* data) {
    logMessage(kModule, this, kLogDebug, "viewer: VLP session selected.");
    if (m_dying || m_currentRequestIndex == -1)
        return;
    const VLSessionAnswer answer = VLMultiViewerRequests::answerOf(kMultiViewerRequestVLPSessionSelect, data);
    logMessage(kModule, this, kLogDebug, "selected sessionID: [%s].",
               answer.sessionID ? answer.sessionID->UTF8String() : "NULL");
    // No log text is needed: this kind has no key for sharing, so answerOf leaves shared false and
    // the answer goes to the shown tile alone.
    answerShownRequest(answer, nullptr);
}
