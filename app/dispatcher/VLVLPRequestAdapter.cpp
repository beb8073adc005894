/*
 * Makes the two questions of the VUNE protocol, authentication and session choice, and turns their
 * answers into calls on `MVLRemoteConnectionVLP`. Each request takes its reply from
 * `VLSessionRequestAdapter` and carries an action number. `dialogActions` lists the same numbers,
 * so an answer from the init dialog can reach the matching dispatcher call. The server's session
 * dictionaries are first reshaped into the rows that the session requester shows.
 */
#include "dispatcher/VLVLPRequestAdapter.h"

#include "connection/MVLRemoteConnectionVLP.h"
#include "connection/VLRemoteConnection.h"
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "dispatcher/VLInitDialogController.h"
#include "dispatcher/VLServerConnection.h"
#include "dispatcher/VLSessionRequestAdapter.h"
#include "entries/VLPClientAuthCredentials.h"
#include "entries/VLPProtocol.h"
#include "system/KLocalize.h"

#include <string>

namespace {

// When the query yields no number, the flag reads as false, so servers need not send it in the
// expected type.
bool vlpSessionFlag(KDictionary* session, const char* key) {
    KNumber* number = kQueryClass<KNumber>(session->objectForKey(KSTR(key)));
    return number && number->boolValue();
}

}  // namespace

namespace VLVLPRequestAdapter {

void answerAuth(VLRemoteConnection* connection, const VLSessionAnswer& answer) {
    // The reply hands over whatever connection the host holds, so the class is checked here; one
    // that speaks another protocol ignores the answer.
    MVLRemoteConnectionVLP* vlp = kQueryClass<MVLRemoteConnectionVLP>(static_cast<KObject*>(connection));
    if (!vlp)
        return;
    // Built anew for each answer, with the local pointer holding it through the call below.
    KSmartPtr<VLPClientAuthCredentials> credentials =
        kNew<VLPClientAuthCredentials>(answer.method, answer.username, answer.password, nullptr, answer.save);
    vlp->setAuthCredentials(credentials.get());
}

void answerSession(VLRemoteConnection* connection, const VLSessionAnswer& answer) {
    // The session ID is passed on unchecked, because null is a valid choice here.
    if (MVLRemoteConnectionVLP* vlp = kQueryClass<MVLRemoteConnectionVLP>(static_cast<KObject*>(connection)))
        vlp->selectSession(answer.sessionID);
}

KSmartPtr<VLSessionRequest> authRequest(VLSessionRequestHost* connection, KArray* types) {
    // `answerAuth` is wrapped by `replyFor` inside `methodsRequest`, so it runs only while the
    // asking connection is still held. `types` may be null, as it is when `dialogActions` makes
    // the request.
    KSmartPtr<VLSessionRequest> request = VLSessionRequestAdapter::methodsRequest(
        connection, VLRequesterStyle::RememberedUserMethods, "vunePassword", types, answerAuth);
    request->setRememberKey("server");
    // Has to be the number of the matching entry in `dialogActions`, or the dialog's answer would
    // be looked up under another action.
    request->setAnswerAction(kVLInitDialogActionVLPAuth);
    request->setSharing(VLRequestSharing::Credentials);
    // The methods that ask the person at the computer wait for that person.
    request->setProgressTextOf([](const VLSessionAnswer& answer) {
        // The text depends on the method picked, so it is worked out from the answer and not fixed
        // when the request is made.
        if (answer.method == VLPAuthAskObserve || answer.method == VLPAuthAskControl)
            return "Waiting for remote user...";
        return "Authenticating...";
    });
    return request;
}

KSmartPtr<VLSessionRequest> sessionRequest(VLSessionRequestHost* connection, KArray* sessions) {
    // No cancel handler, so dismissing the list selects nothing on the connection.
    KSmartPtr<VLSessionReply> reply = VLSessionRequestAdapter::replyFor(connection, answerSession, nullptr);
    KSmartPtr<VLSessionRequest> request = kNew<VLSessionRequest>(
        VLSessionRequestKind::SessionChoice, VLRequesterStyle::SessionList, "vuneSessionSelect", reply.get());
    request->setTitle("Select session", "[qt] Init Dialog - label");
    // A null list becomes an empty one here, which lets `dialogActions` make this request without
    // any sessions.
    request->setItems(sessionListForRequester(sessions));
    request->setFollowUp(VLRequestFollowUp::Connecting);
    request->setAnswerAction(kVLInitDialogActionVLPSession);
    request->setProgressText("Proceeding with session selection...");
    return request;
}

const std::vector<VLInitDialogActionEntry>& dialogActions() {
    // Built once and kept for the life of the process, so pointers to its entries, such as those
    // `dialogAction` returns, stay valid. The request makers pass null lists because they are
    // needed for the reply, not for something to show.
    static const std::vector<VLInitDialogActionEntry> actions = {
        {kVLInitDialogActionVLPAuth,
         {"storeAuth", "password", "username", "selectedAuthType"},
         [](VLConnectionDispatcher* dispatcher, VLInitDialogController* controller, const VLSessionAnswer& answer) {
             dispatcher->initDialogVLPAuthDataReady(controller, answer.method, answer.username, answer.password,
                                                    answer.save);
         },
         [](VLServerConnection* connection) { return authRequest(connection, nullptr); }},
        {kVLInitDialogActionVLPSession,
         {"sessionID"},
         [](VLConnectionDispatcher* dispatcher, VLInitDialogController* controller, const VLSessionAnswer& answer) {
             dispatcher->initDialogVLPSessionSelected(controller, answer.sessionID);
         },
         [](VLServerConnection* connection) { return sessionRequest(connection, nullptr); }},
    };
    return actions;
}

KSmartPtr<KArray> sessionListForRequester(KArray* sessions) {
    KSmartPtr<KMutableArray> list = KMutableArray::array();
    // The null test sits in the loop condition, so a null list gives an empty result.
    for (uint64_t i = 0; sessions && i < sessions->count(); ++i) {
        KDictionary* session = kQueryClass<KDictionary>(sessions->objectPointerAtIndex(i));
        // Entries that are not dictionaries are skipped, so a row's index can differ from its
        // index in the server's list; identify a session by its ID.
        if (!session)
            continue;
        KSmartPtr<KString> domain = session->stringForKey(KSTR("domain"));
        KSmartPtr<KString> username = session->stringForKey(KSTR("username"));
        KSmartPtr<KString> longUsername = session->stringForKey(KSTR("longUsername"));
        KSmartPtr<KString> sessionID = session->stringForKey(KSTR("sessionID"));
        const bool isConsole = vlpSessionFlag(session, "isConsole");
        const bool isRoot = vlpSessionFlag(session, "isRoot");
        // This reserved ID marks the row that starts a new session, which gets a translated label
        // in place of a user name.
        const bool isNew = KString::stringsEqual(sessionID, KSTR("__newSession__"));
        std::string name;
        if (isNew) {
            KSmartPtr<KString> text = klocalize("Create new session", "[Desktop] Init Dialog - button");
            name = text && text->UTF8String() ? text->UTF8String() : "";
        } else {
            // The long name is shown only when it adds something. With long name "Guest User",
            // user name "guest" and domain "LAB" the row reads "Guest User (LAB\guest)"; if the
            // long name equals the user name it is just "LAB\guest".
            const bool longName = longUsername && !KString::stringsEqual(longUsername, username);
            if (longName)
                name += std::string(longUsername->UTF8String()) + " (";
            if (username) {
                if (domain)
                    name += std::string(domain->UTF8String()) + "\\";
                name += username->UTF8String();
            }
            if (longName)
                name += ")";
        }
        KSmartPtr<KMutableDictionary> item = KMutableDictionary::dictionary();
        item->setObjectForKey(KString::stringWithUTF8String(name.c_str()), KSTR("name"));
        // A session without an ID still gets a row, but the key is left out; the other four keys
        // are set on every row.
        if (sessionID)
            item->setObjectForKey(sessionID, KSTR("sessionID"));
        item->setObjectForKey(KNumber::numberWithBool(isConsole), KSTR("isConsole"));
        item->setObjectForKey(KNumber::numberWithBool(isNew), KSTR("isNew"));
        item->setObjectForKey(KNumber::numberWithBool(isRoot), KSTR("isRoot"));
        list->addObject(item);
    }
    return list;
}

}  // namespace VLVLPRequestAdapter
