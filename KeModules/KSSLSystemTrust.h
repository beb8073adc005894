// The certificates the system trusts, as the anchors of the TLS streams' verification.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

typedef struct x509_store_st X509_STORE;

K_CLASS_STATICS(KSSLSystemTrust);

class KSSLSystemTrust : public KInherits<KObject, KSSLSystemTrust_statics::typeNameVal> {
public:
    // Makes the store trust the system's certificate authorities. 0, or -1 when the system's
    // trust could not be loaded (the store then trusts only what it held before).
    virtual KResult addSystemAnchorsToStore(X509_STORE* store) = 0;
};
