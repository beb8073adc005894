// The SSH tunnel's requests: the tunnel server's password or the pass phrase of its private
// key. The reply hands the secret and the save switch to the tunnel stage of the protocol
// connection's connector, which resumes the tunnel's set-up.
#pragma once

#include "core/KObject.h"
#include "requesters/VLSessionRequest.h"

#include <vector>

class VLConnectorSSH;
class VLSessionRequestHost;

struct VLInitDialogActionEntry;

namespace VLSSHRequestAdapter {

// The answer to the tunnel (null: none): the secret and the save switch.
void answerSecret(VLConnectorSSH* tunnel, bool passphrase, const VLSessionAnswer& answer);

KSmartPtr<VLSessionRequest> secretRequest(VLSessionRequestHost* connection, bool passphrase);

// The init dialog's action numbers that answer this protocol's requests (VLSessionRequestAdapter.h).
const std::vector<VLInitDialogActionEntry>& dialogActions();

}  // namespace VLSSHRequestAdapter
