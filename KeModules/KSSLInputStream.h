// The plain-text reading side of a TLS stream. Reading never waits; waiting polls the transport.
// It has no descriptor of its own to watch: decrypted bytes can be waiting in the library while
// the socket is quiet.
#pragma once

#include "core/KInputStream.h"

class KOpenSSLStream;

K_CLASS_STATICS(KSSLInputStream);

class KSSLInputStream : public KInherits<KInputStream, KSSLInputStream_statics::typeNameVal> {
public:
    explicit KSSLInputStream(KOpenSSLStream* stream);
    ~KSSLInputStream() override;

    KResult waitForData(double timeout) override;
    KResult read(void* buffer, uint64_t capacity, uint64_t* length) override;
    // Also cancels the transport's input, which ends a wait at once.
    void cancel() override;

private:
    const KSmartPtr<KOpenSSLStream> m_stream;
};
