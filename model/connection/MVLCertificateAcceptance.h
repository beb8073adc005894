// The owner's decision on a server certificate that failed verification, as a protocol
// connection that verifies one offers it: the observer list reports the certificate and why it
// failed; the owner answers with setCertificateDecision. A connection whose list has no
// observers refuses the certificate.
//
// Threads: the answer may be given from any thread; the list is fired on the connection's own
// thread under the connection's mutex (VLRemoteConnectionObserverList), which then waits for
// the answer.
#pragma once

#include "connection/VLRemoteConnectionObserverList.h"
#include "core/KObject.h"

class KSSLCertificate;
class KString;
class VLRemoteConnection;

// (connection, server certificate, why it failed verification).
typedef VLRemoteConnectionObserverList<VLRemoteConnection*, KSSLCertificate*, KString*> VLCertificateObserverList;

K_CLASS_STATICS(MVLCertificateAcceptance);

class MVLCertificateAcceptance : public MObject {
    K_INTERFACE(MVLCertificateAcceptance, MObject)
public:
    // true takes the certificate for this attempt, false refuses it (as does no answer but
    // cancel).
    virtual void setCertificateDecision(bool accept) = 0;

    virtual VLCertificateObserverList& certificateObservers() = 0;
};
