// One service a computer offers: its connection type and port, and for VNC services found on
// the network the protocol version the server announced.
#pragma once

#include "core/KString.h"

K_CLASS_STATICS(VLServerInfoConnection);

class VLServerInfoConnection : public KInherits<KObject, VLServerInfoConnection_statics::typeNameVal> {
public:
    VLServerInfoConnection(KString* connectionType, int64_t port) : m_connectionType(connectionType), m_port(port) {}

    // Same type and port: the version a scan read does not make it another service.
    bool isEqual(KObject* other) override;
    KSmartPtr<KString> description() override;

    KSmartPtr<KString> connectionType() { return m_connectionType; }
    int64_t port() const { return m_port; }
    int32_t rfbMajorVersion() const { return m_rfbMajorVersion; }
    int32_t rfbMinorVersion() const { return m_rfbMinorVersion; }
    void setRFBVersion(int32_t major, int32_t minor) {
        m_rfbMajorVersion = major;
        m_rfbMinorVersion = minor;
    }
    // Only VUNE connections read it: which of the protocol's transports the service offers.
    bool tcpTransport() const { return m_tcpTransport; }
    void setTcpTransport(bool tcp) { m_tcpTransport = tcp; }
    // The serverUid of the stored entry that offers this connection, or null; set by the server list.
    KSmartPtr<KString> matchedServerUid() { return m_matchedServerUid; }
    void setMatchedServerUid(KString* uid) { m_matchedServerUid = uid; }

private:
    KSmartPtr<KString> m_connectionType;
    int64_t m_port;
    int32_t m_rfbMajorVersion = 0;
    int32_t m_rfbMinorVersion = 0;
    bool m_tcpTransport = true;
    KSmartPtr<KString> m_matchedServerUid;
};
