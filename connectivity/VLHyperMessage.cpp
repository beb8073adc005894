#include "VLHyperMessage.h"

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "core/KURL.h"
#include "net/KSocketAddress.h"
#include "net/KSocketAddressResolver.h"
#include "net/KSocketEndpoint.h"

VLHyperMessage::VLHyperMessage(bool isRequest, KString* name, KDictionary* parameters)
    : m_isRequest(isRequest), m_name(name), m_parameters(parameters) {}

KSmartPtr<VLHyperMessage> VLHyperMessage::requestWithName(KString* name, KDictionary* parameters) {
    return KSmartPtr<VLHyperMessage>(new VLHyperMessage(true, name, parameters));
}

KSmartPtr<VLHyperMessage> VLHyperMessage::responseWithName(KString* name, KDictionary* parameters) {
    return KSmartPtr<VLHyperMessage>(new VLHyperMessage(false, name, parameters));
}

KSmartPtr<VLHyperMessage> VLHyperMessage::messageWithDictionary(KDictionary* dictionary) {
    if (!dictionary)
        return nullptr;
    KSmartPtr<KString> type = dictionary->objectOfClassForKey<KString>(KSTR("type"));
    KSmartPtr<KString> name = dictionary->objectOfClassForKey<KString>(KSTR("message"));
    if (!type || !name)
        return nullptr;
    return KSmartPtr<VLHyperMessage>(new VLHyperMessage(type->isEqual(KSTR("request")), name, dictionary));
}

KSmartPtr<KMutableDictionary> VLHyperMessage::dictionary() {
    KSmartPtr<KMutableDictionary> out = KMutableDictionary::dictionary();
    out->setObjectForKey(m_isRequest ? KSTR("request") : KSTR("response"), KSTR("type"));
    if (m_name)
        out->setObjectForKey(m_name, KSTR("message"));
    if (m_parameters)
        out->addEntriesFromDictionary(m_parameters);
    return out;
}

KSmartPtr<KString> VLHyperMessage::description() {
    if (m_parameters)
        return KString::stringWithUTF8Format("VLHyperMessage %K %K", static_cast<KObject*>(m_name.get()),
                                             static_cast<KObject*>(m_parameters.get()));
    return KString::stringWithUTF8Format("VLHyperMessage %K", static_cast<KObject*>(m_name.get()));
}

namespace {

KSmartPtr<KSocketAddress> addressForKey(KDictionary* info, const char* key) {
    KSmartPtr<KString> text = info->objectOfClassForKey<KString>(KString::constantString(key));
    return text ? KSocketAddress::addressWithString(text) : nullptr;
}

}  // namespace

VLHyperPeerInfo::VLHyperPeerInfo(KDictionary* info) : m_versionMajor(0), m_versionMinor(0) {
    if (!info)
        return;
    m_proto = info->objectOfClassForKey<KString>(KSTR("proto"));
    m_externalAddress = addressForKey(info, "external_ip");
    m_internalAddress = addressForKey(info, "internal_ip");
    m_machineUID = info->objectOfClassForKey<KString>(KSTR("machineuid"));
    m_udpProtocols = info->objectOfClassForKey<KArray>(KSTR("udp_protocols"));
    m_clientInfo = info->objectOfClassForKey<KString>(KSTR("clientinfo"));
    m_cryptMethods = info->objectOfClassForKey<KArray>(KSTR("crypt_methods"));
    if (KSmartPtr<KString> version = info->objectOfClassForKey<KString>(KSTR("hyperversion"))) {
        KSmartPtr<KMutableArray> parts = version->componentsSeparatedByString(KSTR("."));
        if (parts && parts->count() == 2) {
            KSmartPtr<KString> major = parts->stringAtIndex(0);
            KSmartPtr<KString> minor = parts->stringAtIndex(1);
            m_versionMajor = major ? major->intValue() : 0;
            m_versionMinor = minor ? minor->intValue() : 0;
        }
    }
}

KSmartPtr<VLHyperPeerInfo> VLHyperPeerInfo::peerInfoWithDictionary(KDictionary* info) {
    return KSmartPtr<VLHyperPeerInfo>(new VLHyperPeerInfo(info));
}

KSmartPtr<VLHyperPeerInfo> VLHyperPeerInfo::peerInfoWithMessage(VLHyperMessage* message) {
    if (!message || !message->parameters())
        return nullptr;
    KSmartPtr<KDictionary> info = message->parameters()->objectOfClassForKey<KDictionary>(KSTR("peerinfo"));
    return info ? peerInfoWithDictionary(info) : nullptr;
}

KSmartPtr<KSocketEndpoint> VLHyperPeerInfo::externalEndpointOfMessage(VLHyperMessage* message) {
    if (!message || !message->parameters())
        return nullptr;
    KDictionary* parameters = message->parameters();
    KSmartPtr<KSocketAddress> address = addressForKey(parameters, "external_ip");
    KSmartPtr<KNumber> port = parameters->objectOfClassForKey<KNumber>(KSTR("external_port"));
    if (!address || !port)
        return nullptr;
    int64_t value = port->longLongValue();
    if (value < 0 || value > 65535)
        return nullptr;
    return KSocketEndpoint::endpointWithAddress(address, value);
}

bool VLHyperPeerInfo::namesExternalEndpoint(VLHyperMessage* message) {
    KDictionary* parameters = message ? message->parameters() : nullptr;
    return parameters && parameters->objectForKey(KSTR("external_ip")) &&
           parameters->objectForKey(KSTR("external_port"));
}

bool VLHyperPeerInfo::offersKUDP() const {
    if (!m_udpProtocols)
        return false;
    for (uint64_t i = 0; i < m_udpProtocols->count(); ++i) {
        KSmartPtr<KString> name = m_udpProtocols->stringAtIndex(i);
        if (name && name->isEqual(KSTR("kudp")))
            return true;
    }
    return false;
}

KSmartPtr<KMutableArray> VLHyperCandidates::endpointsWithScheme(KArray* candidates, KString* scheme, uint64_t limit) {
    KSmartPtr<KMutableArray> endpoints = KMutableArray::array();
    if (!candidates || !scheme)
        return endpoints;
    for (uint64_t i = 0; i < candidates->count() && endpoints->count() < limit; ++i) {
        KSmartPtr<KString> text = candidates->stringAtIndex(i);
        KSmartPtr<KURL> url = text ? KURL::URLWithString(text) : nullptr;
        if (!url || !url->scheme() || !url->scheme()->isEqual(scheme) || !url->host() || !url->port())
            continue;
        int64_t port = url->port()->longLongValue();
        if (port < 1 || port > 65535)
            continue;
        KSmartPtr<KString> host = url->host();
        // An IPv6 literal keeps its brackets in the URL.
        if (host->length() > 2 && host->characterAtIndex(0) == '[')
            host = host->substringWithRange(1, host->length() - 2);
        KSmartPtr<KSocketAddress> address = KSocketAddress::addressWithString(host);
        if (!address)
            address = KSocketAddressResolver::resolveHostName(host);
        if (address)
            endpoints->addObject(KSocketEndpoint::endpointWithAddress(address, port));
    }
    return endpoints;
}
