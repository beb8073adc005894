#include "KNetworkReachabilityLinux.h"
