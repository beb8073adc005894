// The VUNE protocol's requests: the authentication type and its credentials, and the choice of
// one of the server's sessions. Each reply answers through `MVLRemoteConnectionVLP`.
#pragma once

#include "core/KObject.h"
#include "requesters/VLSessionRequest.h"

#include <vector>

class KArray;
class VLRemoteConnection;
class VLSessionRequestHost;

struct VLInitDialogActionEntry;

namespace VLVLPRequestAdapter {

// The answers, on a protocol connection that speaks VUNE (nothing otherwise): the chosen
// authentication type with its credentials and save switch; the chosen session (null: the
// server's default).
void answerAuth(VLRemoteConnection* connection, const VLSessionAnswer& answer);
void answerSession(VLRemoteConnection* connection, const VLSessionAnswer& answer);

// The VUNE password requester for the offered authentication types.
KSmartPtr<VLSessionRequest> authRequest(VLSessionRequestHost* connection, KArray* types);
// The VUNE session requester for a server's sessions (dictionaries with "sessionID").
KSmartPtr<VLSessionRequest> sessionRequest(VLSessionRequestHost* connection, KArray* sessions);
// What the VUNE session requester shows for a server's session list: "name", "sessionID",
// "isConsole", "isNew", "isRoot" of each dictionary of the list, in order.
KSmartPtr<KArray> sessionListForRequester(KArray* sessions);

// The init dialog's action numbers that answer this protocol's requests (VLSessionRequestAdapter.h).
const std::vector<VLInitDialogActionEntry>& dialogActions();

}  // namespace VLVLPRequestAdapter
