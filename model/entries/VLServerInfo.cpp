#include "entries/VLServerInfo.h"

#include "entries/RFBServerSettings.h"
#include "entries/VLServerInfoConnection.h"

#include <algorithm>
#include <vector>

namespace {

bool isType(KString* type, const char* name) { return type && KString::stringsEqual(type, KSTR(name)); }

}  // namespace

VLServerInfo::VLServerInfo(KString* name, KString* host)
    : m_name(name), m_host(host), m_connections(KMutableArray::array()) {}

// ---- Connections.

int64_t VLServerInfo::connectionRank(VLServerInfoConnection* connection) {
    if (!connection)
        return 0;
    KSmartPtr<KString> type = connection->connectionType();
    int64_t port = connection->port();
    if (isType(type, "connectionTypeVNC"))
        return port == 5900 ? 0 : 1;
    if (isType(type, "connectionTypeRDP"))
        return port == 3389 ? 100 : 101;
    if (isType(type, "connectionTypeSSH"))
        return port == 22 ? 200 : 201;
    return 0;
}

int64_t VLServerInfo::compareConnections(KObject* first, KObject* second) {
    return connectionRank(kQueryClass<VLServerInfoConnection>(first)) -
           connectionRank(kQueryClass<VLServerInfoConnection>(second));
}

void VLServerInfo::insertConnection(VLServerInfoConnection* connection) {
    m_connections->addObject(connection);
    // Stable, so connections of one rank keep the order the scanner found them in; the
    // array's own sort is not.
    std::vector<KSmartPtr<KObject>> sorted;
    for (uint64_t i = 0; i < m_connections->count(); ++i)
        sorted.emplace_back(m_connections->objectPointerAtIndex(i));
    std::stable_sort(sorted.begin(), sorted.end(), [](const KSmartPtr<KObject>& a, const KSmartPtr<KObject>& b) {
        return compareConnections(a, b) < 0;
    });
    m_connections->removeAllObjects();
    for (const KSmartPtr<KObject>& object : sorted)
        m_connections->addObject(object);
}

void VLServerInfo::addConnection(KString* type, int64_t port) {
    insertConnection(kNew<VLServerInfoConnection>(type, port));
}

void VLServerInfo::addVNCConnection(int64_t port, int32_t major, int32_t minor) {
    KSmartPtr<VLServerInfoConnection> connection = kNew<VLServerInfoConnection>(KSTR("connectionTypeVNC"), port);
    connection->setRFBVersion(major, minor);
    insertConnection(connection);
}

void VLServerInfo::addVLPConnection(int64_t port, bool tcpTransport) {
    KSmartPtr<VLServerInfoConnection> connection = kNew<VLServerInfoConnection>(KSTR("connectionTypeVLP"), port);
    connection->setTcpTransport(tcpTransport);
    insertConnection(connection);
}

uint64_t VLServerInfo::indexOfConnection(KString* type, int32_t port) {
    if (!m_connections)
        return KNotFound;
    for (uint64_t i = 0; i < m_connections->count(); ++i) {
        VLServerInfoConnection* connection = connectionAt(i);
        if (connection && KObject::objectsEqual(connection->connectionType(), type) &&
            connection->port() == static_cast<int64_t>(port))
            return i;
    }
    return KNotFound;
}

uint64_t VLServerInfo::indexOfConnectionType(KString* type) {
    if (!m_connections)
        return KNotFound;
    for (uint64_t i = 0; i < m_connections->count(); ++i) {
        VLServerInfoConnection* connection = connectionAt(i);
        if (connection && KObject::objectsEqual(connection->connectionType(), type))
            return i;
    }
    return KNotFound;
}

VLServerInfoConnection* VLServerInfo::connectionAt(uint64_t index) {
    return kQueryClass<VLServerInfoConnection>(m_connections->objectPointerAtIndex(index));
}

KSmartPtr<KMutableArray> VLServerInfo::remoteDesktopConnections() {
    KSmartPtr<KMutableArray> result = KMutableArray::array();
    for (uint64_t i = 0; i < m_connections->count(); ++i) {
        VLServerInfoConnection* connection = connectionAt(i);
        if (!connection)
            continue;
        KSmartPtr<KString> type = connection->connectionType();
        if (isType(type, "connectionTypeVNC") || isType(type, "connectionTypeRDP") || isType(type, "connectionTypeVLP"))
            result->addObject(connection);
    }
    return result;
}

// ---- What the cloud reported.

void VLServerInfo::setChatSupported(KArray* capabilities) {
    m_chatSupported = capabilities && capabilities->containsObject(KSTR("chat"));
}

void VLServerInfo::setSystemPermissions(KDictionary* permissions) {
    m_allowSystemReporting = permissions && permissions->boolForKey(KSTR("allow_system_reporting"));
    m_allowSystemActions = permissions && permissions->boolForKey(KSTR("allow_system_actions"));
}

KSmartPtr<KString> VLServerInfo::hostWithoutCloudSuffix() {
    KSmartPtr<KString> suffix = RFBServerSettings::cloudHostSuffix();
    if (!m_host || !m_host->hasSuffix(suffix))
        return nullptr;
    return m_host->substringToIndex(m_host->length() - suffix->length());
}

bool VLServerInfo::isReachable() {
    if (hostWithoutCloudSuffix())
        return m_online || m_hasServiceName;
    if (m_reachable || m_hasServiceName)
        return true;
    return m_connections && m_connections->count() > 0;
}

// ---- Object basics.

bool VLServerInfo::isEqual(KObject* other) {
    VLServerInfo* that = kQueryClass<VLServerInfo>(other);
    if (!that)
        return false;
    if (that == this)
        return true;
    return KObject::objectsEqual(hostWithoutCloudSuffix(), that->hostWithoutCloudSuffix()) &&
           KObject::objectsEqual(m_connections, that->m_connections) && KObject::objectsEqual(m_name, that->m_name) &&
           KObject::objectsEqual(m_host, that->m_host) && KObject::objectsEqual(m_address, that->m_address) &&
           m_sessionCount == that->m_sessionCount;
}

KSmartPtr<KString> VLServerInfo::description() {
    KSmartPtr<KMutableString> text = KMutableString::mutableString();
    text->appendUTF8("<VLServerInfo: name ");
    if (m_name)
        text->appendString(m_name);
    text->appendUTF8(" ");
    if (m_host) {
        text->appendUTF8("host ");
        text->appendString(m_host);
        text->appendUTF8(" ");
    }
    if (m_os) {
        text->appendUTF8("os ");
        text->appendString(m_os);
        text->appendUTF8(" ");
    }
    if (m_address) {
        text->appendUTF8(" addr ");
        text->appendString(m_address->description());
        text->appendUTF8(" ");
    }
    if (m_serverUid) {
        text->appendUTF8("serveruid: ");
        text->appendString(m_serverUid);
    }
    text->appendUTF8(" ");
    for (uint64_t i = 0; i < m_connections->count(); ++i) {
        VLServerInfoConnection* connection = connectionAt(i);
        if (!connection)
            continue;
        KSmartPtr<KString> type = connection->connectionType();
        text->appendUTF8Format("%s on %lld\n", type ? type->UTF8String() : "NULL",
                               static_cast<long long>(connection->port()));
    }
    text->appendUTF8(":>>>");
    return text;
}
