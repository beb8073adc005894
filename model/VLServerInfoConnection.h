// One service of a discovered computer: its connection type and port. The smallest form the
// entry factories need; names and tags of connections come with the scanners.
#pragma once

#include "KString.h"

K_CLASS_STATICS(VLServerInfoConnection);

class VLServerInfoConnection : public KInherits<KObject, VLServerInfoConnection_statics::typeNameVal> {
public:
    VLServerInfoConnection(KString* connectionType, int32_t port)
        : m_connectionType(connectionType), m_port(port) {}

    KSmartPtr<KString> connectionType() { return m_connectionType; }
    int32_t port() const { return m_port; }
    // Only VUNE connections read it: which of the protocol's transports the service offers.
    bool tcpTransport() const { return m_tcpTransport; }
    void setTcpTransport(bool tcp) { m_tcpTransport = tcp; }

private:
    KSmartPtr<KString> m_connectionType;
    int32_t m_port;
    bool m_tcpTransport = true;
};
