#include "KNetworkReachability.h"
