// The interface list of Linux, from the kernel's IPv4 interface records (SIOCGIFCONF) and the
// per-interface flag, broadcast and netmask queries.
#pragma once

#include "KNetIfaceList.h"

K_CLASS_STATICS(KNetIfaceListPosix);

class KNetIfaceListPosix : public KInherits<KNetIfaceList, KNetIfaceListPosix_statics::typeNameVal> {
public:
    KSmartPtr<KMutableArray> interfaces(bool includeAll) override;
    // Linux names no primary interface.
    KSmartPtr<KString> primaryInterfaceName() override;
};
