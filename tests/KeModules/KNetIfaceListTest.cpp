// Interface lists, ARP queries and the reachability object, inside network namespaces of the
// test's own where the test needs a known set of interfaces.
#include "KNetIfaceList.h"
#include "KARPQuery.h"
#include "KNetworkReachability.h"
#include "core/KArray.h"
#include "core/KClassFactory.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "net/KSocketAddress.h"

#include "NetworkNamespaces.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

std::string text(KObject* object) {
    if (KString* s = kQueryClass<KString>(object))
        return s->UTF8String();
    if (KSocketAddress* a = kQueryClass<KSocketAddress>(object))
        return a->string()->UTF8String();
    return object ? "?" : "<absent>";
}

std::string valueOf(KDictionary* interface, const char* key) {
    return text(interface->objectForKey(KString::constantString(key)));
}

bool flag(KDictionary* interface, const char* key) {
    KNumber* number = kQueryClass<KNumber>(interface->objectForKey(KString::constantString(key)));
    return number && number->boolValue();
}

int orderIndex(KDictionary* interface) {
    KNumber* number = kQueryClass<KNumber>(interface->objectForKey(KSTR(KNetIfaceOrderIndex)));
    return number ? number->intValue() : -1;
}

std::map<std::string, KSmartPtr<KDictionary>> byName(KArray* list) {
    std::map<std::string, KSmartPtr<KDictionary>> map;
    for (uint64_t i = 0; list && i < list->count(); ++i) {
        KDictionary* interface = kQueryClass<KDictionary>(list->objectPointerAtIndex(i));
        map[valueOf(interface, KNetIfaceName)] = interface;
    }
    return map;
}

std::string joined(KArray* addresses) {
    std::string all;
    for (uint64_t i = 0; addresses && i < addresses->count(); ++i)
        all += (i ? "," : "") + text(addresses->objectPointerAtIndex(i));
    return all;
}

}  // namespace

TEST(KNetIfaceListTest, TheFactoryGivesTheLinuxImplementations) {
    EXPECT_TRUE(KNetIfaceList::create());
    EXPECT_TRUE(KARPQuery::create());
    KSmartPtr<KObject> reachability =
        KClassFactory::shared()->createInstance(true, KNetworkReachability_statics::typeNameVal, 0);
    EXPECT_TRUE(kQueryClass<KNetworkReachability>(reachability));
}

TEST(KNetIfaceListTest, ThisMachineListsItsLoopback) {
    KSmartPtr<KNetIfaceList> list = KNetIfaceList::create();
    ASSERT_TRUE(list);
    KSmartPtr<KMutableArray> all = list->interfaces(true);
    ASSERT_TRUE(all);
    auto interfaces = byName(all);
    ASSERT_TRUE(interfaces.count("lo"));
    EXPECT_TRUE(flag(interfaces["lo"], KNetIfaceLoopback));
    EXPECT_EQ(valueOf(interfaces["lo"], KNetIfaceAddress), "127.0.0.1");
    for (const auto& entry : byName(list->interfaces(false)))
        EXPECT_FALSE(flag(entry.second, KNetIfaceLoopback)) << entry.first;
    EXPECT_FALSE(list->primaryInterfaceName());
    EXPECT_FALSE(list->a3GIfaceName());
}

TEST(KNetIfaceListTest, InterfacesOfAKnownNamespace) {
    NetworkNamespaces namespaces;
    if (!namespaces.ready)
        SKIP_OR_FAIL_IN_CI_WHEN(namespaces.toolMissing) << namespaces.skipReason;
    const std::string link = namespaces.senderLink, alias = link + ":1", down = namespaces.downLink;

    ASSERT_TRUE(inNamespace(namespaces.sender, [&] {
        KSmartPtr<KNetIfaceList> list = KNetIfaceList::create();
        auto all = byName(list->interfaces(true));
        ASSERT_TRUE(all.count("lo") && all.count(link) && all.count(alias)) << joined(list->allAddresses());
        EXPECT_EQ(orderIndex(all["lo"]), 0);

        KDictionary* veth = all[link];
        EXPECT_EQ(valueOf(veth, KNetIfaceFriendlyName), link);
        EXPECT_TRUE(flag(veth, KNetIfaceUp));
        EXPECT_FALSE(veth->objectForKey(KSTR(KNetIfaceLoopback)));
        EXPECT_EQ(valueOf(veth, KNetIfaceAddress), namespaces.senderAddress);
        EXPECT_EQ(valueOf(veth, KNetIfaceNetmask), "255.255.255.0");
        EXPECT_EQ(valueOf(veth, KNetIfaceBroadcast), namespaces.broadcastAddress);
        EXPECT_EQ(joined(kQueryClass<KArray>(veth->objectForKey(KSTR(KNetIfaceAddresses)))), namespaces.senderAddress);

        // An alias is an interface of its own, in the order met.
        EXPECT_EQ(valueOf(all[alias], KNetIfaceAddress), namespaces.aliasAddress);
        EXPECT_GT(orderIndex(all[alias]), orderIndex(veth));

        // An interface that is down stays in the full list, without "up".
        ASSERT_TRUE(all.count(down));
        EXPECT_FALSE(all[down]->objectForKey(KSTR(KNetIfaceUp)));
        EXPECT_EQ(valueOf(all[down], KNetIfaceAddress), namespaces.downAddress);

        auto filtered = byName(list->interfaces(false));
        EXPECT_EQ(filtered.size(), 2u);
        EXPECT_TRUE(filtered.count(link) && filtered.count(alias));
        EXPECT_EQ(joined(list->allAddresses()), namespaces.senderAddress + "," + namespaces.aliasAddress);
        KSmartPtr<KDictionary> dictionary = list->interfacesByName(false);
        EXPECT_EQ(dictionary->count(), 2u);
        EXPECT_TRUE(dictionary->objectForKey(KString::stringWithUTF8String(alias.c_str())));
        EXPECT_EQ(list->interfacesByName()->count(), all.size());
    }));
}

TEST(KNetIfaceListTest, OnlyLoopback) {
    NetworkNamespaces namespaces;
    if (!namespaces.ready)
        SKIP_OR_FAIL_IN_CI_WHEN(namespaces.toolMissing) << namespaces.skipReason;
    ASSERT_TRUE(inNamespace(namespaces.loopbackOnly, [&] {
        KSmartPtr<KNetIfaceList> list = KNetIfaceList::create();
        KSmartPtr<KMutableArray> all = list->interfaces(true);
        ASSERT_TRUE(all);
        ASSERT_EQ(all->count(), 1u);
        KDictionary* lo = kQueryClass<KDictionary>(all->objectPointerAtIndex(0));
        EXPECT_EQ(valueOf(lo, KNetIfaceName), "lo");
        EXPECT_TRUE(flag(lo, KNetIfaceLoopback));
        EXPECT_EQ(orderIndex(lo), 0);
        EXPECT_EQ(list->interfaces(false)->count(), 0u);
        EXPECT_EQ(list->allAddresses()->count(), 0u);

        // No interface to ask on.
        KSmartPtr<KData> mac;
        EXPECT_EQ(KARPQuery::create()->macAddressForAddress(KSocketAddress::addressWithString(KSTR("127.0.0.1")), &mac),
                  KResultFail);
    }));
}

TEST(KNetIfaceListTest, ARPQueryReadsTheNeighbourTable) {
    NetworkNamespaces namespaces;
    if (!namespaces.ready)
        SKIP_OR_FAIL_IN_CI_WHEN(namespaces.toolMissing) << namespaces.skipReason;
    ASSERT_NE(run("ip -n " + namespaces.sender + " neigh replace " + namespaces.receiverAddress + " lladdr " +
                  namespaces.receiverMAC + " dev " + namespaces.senderLink + " nud permanent"),
              "<failed>");
    ASSERT_TRUE(inNamespace(namespaces.sender, [&] {
        KSmartPtr<KARPQuery> arp = KARPQuery::create();
        struct Case {
            std::string address;
            KResult expected;
            const char* mac;
        };
        const Case cases[] = {
            {namespaces.receiverAddress, KResultOK, "02005e100002"},
            // Never talked to: not in the table, and nothing is sent to find it.
            {namespaces.senderAddress.substr(0, namespaces.senderAddress.size() - 1) + "77", KResultFail, nullptr},
            {"fd00::2", KResultFail, nullptr},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.address);
            KSmartPtr<KData> mac;
            EXPECT_EQ(arp->macAddressForAddress(
                          KSocketAddress::addressWithString(KString::stringWithUTF8String(c.address.c_str())), &mac),
                      c.expected);
            if (c.mac) {
                ASSERT_TRUE(mac);
                EXPECT_STREQ(mac->hexString()->lowercaseString()->UTF8String(), c.mac);
            } else {
                EXPECT_FALSE(mac);
            }
        }
    }));
}
