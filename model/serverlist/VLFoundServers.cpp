#include "serverlist/VLFoundServers.h"

#include "KNetScannerServer.h"
#include "KNetScannerServiceRFB.h"
#include "entries/VLServerInfo.h"
#include "net/KSocketAddress.h"

namespace {

bool txtFlag(KDictionary* txt, const char* key) {
    KSmartPtr<KString> value = txt ? txt->stringForKey(KString::stringWithUTF8String(key)) : nullptr;
    return value && value->isEqual(KSTR("1"));
}

KSmartPtr<KString> addressText(KNetScannerServer* host) {
    KSmartPtr<KSocketAddress> address = host->firstAddress();
    return address ? address->string() : nullptr;
}

// A DNS name gives its first label; an IPv4 text, an IPv6 text or a text without a dot stays whole.
KSmartPtr<KString> shortName(KString* text) {
    if (KSocketAddress::parseIPv4(text, nullptr) == 0)
        return text;
    const std::string value = text->UTF8String();
    const size_t dot = value.find('.');
    if (dot == std::string::npos || dot == 0)
        return text;
    return KString::stringWithUTF8String(value.substr(0, dot).c_str());
}

}  // namespace

KSmartPtr<VLServerInfo> VLFoundServers::serverInfoForHost(KNetScannerServer* host) {
    bool namedByService = false;
    KSmartPtr<KString> name = host->serviceName();
    if (name)
        namedByService = true;
    if (!name)
        name = host->netBIOSName();
    if (!name) {
        if (KSmartPtr<KString> display = host->displayName())
            name = shortName(display);
    }
    if (!name)
        name = addressText(host);
    if (!name)
        name = host->name();
    KSmartPtr<KString> hostText = host->name();
    if (!hostText)
        hostText = addressText(host);

    KSmartPtr<VLServerInfo> info = kNew<VLServerInfo>(name, hostText);
    info->setAddress(host->firstAddress());
    info->setHasServiceName(namedByService);
    info->setReachable(host->isReachable());

    int64_t udpPort = -1;
    int64_t tcpPort = -1;
    KSmartPtr<KArray> services = host->services();
    for (uint64_t i = 0; i < services->count(); ++i) {
        KSmartPtr<KNetScannerService> service = services->objectOfClassAtIndex<KNetScannerService>(i);
        if (!service || !service->valid)
            continue;
        const int64_t port = int64_t(service->port);
        KDictionary* txt = service->txtRecord;
        const bool vune =
            service->proto == protoVUNEAgent || service->proto == protoVUNE || service->proto == protoVUNEUDP;
        if (vune)
            info->setOs(txt ? txt->stringForKey(KSTR("os")) : nullptr);
        switch (service->proto) {
        case protoRFB:
            if (KNetScannerServiceRFB* rfb = kQueryClass<KNetScannerServiceRFB>(service))
                info->addVNCConnection(port, int32_t(rfb->major), int32_t(rfb->minor));
            break;
        case protoSSH:
            info->addConnection(KSTR("connectionTypeSSH"), port);
            break;
        case protoRDP:
            info->addConnection(KSTR("connectionTypeRDP"), port);
            break;
        case protoVUNEAgent:
            info->addConnection(KSTR("connectionTypeVLP"), port);
            info->setVlpService(txtFlag(txt, "vlp"));
            info->setVlpFileService(txtFlag(txt, "vlp_ft"));
            break;
        case protoVUNE:
            info->addVLPConnection(port, true);
            tcpPort = port;
            break;
        case protoVUNEUDP:
            udpPort = port;
            break;
        default:
            break;
        }
    }
    if (udpPort > 0 && tcpPort < 0)
        info->addVLPConnection(udpPort, false);
    return info;
}

KSmartPtr<KMutableArray> VLFoundServers::serverInfosForHosts(KArray* hosts) {
    KSmartPtr<KMutableArray> infos = KMutableArray::array();
    for (uint64_t i = 0; hosts && i < hosts->count(); ++i)
        if (KNetScannerServer* host = kQueryClass<KNetScannerServer>(hosts->objectPointerAtIndex(i)))
            infos->addObject(serverInfoForHost(host));
    return infos;
}
