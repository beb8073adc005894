// A TLS client connection over a pair of framework streams: the class-factory name of the TLS
// stream pair. Initialise over the transport, handshake, then read and write plain text through
// `sslInput` and `sslOutput`.
//
// Certificates: a connection that is not anonymous checks the server's chain against the
// system's trust and the certificates added with `addTrustedCertificate`, and the server's name
// against the peer name (a host name or an IP address). A certificate that fails is never taken
// silently: the handshake answers -1 with `trustResult` KSSLTrustUntrusted, the certificate and
// the reason stay available, and the plain-text sides refuse to work until the owner, having
// asked the user, calls `acceptPeerCertificate`. Dropping the stream refuses it.
#pragma once

#include "core/KInputStream.h"
#include "core/KObject.h"
#include "core/KOutputStream.h"
#include "core/KResult.h"
#include "core/KString.h"

#include <cstdint>

class KSSLCertificate;

// Option bits of `initialize`.
enum : uint32_t {
    // The anonymous Diffie-Hellman suites (ADH and AECDH) at the library's security level 0: no
    // certificate, nothing to verify.
    KSSLStreamOptionAnonymous = 1,
};

enum KSSLTrustResult : int32_t {
    // Before the handshake, and for anonymous connections.
    KSSLTrustNotEvaluated = 0,
    KSSLTrustTrusted = 1,
    KSSLTrustUntrusted = 2,
    // Untrusted, then accepted by the owner.
    KSSLTrustAccepted = 3,
};

K_CLASS_STATICS(KSSLStream);

class KSSLStream : public KInherits<KObject, KSSLStream_statics::typeNameVal> {
public:
    // Once per object: KResultInvalidArguments for a missing stream, KResultFail when called again or when the TLS
    // library refuses the configuration. Bits other than the anonymous one are accepted and not used.
    virtual KResult initialize(KInputStream* input, KOutputStream* output, KString* peerName, uint32_t options) = 0;
    // Before the handshake: trust this certificate as an anchor besides the system's. KResultInvalidArguments for
    // null, -1 after the handshake has begun.
    virtual KResult addTrustedCertificate(KSSLCertificate* certificate) = 0;
    // Blocks on the transport (within its time-outs). 0 when the connection is up and trusted
    // (or anonymous); -1 for an untrusted certificate (see above); the transport's code when it
    // failed, -1 when TLS did.
    virtual KResult handshake() = 0;
    // The owner's decision for an untrusted certificate: 0 and the plain-text sides work, -1
    // when there is no certificate waiting for a decision.
    virtual KResult acceptPeerCertificate() = 0;
    virtual KSSLTrustResult trustResult() = 0;
    // Why the certificate failed, or null.
    virtual KSmartPtr<KString> trustFailureReason() = 0;
    // The server's certificate after the handshake; null for anonymous connections.
    virtual KSmartPtr<KSSLCertificate> peerCertificate() = 0;
    // The plain-text sides; null before initialisation. A new object on each call, all over the
    // one connection.
    virtual KSmartPtr<KInputStream> sslInput() = 0;
    virtual KSmartPtr<KOutputStream> sslOutput() = 0;
};
