/*
 * Builds the requests with which an RDP connection asks the user for credentials or a certificate
 * decision, and the table that ties the dialog's action numbers to dispatcher calls. A builder
 * wraps its answer handler in a reply and then sets the title, fields and texts of the request
 * made with it. When the user answers, the handler asks the protocol connection for
 * MVLRemoteConnectionRDP and hands the values over; a connection without that interface is left
 * alone. The table's factories use the same builders with null values, so these have to cope with
 * null names and certificates.
 */
#include "dispatcher/VLRDPRequestAdapter.h"

#include "KSSLCertificate.h"
#include "connection/MVLRemoteConnectionRDP.h"
#include "connection/VLRemoteConnection.h"
#include "core/KData.h"
#include "core/KString.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "dispatcher/VLInitDialogController.h"
#include "dispatcher/VLServerConnection.h"
#include "dispatcher/VLSessionRequestAdapter.h"
#include "system/KLocalize.h"

#include <string>

namespace {

// Null becomes an empty string, which lets the texts below be put together without a check for
// each missing value.
QString rdpRequestText(KString* text) { return text ? QString::fromUtf8(KString::UTF8String(text)) : QString(); }

}  // namespace

namespace VLRDPRequestAdapter {

// The gateway flag picks the kind, form name, title, remember key and answer action together, and
// these have to stay in step. With gateway true the form is "rdpGatewayPassword", the key
// "gateway" and the answer goes to setGatewayCredentials; a mixed set would hand one login to the
// other's target.
KSmartPtr<VLSessionRequest> credentialsRequest(VLServerConnection* connection, KString* user, KString*, KString* domain,
                                               bool gateway, bool save) {
    // The handler runs after this function has returned, so it captures the flag by value.
    KSmartPtr<VLSessionReply> reply = VLSessionRequestAdapter::replyFor(
        connection,
        [gateway](VLRemoteConnection* asker, const VLSessionAnswer& answer) {
            MVLRemoteConnectionRDP* rdp = kQueryClass<MVLRemoteConnectionRDP>(static_cast<KObject*>(asker));
            if (!rdp)
                return;
            if (gateway)
                rdp->setGatewayCredentials(answer.username, answer.password, answer.domain);
            else
                rdp->setCredentials(answer.username, answer.password, answer.domain, answer.save);
        },
        nullptr);
    KSmartPtr<VLSessionRequest> request =
        kNew<VLSessionRequest>(gateway ? VLSessionRequestKind::GatewayCredentials : VLSessionRequestKind::Credentials,
                               VLRequesterStyle::Fields, gateway ? "rdpGatewayPassword" : "rdpPassword", reply.get());
    // Without a connection the settings are null, and offersSaving below has to decide with that.
    RFBServerSettings* settings = connection ? connection->settings() : nullptr;
    request->setTitle(gateway ? "RDP Gateway Authentication" : "RDP Authentication", "[qt] Init Dialog - label");
    request->setActionText("Connect");
    request->setFields(kVLRequestFieldUsername | kVLRequestFieldPassword | kVLRequestFieldDomain);
    // The password the session knows never goes into the form: what the form can show is only
    // what the user typed.
    request->setKnownValues(user, nullptr, domain);
    // Separate keys keep the two user names apart, so a name typed for the gateway is not
    // remembered as the server's.
    request->setRememberKey(gateway ? "gateway" : "server");
    request->setSaving(VLSessionRequestAdapter::offersSaving(settings), save);
    request->setKeepsGatewayCredentials(gateway);
    request->setFollowUp(VLRequestFollowUp::Authenticating);
    request->setAnswerAction(gateway ? kVLInitDialogActionRDPGatewayAuth : kVLInitDialogActionRDPAuth);
    return request;
}

// The changed flag selects the form name and the question; the decision takes the same way in both
// cases.
KSmartPtr<VLSessionRequest> certificateRequest(VLServerConnection* connection, KString* host,
                                               KSSLCertificate* certificate, bool changed) {
    KSmartPtr<VLSessionRequest> request = VLSessionRequestAdapter::certificateRequest(
        connection, changed ? "rdpCertificateChanged" : "rdpCertificate", [](VLRemoteConnection* asker, bool accepted) {
            // A refusal is passed on too, as accepted == false, so the protocol learns of both
            // outcomes.
            if (MVLRemoteConnectionRDP* rdp = kQueryClass<MVLRemoteConnectionRDP>(static_cast<KObject*>(asker)))
                rdp->setCertificateAccepted(accepted);
        });
    request->setTitle("RDP Certificate", "[qt] Init Dialog - windows title");
    const QString question =
        changed
            ? klocalizeQString("The certificate for host '%1' has changed since it was last accepted. Someone may be "
                               "intercepting the connection. Do you want to continue?",
                               "[qt] Init Dialog - label")
            : klocalizeQString("The certificate for host '%1' cannot be verified back to the root certificate. Do "
                               "you want to continue?",
                               "[qt] Init Dialog - label");
    // The host is filled in after translation, so a translated question has to keep its %1. A null
    // host leaves the quotes empty.
    request->setCertificateTexts(KString::stringWithUTF8String(question.arg(rdpRequestText(host)).toUtf8().constData()),
                                 KString::stringWithUTF8String(certificateHTML(certificate).toUtf8().constData()));
    return request;
}

// The table is built on the first call and shared afterwards. An entry holds the action number,
// the names of the form's values, the dispatcher call that delivers an answer and a factory for a
// matching request.
const std::vector<VLInitDialogActionEntry>& dialogActions() {
    static const std::vector<VLInitDialogActionEntry> actions = {
        {kVLInitDialogActionRDPAuth,
         {"storeAuth", "domain", "password", "username"},
         [](VLConnectionDispatcher* dispatcher, VLInitDialogController* controller, const VLSessionAnswer& answer) {
             dispatcher->initDialogRDPAuth(controller, answer.username, answer.password, answer.domain, answer.save);
         },
         [](VLServerConnection* connection) {
             // The factory knows no user or domain, so the form starts without known values and
             // with the save switch off.
             return credentialsRequest(connection, nullptr, nullptr, nullptr, false, false);
         }},
        {kVLInitDialogActionCertificateAccepted,
         {},
         [](VLConnectionDispatcher* dispatcher, VLInitDialogController* controller, const VLSessionAnswer&) {
             // This dispatcher call takes no answer values: the action number itself says that the
             // certificate was accepted.
             dispatcher->initDialogCertificateAccepted(controller);
         },
         [](VLServerConnection* connection) { return certificateRequest(connection, nullptr, nullptr, false); }},
        {kVLInitDialogActionRDPGatewayAuth,
         {"storeAuth", "domain", "password", "username"},
         [](VLConnectionDispatcher* dispatcher, VLInitDialogController* controller, const VLSessionAnswer& answer) {
             dispatcher->initDialogRDPGatewayAuth(controller, answer.username, answer.password, answer.domain,
                                                  answer.save);
         },
         [](VLServerConnection* connection) {
             return credentialsRequest(connection, nullptr, nullptr, nullptr, true, false);
         }},
    };
    return actions;
}

// A null certificate still yields the whole page, with empty names, a key size of 0 and "..." as
// key data.
QString certificateHTML(KSSLCertificate* certificate) {
    KSmartPtr<KString> subject = certificate ? certificate->subjectCommonName() : nullptr;
    KSmartPtr<KString> issuer = certificate ? certificate->issuerCommonName() : nullptr;
    KSmartPtr<KString> fingerprint = certificate ? certificate->fingerprint() : nullptr;
    KSmartPtr<KData> key = certificate ? certificate->publicKeyData() : nullptr;
    // The full length is kept for the size row, while the dump below stops after 25 bytes: a
    // 270-byte key shows 270 and its first 25 bytes.
    const uint64_t keyLength = key ? key->length() : 0;
    QString keyText;
    const uint8_t* bytes = key ? static_cast<const uint8_t*>(key->bytes()) : nullptr;
    // Two hex digits with a leading zero per byte, and a colon before all but the first: 0x0a,
    // 0xff, 0x10 give "0a:ff:10". The test of bytes covers a missing key and a key without a
    // buffer.
    for (uint64_t i = 0; bytes && i < keyLength && i < 25; ++i)
        keyText += (i ? QStringLiteral(":") : QString()) + QStringLiteral("%1").arg(bytes[i], 2, 16, QLatin1Char('0'));
    keyText += QStringLiteral("...");
    const QString subjectText = rdpRequestText(subject).toHtmlEscaped();
    // Only a certificate that names itself as its issuer is called self-signed.
    const bool selfSigned = subject && issuer && KString::stringsEqual(subject, issuer);
    // The first arg call belongs to the heading alone. The five values further down go in with one
    // call, which replaces their markers in a single pass, so a name that contains "%2" stays as
    // it is and does not pull in the issuer.
    return QStringLiteral("\n<center>\n<b>%1</b><br>\n").arg(subjectText) +
           (selfSigned ? QStringLiteral("<small>Self signed root certificate.</small><br>\n") : QString()) +
           QStringLiteral("<hr/>\n<b >Subject Name</b><br>\n<b>Common Name: </b>%1<br>\n<hr/>\n"
                          "<b >Issuer Name</b><br>\n<b>Common Name: </b>%2<br>\n<hr/>\n"
                          "<b>FingerPrints</b><br>%3\n<hr/>\n<b>Public Key Info</b><br>\n"
                          "<b>Key Size (bytes): </b>%4<br>\n<b>Key Data</b><br>%5\n")
               .arg(subjectText, rdpRequestText(issuer).toHtmlEscaped(), rdpRequestText(fingerprint).toHtmlEscaped(),
                    QString::number(qulonglong(keyLength)), keyText);
}

}  // namespace VLRDPRequestAdapter
