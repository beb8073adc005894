// The derived facts that lists, cells and the control interface show for an entry: its address
// text, the labels of its protocols and paths, and the remote operating system.
#include "entries/RFBServerSettings.h"

#include "entries/VLServerInfo.h"
#include "entries/VLServerInfoConnection.h"

namespace {

bool isEqualText(KString* string, const char* text) { return string && KString::stringsEqual(string, KSTR(text)); }

// Apple's Back to My Mac names: "<computer>.<account number>" under this domain.
const char* const kBackToMyMacDomain = ".members.btmm.icloud.com.";

// The system identifier for an os a computer or the cloud reported; null for one we do not map.
KSmartPtr<KString> mappedOS(KString* os) {
    if (isEqualText(os, "windows"))
        return KSTR("windows");
    if (isEqualText(os, "macOS"))
        return KSTR("macosx");
    if (isEqualText(os, "linux"))
        return KSTR("linux");
    return nullptr;
}

KSmartPtr<KString> portTag(const char* protocol, int64_t port, int64_t standardPort) {
    if (port == 0 || port == standardPort)
        return KSTR(protocol);
    return KString::stringWithUTF8Format("%s:%lld", protocol, static_cast<long long>(port));
}

}  // namespace

KSmartPtr<KString> RFBServerSettings::backToMyMacComputerName() {
    KSmartPtr<KString> current = address();
    if (!current)
        return nullptr;
    KSmartPtr<KString> domain = KSTR(kBackToMyMacDomain);
    if (current->length() < domain->length())
        return nullptr;
    KRange found = current->rangeOfString(domain);
    if (found.isNotFound() || found.location != current->length() - domain->length())
        return nullptr;
    KSmartPtr<KString> rest = current->substringToIndex(found.location);
    KRange lastDot = rest->rangeOfStringWithOptions(KSTR("."), KStringBackwardsSearch);
    if (!lastDot.isNotFound())
        rest = rest->substringToIndex(lastDot.location);
    return rest;
}

bool RFBServerSettings::isBackToMyMacAddress() { return !backToMyMacComputerName().isNull(); }

KSmartPtr<KString> RFBServerSettings::displayAddress() {
    KSmartPtr<KString> computer = backToMyMacComputerName();
    if (computer)
        return computer->stringByAppendingString(KSTR(" (iCloud)"));
    KSmartPtr<KString> kind = useAgentKind();
    if (isEqualText(kind, "agent.useAgentNone")) {
        KSmartPtr<KString> current = address();
        return current ? current : KSTR("<unknown address>");
    }
    if (isEqualText(kind, "agent.useLocal"))
        return address();
    if (isEqualText(kind, "agent.useCloud"))
        return agentMachineUID();
    return KSTR("");
}

KSmartPtr<KMutableArray> RFBServerSettings::protocolTags() {
    KSmartPtr<KMutableArray> tags = KMutableArray::array();
    KSmartPtr<KString> type = m_values->stringForKey(KSTR("connectionType"));
    bool localAgent = isEqualText(useAgentKind(), "agent.useLocal");
    bool tunnel = !valueForKey(KSTR("ssh.tunnelUID")).isNull();
    if (isEqualText(type, "connectionTypeVNC")) {
        if (tunnel)
            tags->addObject(KSTR("VNC+SSH"));
        else if (localAgent)
            tags->addObject(KSTR("VNC+A"));
        else
            tags->addObject(portTag("VNC", port(), 5900));
    } else if (isEqualText(type, "connectionTypeRDP")) {
        if (tunnel)
            tags->addObject(KSTR("RDP+SSH"));
        else if (!valueForKey(KSTR("rdpTsg.UID")).isNull())
            tags->addObject(KSTR("RDP+RDG"));
        else if (localAgent)
            tags->addObject(KSTR("RDP+A"));
        else
            tags->addObject(portTag("RDP", port(), 3389));
    } else if (isEqualText(type, "connectionTypeSSH")) {
        tags->addObject(portTag("SSH", port(), 22));
    } else if (isEqualText(type, "connectionTypeVLP")) {
        tags->addObject(KSTR("VUNE"));
        KSmartPtr<VLServerInfo> info = scannedServerInfo();
        if (info && info->vlpFileService())
            tags->addObject(KSTR("FT"));
    }
    return tags;
}

KSmartPtr<KString> RFBServerSettings::storedHostOS() {
    if (isEqualText(m_values->stringForKey(KSTR("connectionType")), "connectionTypeRDP"))
        return KSTR("windows");
    return m_values->stringForKey(KSTR("hostOS"));
}

KSmartPtr<KString> RFBServerSettings::hostOS() {
    KSmartPtr<VLServerInfo> info = scannedServerInfo();
    // What the cloud reports comes from the agent on the computer itself.
    if (info && info->hostWithoutCloudSuffix()) {
        KSmartPtr<KString> reported = mappedOS(info->os());
        if (reported)
            return reported;
    }
    // Otherwise the user's choice wins over what discovery guessed.
    KSmartPtr<KString> stored = storedHostOS();
    if (stored && !isEqualText(stored, "other"))
        return stored;
    if (!info)
        return KSTR("other");
    KSmartPtr<KString> reported = mappedOS(info->os());
    if (reported)
        return reported;
    if (info->hasServiceName())
        return KSTR("macosx");
    KSmartPtr<KMutableArray> connections = info->connections();
    for (uint64_t i = 0; connections && i < connections->count(); ++i) {
        VLServerInfoConnection* connection = kQueryClass<VLServerInfoConnection>(connections->objectPointerAtIndex(i));
        if (!connection)
            continue;
        KSmartPtr<KString> connectionType = connection->connectionType();
        if (isEqualText(connectionType, "connectionTypeRDP"))
            return KSTR("windows");
        // The version Apple's screen sharing announces.
        if (isEqualText(connectionType, "connectionTypeVNC") && connection->rfbMajorVersion() == 3 &&
            connection->rfbMinorVersion() == 889)
            return KSTR("macosx");
    }
    return KSTR("other");
}
