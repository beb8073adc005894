// Linux watches nothing: the object only holds its observers.
#pragma once

#include "KNetworkReachability.h"

K_CLASS_STATICS(KNetworkReachabilityLinux);

class KNetworkReachabilityLinux
    : public KInherits<KNetworkReachability, KNetworkReachabilityLinux_statics::typeNameVal> {};
