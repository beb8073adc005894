// The rendezvous messages' dictionary form, their decoding, the peer information of "peerinfo"
// and the candidate URLs.
#include "VLHyperMessage.h"

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "net/KSocketAddress.h"
#include "net/KSocketEndpoint.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string text(KObject* object) {
    if (!object)
        return "(null)";
    KSmartPtr<KString> d = object->description();
    return d ? d->UTF8String() : "";
}

KSmartPtr<KMutableArray> strings(std::initializer_list<const char*> items) {
    KSmartPtr<KMutableArray> out = KMutableArray::array();
    for (const char* item : items)
        out->addObject(KString::stringWithUTF8String(item));
    return out;
}

}  // namespace

TEST(VLHyperMessage, DictionaryFormPutsTypeAndNameFirstAndLetsParametersReplaceThem) {
    KSmartPtr<KMutableDictionary> d = VLHyperMessage::requestWithName(KSTR("starttunnel"), nullptr)->dictionary();
    EXPECT_EQ(d->count(), 2u);
    EXPECT_EQ(text(d->objectForKey(KSTR("type"))), "request");
    EXPECT_EQ(text(d->objectForKey(KSTR("message"))), "starttunnel");

    KSmartPtr<KMutableDictionary> p = KMutableDictionary::dictionary();
    p->setObjectForKey(KSTR("other"), KSTR("message"));
    p->setObjectForKey(KNumber::numberWithInt(6), KSTR("nat"));
    d = VLHyperMessage::responseWithName(KSTR("candidates"), p)->dictionary();
    EXPECT_EQ(d->count(), 3u);
    EXPECT_EQ(text(d->objectForKey(KSTR("type"))), "response");
    EXPECT_EQ(text(d->objectForKey(KSTR("message"))), "other");
    EXPECT_EQ(d->intForKey(KSTR("nat")), 6);
}

TEST(VLHyperMessage, DecodesTypeAndNameOrRefusesTheDictionary) {
    struct Case {
        KSmartPtr<KObject> type;
        KSmartPtr<KObject> name;
        bool decodes;
        bool isRequest;
    } cases[] = {
        {KSTR("request"), KSTR("p2p"), true, true},
        {KSTR("response"), KSTR("p2p"), true, false},
        {KSTR("anything"), KSTR("p2p"), true, false},
        {KSTR("Request"), KSTR("p2p"), true, false},
        {KNumber::numberWithInt(1), KSTR("p2p"), false, false},
        {KSTR("request"), KNumber::numberWithInt(1), false, false},
        {nullptr, KSTR("p2p"), false, false},
        {KSTR("request"), nullptr, false, false},
    };
    for (const Case& c : cases) {
        KSmartPtr<KMutableDictionary> d = KMutableDictionary::dictionary();
        if (c.type)
            d->setObjectForKey(c.type, KSTR("type"));
        if (c.name)
            d->setObjectForKey(c.name, KSTR("message"));
        d->setObjectForKey(KSTR("x"), KSTR("extra"));
        KSmartPtr<VLHyperMessage> m = VLHyperMessage::messageWithDictionary(d);
        ASSERT_EQ(m != nullptr, c.decodes) << text(d);
        if (!m)
            continue;
        EXPECT_EQ(m->isRequest(), c.isRequest) << text(d);
        EXPECT_EQ(text(m->name()), "p2p");
        EXPECT_EQ(m->parameters(), d.get()) << "the parameters are the received dictionary itself";
    }
    EXPECT_EQ(VLHyperMessage::messageWithDictionary(nullptr), nullptr);
}

TEST(VLHyperMessage, DescriptionNamesTheMessageAndItsParameters) {
    EXPECT_EQ(text(VLHyperMessage::requestWithName(KSTR("starttunnel"), nullptr)), "VLHyperMessage starttunnel");
    KSmartPtr<KDictionary> p = KDictionary::dictionaryWithObjectForKey(KSTR("kudp"), KSTR("udp_protocol"));
    std::string d = text(VLHyperMessage::responseWithName(KSTR("p2p"), p));
    EXPECT_EQ(d.rfind("VLHyperMessage p2p ", 0), 0u) << d;
    EXPECT_NE(d.find("kudp"), std::string::npos) << d;
}

TEST(VLHyperPeerInfo, ReadsEveryFieldAndLeavesWrongTypesNull) {
    KSmartPtr<KMutableDictionary> info = KMutableDictionary::dictionary();
    info->setObjectForKey(KSTR("tcp"), KSTR("proto"));
    info->setObjectForKey(KSTR("192.0.2.7"), KSTR("external_ip"));
    info->setObjectForKey(KSTR("not an address"), KSTR("internal_ip"));
    info->setObjectForKey(KNumber::numberWithInt(5), KSTR("machineuid"));
    info->setObjectForKey(strings({"kudp"}), KSTR("udp_protocols"));
    info->setObjectForKey(KSTR("1.1"), KSTR("hyperversion"));
    info->setObjectForKey(KSTR("agent 3"), KSTR("clientinfo"));
    info->setObjectForKey(strings({"aes128_cbc"}), KSTR("crypt_methods"));
    KSmartPtr<KMutableDictionary> params = KMutableDictionary::dictionary();
    params->setObjectForKey(info, KSTR("peerinfo"));
    KSmartPtr<VLHyperMessage> m = VLHyperMessage::responseWithName(KSTR("peerinfo"), params);

    KSmartPtr<VLHyperPeerInfo> peer = VLHyperPeerInfo::peerInfoWithMessage(m);
    ASSERT_TRUE(peer);
    EXPECT_EQ(text(peer->proto()), "tcp");
    ASSERT_TRUE(peer->externalAddress());
    EXPECT_EQ(text(peer->externalAddress()->string()), "192.0.2.7");
    EXPECT_EQ(peer->internalAddress(), nullptr);
    EXPECT_EQ(peer->machineUID(), nullptr);
    EXPECT_TRUE(peer->offersKUDP());
    EXPECT_EQ(peer->versionMajor(), 1);
    EXPECT_EQ(peer->versionMinor(), 1);
    EXPECT_EQ(text(peer->clientInfo()), "agent 3");
    ASSERT_TRUE(peer->cryptMethods());
    EXPECT_EQ(peer->cryptMethods()->count(), 1u);

    KSmartPtr<VLHyperPeerInfo> empty = VLHyperPeerInfo::peerInfoWithDictionary(KMutableDictionary::dictionary());
    EXPECT_EQ(empty->cryptMethods(), nullptr) << "no crypt methods: the set-up must refuse such a peer";
    EXPECT_FALSE(empty->offersKUDP());
    EXPECT_EQ(VLHyperPeerInfo::peerInfoWithMessage(VLHyperMessage::responseWithName(KSTR("peerinfo"), nullptr)),
              nullptr);
}

TEST(VLHyperPeerInfo, VersionNeedsExactlyTwoParts) {
    struct Case {
        const char* text;
        int32_t major, minor;
    } cases[] = {{"1.1", 1, 1}, {"2", 0, 0}, {"1.1.0", 0, 0}, {"1.x", 1, 0}, {"", 0, 0}, {"3.14", 3, 14}};
    for (const Case& c : cases) {
        KSmartPtr<VLHyperPeerInfo> peer = VLHyperPeerInfo::peerInfoWithDictionary(
            KDictionary::dictionaryWithObjectForKey(KString::stringWithUTF8String(c.text), KSTR("hyperversion")));
        EXPECT_EQ(peer->versionMajor(), c.major) << c.text;
        EXPECT_EQ(peer->versionMinor(), c.minor) << c.text;
    }
}

TEST(VLHyperPeerInfo, OwnExternalEndpointNeedsAddressAndPort) {
    struct Case {
        KSmartPtr<KObject> ip;
        KSmartPtr<KObject> port;
        const char* expected;
    } cases[] = {
        {KSTR("198.51.100.4"), KNumber::numberWithInt(40000), "198.51.100.4"},
        {KSTR("198.51.100.4"), nullptr, nullptr},
        {nullptr, KNumber::numberWithInt(40000), nullptr},
        {KSTR("relay.example"), KNumber::numberWithInt(40000), nullptr},
        {KSTR("198.51.100.4"), KNumber::numberWithInt(70000), nullptr},
        {KSTR("198.51.100.4"), KSTR("40000"), nullptr},
    };
    for (const Case& c : cases) {
        KSmartPtr<KMutableDictionary> p = KMutableDictionary::dictionary();
        if (c.ip)
            p->setObjectForKey(c.ip, KSTR("external_ip"));
        if (c.port)
            p->setObjectForKey(c.port, KSTR("external_port"));
        KSmartPtr<KSocketEndpoint> e =
            VLHyperPeerInfo::externalEndpointOfMessage(VLHyperMessage::responseWithName(KSTR("peerinfo"), p));
        if (!c.expected) {
            EXPECT_EQ(e, nullptr) << text(p);
            continue;
        }
        ASSERT_TRUE(e) << text(p);
        EXPECT_EQ(text(e->address()->string()), c.expected);
        EXPECT_EQ(e->port(), 40000);
    }
}

TEST(VLHyperCandidates, TakesOnlyTheWantedSchemeInOrder) {
    KSmartPtr<KMutableArray> list =
        strings({"udp://192.0.2.1:4000", "tcp://192.0.2.2:5000", "udp://192.0.2.3:4001?type=local",
                 "UDP://192.0.2.4:4002", "not a url", "udp://localhost:4003", "udp://[::1]:4004", "udp://192.0.2.5:0",
                 "udp://no-such-host.invalid:4005"});
    KSmartPtr<KMutableArray> udp = VLHyperCandidates::endpointsWithScheme(list, KSTR("udp"));
    std::string seen;
    for (uint64_t i = 0; i < udp->count(); ++i) {
        KSmartPtr<KSocketEndpoint> e = udp->objectOfClassAtIndex<KSocketEndpoint>(i);
        seen += text(e->address()->string()) + ":" + std::to_string(e->port()) + " ";
    }
    EXPECT_EQ(seen.substr(0, 40), "192.0.2.1:4000 192.0.2.3:4001 127.0.0.1:");
    EXPECT_EQ(udp->count(), 4u) << seen;
    KSmartPtr<KMutableArray> tcp = VLHyperCandidates::endpointsWithScheme(list, KSTR("tcp"));
    ASSERT_EQ(tcp->count(), 1u);
    EXPECT_EQ(tcp->objectOfClassAtIndex<KSocketEndpoint>(0)->port(), 5000);
}
