// Observers of reachability changes. Owners add their selectors to `observers` directly; on
// Linux nothing is watched, so they are never performed.
#pragma once

#include "core/KObject.h"
#include "core/KSelector.h"

#include <vector>

K_CLASS_STATICS(KNetworkReachability);

class KNetworkReachability : public KInherits<KObject, KNetworkReachability_statics::typeNameVal> {
public:
    std::vector<KSmartPtr<KSelector>> observers;
};
