#include "ConnectivityRegistry.h"

#include "KeModulesRegistry.h"

void registerConnectivityClasses() { registerKeModulesClasses(); }
