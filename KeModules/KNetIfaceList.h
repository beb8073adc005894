// The machine's network interfaces as dictionaries, read anew on every call. One dictionary per
// interface name (an alias such as eth0:1 is a name of its own), with the keys below; flags that
// are clear are absent, not false.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

class KDictionary;
class KMutableArray;
class KString;

// Interface dictionary keys, as stored.
inline constexpr char KNetIfaceName[] = "name";                  // KString
inline constexpr char KNetIfaceFriendlyName[] = "friendlyName";  // KString
inline constexpr char KNetIfaceOrderIndex[] = "orderIndex";      // KNumber int, in the system's order
inline constexpr char KNetIfaceAddress[] = "address";            // KSocketAddress, IPv4
inline constexpr char KNetIfaceUp[] = "up";                      // KNumber true
inline constexpr char KNetIfaceLoopback[] = "loopback";          // KNumber true
inline constexpr char KNetIfaceBroadcast[] = "bcast";            // KSocketAddress, IPv4
inline constexpr char KNetIfaceNetmask[] = "netmask";            // KSocketAddress, IPv4
inline constexpr char KNetIfaceAddresses[] = "addresses";        // KArray of KSocketAddress

K_CLASS_STATICS(KNetIfaceList);

class KNetIfaceList : public KInherits<KObject, KNetIfaceList_statics::typeNameVal> {
public:
    // The implementation registered for "KNetIfaceList", or null.
    static KSmartPtr<KNetIfaceList> create();

    // Name to interface dictionary, of all interfaces / of the filtered ones.
    virtual KSmartPtr<KDictionary> interfacesByName();
    virtual KSmartPtr<KDictionary> interfacesByName(bool includeAll);
    // Without `includeAll`, only interfaces that are up, have an IPv4 address and are not
    // loopback. Null when the system refuses the list.
    virtual KSmartPtr<KMutableArray> interfaces(bool includeAll) = 0;
    // The filtered interface with the lowest order index below 9999; null when none.
    virtual KSmartPtr<KString> primaryInterfaceName();
    // The mobile-data interface; null where there is none.
    virtual KSmartPtr<KString> a3GIfaceName();
    virtual KSmartPtr<KString> friendlyName(KString* name);
    // Every address of the filtered interfaces, interface by interface: its "addresses", else its
    // "address".
    virtual KSmartPtr<KMutableArray> allAddresses();
};
