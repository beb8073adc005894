// The plain-text writing side of a TLS stream: a write returns when every byte has been
// encrypted and handed to the transport.
#pragma once

#include "core/KOutputStream.h"

class KOpenSSLStream;

K_CLASS_STATICS(KSSLOutputStream);

class KSSLOutputStream : public KInherits<KOutputStream, KSSLOutputStream_statics::typeNameVal> {
public:
    explicit KSSLOutputStream(KOpenSSLStream* stream);
    ~KSSLOutputStream() override;

    KResult write(const void* bytes, uint64_t length) override;
    // Also cancels the transport's output.
    void cancel() override;

private:
    const KSmartPtr<KOpenSSLStream> m_stream;
};
