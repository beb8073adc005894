/*
 * Builds the request for an SSH tunnel's password or key pass phrase and the table that ties the
 * two action numbers to dispatcher calls. A single flag, passphrase, runs through the code and
 * selects the form name, action number, progress text and tunnel setter. The reply does not hold
 * the tunnel itself: it looks the tunnel up when the answer arrives, and drops the answer if the
 * connection has changed since the question.
 */
#include "dispatcher/VLSSHRequestAdapter.h"

#include "connection/VLConnectorSSH.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "dispatcher/VLInitDialogController.h"
#include "dispatcher/VLServerConnection.h"
#include "dispatcher/VLSessionRequestAdapter.h"

#include <string>

namespace VLSSHRequestAdapter {

// The secret is in answer.password in both cases; the flag decides which setter gets it. A null
// tunnel is the normal result of a late answer and ends here.
void answerSecret(VLConnectorSSH* tunnel, bool passphrase, const VLSessionAnswer& answer) {
    if (!tunnel)
        return;
    if (passphrase)
        tunnel->setPassphrase(answer.password, answer.save);
    else
        tunnel->setPassword(answer.password, answer.save);
}

KSmartPtr<VLSessionRequest> secretRequest(VLSessionRequestHost* connection, bool passphrase) {
    // The reply captures this pointer and so keeps the host alive until the user answers, even if
    // others let go of it.
    KSmartPtr<VLSessionRequestHost> held(connection);
    // The serial marks the connection that asked. If it was 4 at the question and is 5 at the
    // answer, the handler passes a null tunnel and the secret is not delivered to the newer
    // connection.
    const uint64_t serial = connection ? connection->requestConnectionSerial() : 0;
    KSmartPtr<VLSessionReply> reply = kNew<VLSessionReply>(
        [held, serial, passphrase](const VLSessionAnswer& answer) {
            answerSecret(held && held->requestConnectionSerial() == serial ? held->requestTunnel() : nullptr,
                         passphrase, answer);
        },
        VLSessionReply::CancelHandler());
    // Both secrets share the gateway kind and the Secret style; the form name tells them apart.
    KSmartPtr<VLSessionRequest> request =
        kNew<VLSessionRequest>(VLSessionRequestKind::GatewayCredentials, VLRequesterStyle::Secret,
                               passphrase ? "sshPassphrase" : "sshPassword", reply.get());
    request->setTitle("SSH authentication", "[qt] Init Dialog - label");
    request->setActionText("Connect");
    // The password field alone is shown, for the pass phrase too, so the form asks for no user
    // name.
    request->setFields(kVLRequestFieldPassword);
    // The SSH form offers its save switch whenever the policy allows saving.
    request->setSaving(true, VLSessionRequestAdapter::savesByDefault());
    // A stored tunnel server keeps what was typed once the session is live.
    request->setKeepsGatewayCredentials(true);
    request->setFollowUp(VLRequestFollowUp::Authenticating);
    request->setAnswerAction(passphrase ? kVLInitDialogActionSSHKeyPassphrase : kVLInitDialogActionSSHPassword);
    request->setSharing(VLRequestSharing::Credentials);
    request->setProgressText(passphrase ? "Proceeding with SSH key passphrase..." : "Proceeding with SSH password...");
    return request;
}

// Built on the first call and shared afterwards. Each factory fixes the flag that fits its action
// number, true for the pass phrase and false for the password.
const std::vector<VLInitDialogActionEntry>& dialogActions() {
    static const std::vector<VLInitDialogActionEntry> actions = {
        {kVLInitDialogActionSSHKeyPassphrase,
         {"storeAuth", "password"},
         [](VLConnectionDispatcher* dispatcher, VLInitDialogController* controller, const VLSessionAnswer& answer) {
             dispatcher->initDialogSSHKeyPassphraseReady(controller, answer.password, answer.save);
         },
         [](VLServerConnection* connection) { return secretRequest(connection, true); }},
        {kVLInitDialogActionSSHPassword,
         {"storeAuth", "password"},
         [](VLConnectionDispatcher* dispatcher, VLInitDialogController* controller, const VLSessionAnswer& answer) {
             dispatcher->initDialogSSHPasswordReady(controller, answer.password, answer.save);
         },
         [](VLServerConnection* connection) { return secretRequest(connection, false); }},
    };
    return actions;
}

}  // namespace VLSSHRequestAdapter
