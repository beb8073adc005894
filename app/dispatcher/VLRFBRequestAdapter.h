// The VNC protocol's requests: the security type and its credentials, the choice between
// sharing the screen and a session of one's own, and a server certificate that failed
// verification. Each reply answers through `MVLRemoteConnectionRFB` or `MVLCertificateAcceptance`.
#pragma once

#include "core/KObject.h"
#include "requesters/VLSessionRequest.h"

#include <vector>

#include <QString>

class KArray;
class KDictionary;
class KString;
class VLRemoteConnection;
class VLSessionRequestHost;

struct VLInitDialogActionEntry;

namespace VLRFBRequestAdapter {

// The answers, on a protocol connection that speaks VNC (nothing otherwise): the chosen
// security type with its credentials and save switch; sharing the screen or a session of one's
// own.
void answerCredentials(VLRemoteConnection* connection, const VLSessionAnswer& answer);
void answerSessionChoice(VLRemoteConnection* connection, const VLSessionAnswer& answer);

// The VNC password requester for the offered security types.
KSmartPtr<VLSessionRequest> securityTypeRequest(VLSessionRequestHost* connection, KArray* types);
// Share the screen (guest) or log in to a virtual session.
KSmartPtr<VLSessionRequest> sessionChoiceRequest(VLSessionRequestHost* connection, KString* consoleUser,
                                                 KString* loginUser, bool wouldAsk, bool wouldLogin);
// A certificate that failed verification: its fields ("subject", "issuer", "fingerprint") and
// the verification's reason. Accept decides yes, Cancel no.
KSmartPtr<VLSessionRequest> certificateRequest(VLSessionRequestHost* connection, KDictionary* fields, KString* reason);
// HTML-escaped text of every certificate field: a certificate names itself, so its fields are
// data, never markup.
QString certificateHTML(KDictionary* fields, const QString& reason);

// The init dialog's action numbers that answer this protocol's requests (VLSessionRequestAdapter.h).
const std::vector<VLInitDialogActionEntry>& dialogActions();

}  // namespace VLRFBRequestAdapter
