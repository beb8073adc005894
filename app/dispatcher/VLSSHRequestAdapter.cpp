#include "dispatcher/VLSSHRequestAdapter.h"

#include "connection/VLConnectorSSH.h"
#include "dispatcher/VLServerConnection.h"
#include "dispatcher/VLSessionRequestAdapter.h"

#include <string>

namespace VLSSHRequestAdapter {

void answerSecret(VLConnectorSSH* tunnel, bool passphrase, const VLSessionAnswer& answer) {
    if (!tunnel)
        return;
    if (passphrase)
        tunnel->setPassphrase(answer.password, answer.save);
    else
        tunnel->setPassword(answer.password, answer.save);
}

KSmartPtr<VLSessionRequest> secretRequest(VLServerConnection* connection, bool passphrase) {
    KSmartPtr<VLServerConnection> held(connection);
    const uint64_t serial = connection ? connection->connectionSerial() : 0;
    KSmartPtr<VLSessionReply> reply = kNew<VLSessionReply>(
        [held, serial, passphrase](const VLSessionAnswer& answer) {
            answerSecret(held && held->connectionSerial() == serial ? held->sshConnector() : nullptr, passphrase,
                         answer);
        },
        VLSessionReply::CancelHandler());
    KSmartPtr<VLSessionRequest> request =
        kNew<VLSessionRequest>(VLSessionRequestKind::GatewayCredentials, VLRequesterStyle::Secret,
                               passphrase ? "sshPassphrase" : "sshPassword", reply.get());
    request->setTitle("SSH authentication", "[qt] Init Dialog - label");
    request->setActionText("Connect");
    request->setFields(kVLRequestFieldPassword);
    // The SSH form offers its save switch whenever the policy allows saving.
    request->setSaving(true, VLSessionRequestAdapter::savesByDefault());
    // A stored tunnel server keeps what was typed once the session is live.
    request->setKeepsGatewayCredentials(true);
    request->setFollowUp(VLRequestFollowUp::Authenticating);
    request->setDescriber([passphrase](const VLSessionAnswer&) {
        return std::string(passphrase ? "init dialog: SSH key passphrase ready" : "init dialog: SSH password ready");
    });
    return request;
}

}  // namespace VLSSHRequestAdapter
