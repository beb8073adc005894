/*
 * Builds the server's OpenSSL context from two PEM files and frees it with the owning object;
 * contextWithPEMFiles hands over a context once chain and key have loaded and match.
 */
#include "KHTTPTLSContext.h"

#include "core/KLog.h"
#include "core/KString.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

KHTTPTLSContext::~KHTTPTLSContext() { SSL_CTX_free(m_context); }

KSmartPtr<KHTTPTLSContext> KHTTPTLSContext::contextWithPEMFiles(KString* certificatePath, KString* keyPath) {
    if (!certificatePath || !keyPath)
        return nullptr;
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (!context)
        return nullptr;
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    SSL_CTX_set_options(context, SSL_OP_NO_RENEGOTIATION);
    if (SSL_CTX_use_certificate_chain_file(context, certificatePath->UTF8String()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, keyPath->UTF8String(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(context) != 1) {
        // A failed load leaves entries in this thread's OpenSSL error queue, where a later
        // SSL_get_error would take them for its own.
        ERR_clear_error();
        logMessage("HTTPServer", nullptr, kLogWarn, "TLS certificate or key did not load: %s",
                   certificatePath->UTF8String());
        SSL_CTX_free(context);
        return nullptr;
    }
    return kNew<KHTTPTLSContext>(context);
}
