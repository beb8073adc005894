// The server side of TLS for KHTTPAsyncServer: one OpenSSL context with the server's certificate
// chain and private key, TLS 1.2 at least. Connections run the library over memory buffers, so
// the server's run loop never blocks on a handshake.
#pragma once

#include "core/KObject.h"

typedef struct ssl_ctx_st SSL_CTX;

class KString;

K_CLASS_STATICS(KHTTPTLSContext);

class KHTTPTLSContext : public KInherits<KObject, KHTTPTLSContext_statics::typeNameVal> {
public:
    explicit KHTTPTLSContext(SSL_CTX* context) : m_context(context) {}
    ~KHTTPTLSContext() override;
    KHTTPTLSContext(const KHTTPTLSContext&) = delete;
    KHTTPTLSContext& operator=(const KHTTPTLSContext&) = delete;

    // PEM files; null when either does not load or the key is not the certificate's.
    static KSmartPtr<KHTTPTLSContext> contextWithPEMFiles(KString* certificatePath, KString* keyPath);

    SSL_CTX* context() const { return m_context; }

private:
    SSL_CTX* const m_context;
};
