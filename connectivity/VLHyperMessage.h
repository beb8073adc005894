// The small messages that client and agent exchange over the rendezvous stream, and what a side
// learns of the other from the service's "peerinfo".
//
// A message is one dictionary: "type" ("request" from a client, "response" from an agent),
// "message" (the name) and the fields beside them. Receivers dispatch on the name alone; there
// is no identifier or sequence number.
#pragma once

#include "core/KObject.h"

#include <cstdint>

class KArray;
class KDictionary;
class KMutableArray;
class KMutableDictionary;
class KSocketAddress;
class KSocketEndpoint;
class KString;

K_CLASS_STATICS(VLHyperMessage);

class VLHyperMessage : public KInherits<KObject, VLHyperMessage_statics::typeNameVal> {
public:
    VLHyperMessage(bool isRequest, KString* name, KDictionary* parameters);

    static KSmartPtr<VLHyperMessage> requestWithName(KString* name, KDictionary* parameters);
    static KSmartPtr<VLHyperMessage> responseWithName(KString* name, KDictionary* parameters);
    // Null for a null dictionary or one whose "type" or "message" is missing or not a string.
    // Any "type" other than "request" gives a response; the parameters are the dictionary itself.
    static KSmartPtr<VLHyperMessage> messageWithDictionary(KDictionary* dictionary);

    // "type" and "message" first, then every parameter (one named "type" or "message" wins).
    KSmartPtr<KMutableDictionary> dictionary();

    // "VLHyperMessage <name>", then a blank and the parameters when there are any.
    KSmartPtr<KString> description() override;

    bool isRequest() const { return m_isRequest; }
    KString* name() const { return m_name.get(); }
    KDictionary* parameters() const { return m_parameters.get(); }

private:
    const bool m_isRequest;
    const KSmartPtr<KString> m_name;
    const KSmartPtr<KDictionary> m_parameters;
};

// The other side as the rendezvous service describes it. Each field is null (or 0) when its key
// is missing or of another type.
K_CLASS_STATICS(VLHyperPeerInfo);

class VLHyperPeerInfo : public KInherits<KObject, VLHyperPeerInfo_statics::typeNameVal> {
public:
    // From the "peerinfo" dictionary inside a "peerinfo" message.
    explicit VLHyperPeerInfo(KDictionary* info);

    static KSmartPtr<VLHyperPeerInfo> peerInfoWithDictionary(KDictionary* info);
    // The "peerinfo" dictionary of a "peerinfo" message, or null when it carries none.
    static KSmartPtr<VLHyperPeerInfo> peerInfoWithMessage(VLHyperMessage* message);
    // The receiver's own endpoint as the service saw it: "external_ip" and "external_port" of a
    // "peerinfo" message. Null when either is missing, the text is no address or the port is
    // outside 0 to 65535.
    static KSmartPtr<KSocketEndpoint> externalEndpointOfMessage(VLHyperMessage* message);
    // Whether the message holds both "external_ip" and "external_port": only such a message
    // says anything of the receiver's own endpoint.
    static bool namesExternalEndpoint(VLHyperMessage* message);

    KString* proto() const { return m_proto.get(); }
    KSocketAddress* externalAddress() const { return m_externalAddress.get(); }
    KSocketAddress* internalAddress() const { return m_internalAddress.get(); }
    KString* machineUID() const { return m_machineUID.get(); }
    KArray* udpProtocols() const { return m_udpProtocols.get(); }
    int32_t versionMajor() const { return m_versionMajor; }
    int32_t versionMinor() const { return m_versionMinor; }
    KString* clientInfo() const { return m_clientInfo.get(); }
    KArray* cryptMethods() const { return m_cryptMethods.get(); }
    // Whether "udp_protocols" names "kudp".
    bool offersKUDP() const;

private:
    KSmartPtr<KString> m_proto;
    KSmartPtr<KSocketAddress> m_externalAddress;
    KSmartPtr<KSocketAddress> m_internalAddress;
    KSmartPtr<KString> m_machineUID;
    KSmartPtr<KArray> m_udpProtocols;
    int32_t m_versionMajor;
    int32_t m_versionMinor;
    KSmartPtr<KString> m_clientInfo;
    KSmartPtr<KArray> m_cryptMethods;
};

// Candidate URLs: "udp://address:port" (with "?type=local" for an interface address),
// "tcp://address:port", and whatever extra strings the settings add.
namespace VLHyperCandidates {
// The endpoints of the strings whose scheme is exactly `scheme`, in their order. Host names are
// looked up (blocking; the first IPv4 or IPv6 answer); the query is ignored. A candidate that is
// not a URL, whose host does not resolve or whose port is outside 1 to 65535 is left out: it
// could neither be sent to nor connected. At most `limit` endpoints, the first ones.
KSmartPtr<KMutableArray> endpointsWithScheme(KArray* candidates, KString* scheme, uint64_t limit = UINT64_MAX);
}  // namespace VLHyperCandidates
