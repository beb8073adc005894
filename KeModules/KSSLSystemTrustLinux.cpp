#include "KSSLSystemTrustLinux.h"

#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

KResult KSSLSystemTrustLinux::addSystemAnchorsToStore(X509_STORE* store) {
    if (!store)
        return KResultInvalidArguments;
    const bool defaults = X509_STORE_set_default_paths(store) == 1;
    // Looked up lazily by subject hash, so a directory that is missing costs nothing.
    X509_LOOKUP* lookup = X509_STORE_add_lookup(store, X509_LOOKUP_hash_dir());
    const bool directory = lookup && X509_LOOKUP_add_dir(lookup, "/etc/ssl/certs", X509_FILETYPE_PEM) == 1;
    ERR_clear_error();
    return defaults || directory ? KResultOK : KResultFail;
}
