// The system trust of a Linux distribution: the TLS library's default certificate file and
// directory, and the hashed directory /etc/ssl/certs that the distributions keep.
#pragma once

#include "KSSLSystemTrust.h"

K_CLASS_STATICS(KSSLSystemTrustLinux);

class KSSLSystemTrustLinux : public KInherits<KSSLSystemTrust, KSSLSystemTrustLinux_statics::typeNameVal> {
public:
    KResult addSystemAnchorsToStore(X509_STORE* store) override;
};
