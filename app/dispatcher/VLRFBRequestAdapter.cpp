/*
 * Builds the VNC requests for credentials, session choice and certificate decision, and the table
 * that ties their action numbers to dispatcher calls. The answer handlers query the protocol
 * connection for the interface they need and do nothing when it is absent. Where one form can end
 * in different ways, the progress text or action number is worked out from the answer by a
 * callback instead of being fixed when the request is built. Texts that come from the server are
 * escaped before they enter the certificate's HTML.
 */
#include "dispatcher/VLRFBRequestAdapter.h"

#include "connection/MVLCertificateAcceptance.h"
#include "connection/MVLRemoteConnectionRFB.h"
#include "connection/VLRemoteConnection.h"
#include "core/KDictionary.h"
#include "core/KString.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "dispatcher/VLInitDialogController.h"
#include "dispatcher/VLServerConnection.h"
#include "dispatcher/VLSessionRequestAdapter.h"
#include "entries/RFBProtocol.h"
#include "system/KLocalize.h"

#include <string>

namespace {

// Null becomes an empty string, so a missing reason or value adds no text.
QString rfbRequestText(KString* text) { return text ? QString::fromUtf8(KString::UTF8String(text)) : QString(); }

// The UTF-8 buffer is a temporary that lives until the end of this statement. Its bytes are passed
// as a C string, so the text ends at its first null character.
KSmartPtr<KString> rfbRequestString(const QString& text) {
    return KString::stringWithUTF8String(text.toUtf8().constData());
}

}  // namespace

namespace VLRFBRequestAdapter {

// The handler of securityTypeRequest. The chosen security type travels with the secret, because
// one form serves all the offered types.
void answerCredentials(VLRemoteConnection* connection, const VLSessionAnswer& answer) {
    // The protocol keeps the credentials in the entry only when the user asked to remember them.
    if (MVLRemoteConnectionRFB* rfb = kQueryClass<MVLRemoteConnectionRFB>(static_cast<KObject*>(connection)))
        rfb->setCredentials(answer.method, answer.username, answer.password, answer.save);
}

void answerSessionChoice(VLRemoteConnection* connection, const VLSessionAnswer& answer) {
    // ownSession true asks for a session of the user's own, false for sharing the screen.
    if (MVLRemoteConnectionRFB* rfb = kQueryClass<MVLRemoteConnectionRFB>(static_cast<KObject*>(connection)))
        rfb->selectSession(answer.ownSession);
}

// Both arguments may be null: the action table passes no types, and without a connection the
// request gets null settings.
KSmartPtr<VLSessionRequest> securityTypeRequest(VLSessionRequestHost* connection, KArray* types) {
    KSmartPtr<VLSessionRequest> request = VLSessionRequestAdapter::methodsRequest(
        connection, VLRequesterStyle::StoredCredentialMethods, "vncPassword", types, answerCredentials);
    // The form prefills the entry's stored credentials.
    request->setServerSettings(connection ? connection->requestSettings().get() : nullptr);
    // The user name typed last for this computer comes first when the dialog asks again.
    request->setRememberKey("server");
    // One action number covers all security types; the type itself is in answer.method.
    request->setAnswerAction(kVLInitDialogActionConnect);
    request->setSharing(VLRequestSharing::Credentials);
    // The Apple methods that ask the person at the computer wait for that person.
    request->setProgressTextOf([](const VLSessionAnswer& answer) {
        // The method is known once the user has answered, hence a callback. Both results are
        // string literals, so the returned pointer stays valid after the call.
        if (answer.method == RFBSecurityAppleAskUser || answer.method == RFBSecurityAppleAskUserEncrypted)
            return "Waiting for remote user...";
        return "Authenticating...";
    });
    return request;
}

// Builds one request for both outcomes. The two names may be null, as in the action table, and go
// to the request unchanged together with the two flags.
KSmartPtr<VLSessionRequest> sessionChoiceRequest(VLSessionRequestHost* connection, KString* consoleUser,
                                                 KString* loginUser, bool wouldAsk, bool wouldLogin) {
    KSmartPtr<VLSessionReply> reply = VLSessionRequestAdapter::replyFor(connection, answerSessionChoice, nullptr);
    KSmartPtr<VLSessionRequest> request = kNew<VLSessionRequest>(
        VLSessionRequestKind::SessionChoice, VLRequesterStyle::ShareOrLogin, "sessionSelect", reply.get());
    request->setTitle("Select session", "[qt] Init Dialog - label");
    request->setSessionChoice(consoleUser, loginUser, wouldAsk, wouldLogin);
    request->setSharing(VLRequestSharing::Choice);
    request->setProgressText("Proceeding with session selection...");
    // The form has two answers with a number for each: ownSession true gives
    // kVLInitDialogActionSessionVirtual, false gives kVLInitDialogActionSessionGuest.
    request->setAnswerActionOf([](const VLSessionAnswer& answer) {
        return int32_t(answer.ownSession ? kVLInitDialogActionSessionVirtual : kVLInitDialogActionSessionGuest);
    });
    return request;
}

KSmartPtr<VLSessionRequest> certificateRequest(VLSessionRequestHost* connection, KDictionary* fields, KString* reason) {
    KSmartPtr<VLSessionRequest> request = VLSessionRequestAdapter::certificateRequest(
        connection, "certificate", [](VLRemoteConnection* asker, bool accepted) {
            // The decision goes through MVLCertificateAcceptance and not the RFB interface, so a
            // connection has to offer that class to receive it. Yes and no are both passed on.
            if (MVLCertificateAcceptance* certificates =
                    kQueryClass<MVLCertificateAcceptance>(static_cast<KObject*>(asker)))
                certificates->setCertificateDecision(accepted);
        });
    request->setTitle("Certificate", "[qt] Init Dialog - windows title");
    // The first text, the plain question, stays null because the HTML opens with the message and
    // the reason.
    request->setCertificateTexts(nullptr, rfbRequestString(certificateHTML(fields, rfbRequestText(reason))));
    return request;
}

// Built on the first call and shared afterwards. The last member of an entry makes the request
// that the action answers; it is null for the retry action, so code that walks the table has to
// test it before calling it.
const std::vector<VLInitDialogActionEntry>& dialogActions() {
    static const std::vector<VLInitDialogActionEntry> actions = {
        {kVLInitDialogActionConnect,
         {"storeAuth", "password", "username", "selectedSecurityType"},
         [](VLConnectionDispatcher* dispatcher, VLInitDialogController* controller, const VLSessionAnswer& answer) {
             dispatcher->initDialogConnect(controller, answer.method, answer.username, answer.password, answer.save);
         },
         [](VLServerConnection* connection) { return securityTypeRequest(connection, nullptr); }},
        {kVLInitDialogActionSessionGuest,
         {},
         [](VLConnectionDispatcher* dispatcher, VLInitDialogController* controller, const VLSessionAnswer&) {
             dispatcher->initDialogSessionSelectGuest(controller);
         },
         [](VLServerConnection* connection) {
             // Guest and virtual use the same factory, since one form offers both choices.
             return sessionChoiceRequest(connection, nullptr, nullptr, false, false);
         }},
        {kVLInitDialogActionSessionVirtual,
         {},
         [](VLConnectionDispatcher* dispatcher, VLInitDialogController* controller, const VLSessionAnswer&) {
             dispatcher->initDialogSessionSelectVirtual(controller);
         },
         [](VLServerConnection* connection) {
             return sessionChoiceRequest(connection, nullptr, nullptr, false, false);
         }},
        // A declined request is tried again: no request answers it.
        {kVLInitDialogActionSessionRetry,
         {},
         [](VLConnectionDispatcher* dispatcher, VLInitDialogController* controller, const VLSessionAnswer&) {
             dispatcher->initDialogSessionSelectRetry(controller);
         },
         nullptr},
    };
    return actions;
}

// The page consists of a fixed heading, the escaped reason and a table with a row per known field.
// Null fields leave the table empty but still closed.
QString certificateHTML(KDictionary* fields, const QString& reason) {
    struct Row {
        const char* key;
        const char* title;
    };
    // The array order is the display order. The key is looked up in the dictionary, the title is
    // the source text for translation.
    const Row rows[] = {{"subject", "Issued to:"}, {"issuer", "Issued by:"}, {"fingerprint", "Fingerprint:"}};
    QString html =
        QStringLiteral("<p><b>") +
        klocalizeQString("The certificate of this server could not be verified.", "[qt] Init Dialog - certificate") +
        QStringLiteral("</b></p><p>") + reason.toHtmlEscaped() + QStringLiteral("</p><table>");
    for (const Row& row : rows) {
        KString* value = fields ? kQueryClass<KString>(fields->objectForKey(KSTR(row.key))) : nullptr;
        // A field that is missing or not a string gets no row: a dictionary with just "issuer"
        // shows the single row "Issued by:".
        if (!value)
            continue;
        // The title is the program's own text and goes in as it is; the value comes from the
        // certificate and is escaped.
        html += QStringLiteral("<tr><td>") + klocalizeQString(row.title, "[qt] Init Dialog - certificate") +
                QStringLiteral("</td><td>") + rfbRequestText(value).toHtmlEscaped() + QStringLiteral("</td></tr>");
    }
    return html + QStringLiteral("</table>");
}

}  // namespace VLRFBRequestAdapter
