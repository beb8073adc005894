// A host name (or address text) and a port, as the user or the configuration gave them, before
// resolution: what callers hand to the connector.
#pragma once

#include "core/KObject.h"

#include <cstdint>

class KString;

K_CLASS_STATICS(KHostEndpoint);

class KHostEndpoint : public KInherits<KObject, KHostEndpoint_statics::typeNameVal> {
public:
    KHostEndpoint(KString* host, int64_t port);

    static KSmartPtr<KHostEndpoint> endpointWithHost(KString* host, int64_t port);

    bool isEqual(KObject* other) override;
    uint64_t hash() override;
    // "host:port".
    KSmartPtr<KString> description() override;

    KString* host() const { return m_host.get(); }
    int64_t port() const { return m_port; }

private:
    const KSmartPtr<KString> m_host;
    const int64_t m_port;
};
