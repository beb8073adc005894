// A computer as network discovery found it or the cloud service listed it: its name and host,
// the services it offers in rank order, what it reported about itself and what the cloud allows
// on it. A scanner fills one after construction; from then on it is shared read-only, and a
// newer scan makes a new object.
#pragma once

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KString.h"

class VLServerInfoConnection;

K_CLASS_STATICS(VLServerInfo);

class VLServerInfo : public KInherits<KObject, VLServerInfo_statics::typeNameVal> {
public:
    explicit VLServerInfo(KString* name = nullptr, KString* host = nullptr);

    // The identity of the computer and its services; what it reported (os, flags, cloud
    // dictionaries) is left out, so a rescan with a new online state matches the old one.
    bool isEqual(KObject* other) override;
    KSmartPtr<KString> description() override;
    // Shared, never duplicated.
    KSmartPtr<KObject> copy() override { return KSmartPtr<KObject>(this); }

    KSmartPtr<KString> name() { return m_name; }
    void setName(KString* name) { m_name = name; }
    KSmartPtr<KString> host() { return m_host; }
    void setHost(KString* host) { m_host = host; }

    // ---- Connections, kept in rank order.
    KSmartPtr<KMutableArray> connections() { return m_connections; }
    void addConnection(KString* type, int64_t port);
    void addVNCConnection(int64_t port, int32_t major, int32_t minor);
    void addVLPConnection(int64_t port, bool tcpTransport);
    // KNotFound when there is no such connection.
    uint64_t indexOfConnection(KString* type, int32_t port);
    uint64_t indexOfConnectionType(KString* type);
    // VNC, RDP and VUNE connections in stored order; SSH is no remote desktop.
    KSmartPtr<KMutableArray> remoteDesktopConnections();
    static int64_t connectionRank(VLServerInfoConnection* connection);
    static int64_t compareConnections(KObject* first, KObject* second);

    // ---- What the computer or the cloud reported.
    bool hasServiceName() const { return m_hasServiceName; }
    void setHasServiceName(bool flag) { m_hasServiceName = flag; }
    // The socket address discovery found the computer at.
    KSmartPtr<KObject> address() { return m_address; }
    void setAddress(KObject* address) { m_address = address; }
    KSmartPtr<KArray> groups() { return m_groups; }
    void setGroups(KArray* groups) { m_groups = groups; }
    KSmartPtr<KDictionary> info() { return m_info; }
    void setInfo(KDictionary* info) { m_info = info; }
    bool online() const { return m_online; }
    void setOnline(bool flag) { m_online = flag; }
    bool vlpService() const { return m_vlpService; }
    void setVlpService(bool flag) { m_vlpService = flag; }
    bool vlpFileService() const { return m_vlpFileService; }
    void setVlpFileService(bool flag) { m_vlpFileService = flag; }
    bool isChatSupported() const { return m_chatSupported; }
    // From the cloud's capability list.
    void setChatSupported(KArray* capabilities);
    bool allowSystemReporting() const { return m_allowSystemReporting; }
    bool allowSystemActions() const { return m_allowSystemActions; }
    // From the cloud's permission dictionary; a missing key denies.
    void setSystemPermissions(KDictionary* permissions);
    bool reachable() const { return m_reachable; }
    void setReachable(bool flag) { m_reachable = flag; }
    KSmartPtr<KString> serverUid() { return m_serverUid; }
    void setServerUid(KString* uid) { m_serverUid = uid; }
    // "windows", "macOS" or "linux".
    KSmartPtr<KString> os() { return m_os; }
    void setOs(KString* os) { m_os = os; }
    KSmartPtr<KString> osName() { return m_osName; }
    void setOsName(KString* name) { m_osName = name; }
    KSmartPtr<KString> osVersion() { return m_osVersion; }
    void setOsVersion(KString* version) { m_osVersion = version; }
    KSmartPtr<KString> osEdition() { return m_osEdition; }
    void setOsEdition(KString* edition) { m_osEdition = edition; }
    // -1 when the cloud did not say.
    int64_t sessionCount() const { return m_sessionCount; }
    void setSessionCount(int64_t count) { m_sessionCount = count; }

    // The machine identifier of a computer listed by the cloud (its host carries the cloud
    // service's suffix), else null.
    KSmartPtr<KString> hostWithoutCloudSuffix();
    bool isReachable();

private:
    // The connection at that index of the list; null for anything else stored there.
    VLServerInfoConnection* connectionAt(uint64_t index);
    void insertConnection(VLServerInfoConnection* connection);

    KSmartPtr<KString> m_name;
    KSmartPtr<KString> m_host;
    KSmartPtr<KMutableArray> m_connections;
    bool m_hasServiceName = false;
    KSmartPtr<KObject> m_address;
    KSmartPtr<KArray> m_groups;
    KSmartPtr<KDictionary> m_info;
    bool m_online = false;
    bool m_vlpService = false;
    bool m_vlpFileService = false;
    bool m_chatSupported = false;
    bool m_allowSystemReporting = false;
    bool m_allowSystemActions = false;
    bool m_reachable = false;
    KSmartPtr<KString> m_serverUid;
    KSmartPtr<KString> m_os;
    KSmartPtr<KString> m_osName;
    KSmartPtr<KString> m_osVersion;
    KSmartPtr<KString> m_osEdition;
    int64_t m_sessionCount = -1;
};
