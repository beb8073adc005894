// The RDP protocol's requests: credentials of the server or of its RD Gateway, and a server
// certificate that could not be verified or that changed. Each reply answers through
// `MVLRemoteConnectionRDP`.
#pragma once

#include "core/KObject.h"
#include "requesters/VLSessionRequest.h"

#include <vector>

#include <QString>

class KSSLCertificate;
class KString;
class VLServerConnection;

struct VLInitDialogActionEntry;

namespace VLRDPRequestAdapter {

// The values the session knows (each may be null; its password is never shown) and the save
// switch's first state.
KSmartPtr<VLSessionRequest> credentialsRequest(VLServerConnection* connection, KString* user, KString* password,
                                               KString* domain, bool gateway, bool save);
// Accept answers yes; Cancel, Escape and the window's close button answer no.
KSmartPtr<VLSessionRequest> certificateRequest(VLServerConnection* connection, KString* host,
                                               KSSLCertificate* certificate, bool changed);
// The details of an RDP server's certificate, every value HTML-escaped.
QString certificateHTML(KSSLCertificate* certificate);

// The init dialog's action numbers that answer this protocol's requests (VLSessionRequestAdapter.h).
const std::vector<VLInitDialogActionEntry>& dialogActions();

}  // namespace VLRDPRequestAdapter
