#include "dispatcher/VLRFBRequestAdapter.h"

#include "connection/MVLCertificateAcceptance.h"
#include "connection/MVLRemoteConnectionRFB.h"
#include "connection/VLRemoteConnection.h"
#include "core/KDictionary.h"
#include "core/KString.h"
#include "dispatcher/VLServerConnection.h"
#include "dispatcher/VLSessionRequestAdapter.h"
#include "system/KLocalize.h"

#include <string>

namespace {

QString rfbRequestText(KString* text) { return text ? QString::fromUtf8(KString::UTF8String(text)) : QString(); }

KSmartPtr<KString> rfbRequestString(const QString& text) {
    return KString::stringWithUTF8String(text.toUtf8().constData());
}

}  // namespace

namespace VLRFBRequestAdapter {

void answerCredentials(VLRemoteConnection* connection, const VLSessionAnswer& answer) {
    // The protocol keeps the credentials in the entry only when the user asked to remember them.
    if (MVLRemoteConnectionRFB* rfb = kQueryClass<MVLRemoteConnectionRFB>(static_cast<KObject*>(connection)))
        rfb->setCredentials(answer.method, answer.username, answer.password, answer.save);
}

void answerSessionChoice(VLRemoteConnection* connection, const VLSessionAnswer& answer) {
    if (MVLRemoteConnectionRFB* rfb = kQueryClass<MVLRemoteConnectionRFB>(static_cast<KObject*>(connection)))
        rfb->selectSession(answer.ownSession);
}

KSmartPtr<VLSessionRequest> securityTypeRequest(VLServerConnection* connection, KArray* types) {
    KSmartPtr<VLSessionRequest> request = VLSessionRequestAdapter::methodsRequest(
        connection, VLRequesterStyle::VNCMethods, "vncPassword", types, answerCredentials);
    // The form prefills the entry's stored credentials.
    request->setServerSettings(connection ? connection->settings() : nullptr);
    request->setDescriber([](const VLSessionAnswer& answer) {
        return "init dialog: connect, securityType " + std::to_string(answer.method) +
               ", username <REDACTED>, password <REDACTED>, storeAuth " + std::to_string(int(answer.save)) + ".";
    });
    return request;
}

KSmartPtr<VLSessionRequest> sessionChoiceRequest(VLServerConnection* connection, KString* consoleUser,
                                                 KString* loginUser, bool wouldAsk, bool wouldLogin) {
    KSmartPtr<VLSessionReply> reply = VLSessionRequestAdapter::replyFor(connection, answerSessionChoice, nullptr);
    KSmartPtr<VLSessionRequest> request = kNew<VLSessionRequest>(
        VLSessionRequestKind::SessionChoice, VLRequesterStyle::ShareOrLogin, "sessionSelect", reply.get());
    request->setTitle("Select session", "[qt] Init Dialog - label");
    request->setSessionChoice(consoleUser, loginUser, wouldAsk, wouldLogin);
    request->setDescriber([](const VLSessionAnswer& answer) {
        return std::string(answer.ownSession ? "init dialog: Session Select: virtual."
                                             : "init dialog: Session Select: guest.");
    });
    return request;
}

KSmartPtr<VLSessionRequest> certificateRequest(VLServerConnection* connection, KDictionary* fields, KString* reason) {
    KSmartPtr<VLSessionReply> reply = VLSessionRequestAdapter::replyFor(
        connection,
        [](VLRemoteConnection* asker, const VLSessionAnswer& answer) {
            if (MVLCertificateAcceptance* certificates =
                    kQueryClass<MVLCertificateAcceptance>(static_cast<KObject*>(asker)))
                certificates->setCertificateDecision(answer.accepted);
        },
        [](VLRemoteConnection* asker) {
            if (MVLCertificateAcceptance* certificates =
                    kQueryClass<MVLCertificateAcceptance>(static_cast<KObject*>(asker)))
                certificates->setCertificateDecision(false);
        });
    KSmartPtr<VLSessionRequest> request = kNew<VLSessionRequest>(
        VLSessionRequestKind::Certificate, VLRequesterStyle::Certificate, "certificate", reply.get());
    request->setTitle("Certificate", "[qt] Init Dialog - windows title");
    request->setActionText("Accept");
    request->setCertificateTexts(nullptr, rfbRequestString(certificateHTML(fields, rfbRequestText(reason))));
    request->setFollowUp(VLRequestFollowUp::Connecting);
    request->setDescriber([](const VLSessionAnswer&) { return std::string("init dialog: certificate accepted."); });
    return request;
}

QString certificateHTML(KDictionary* fields, const QString& reason) {
    struct Row {
        const char* key;
        const char* title;
    };
    const Row rows[] = {{"subject", "Issued to:"}, {"issuer", "Issued by:"}, {"fingerprint", "Fingerprint:"}};
    QString html =
        QStringLiteral("<p><b>") +
        klocalizeQString("The certificate of this server could not be verified.", "[qt] Init Dialog - certificate") +
        QStringLiteral("</b></p><p>") + reason.toHtmlEscaped() + QStringLiteral("</p><table>");
    for (const Row& row : rows) {
        KString* value = fields ? kQueryClass<KString>(fields->objectForKey(KSTR(row.key))) : nullptr;
        if (!value)
            continue;
        html += QStringLiteral("<tr><td>") + klocalizeQString(row.title, "[qt] Init Dialog - certificate") +
                QStringLiteral("</td><td>") + rfbRequestText(value).toHtmlEscaped() + QStringLiteral("</td></tr>");
    }
    return html + QStringLiteral("</table>");
}

}  // namespace VLRFBRequestAdapter
