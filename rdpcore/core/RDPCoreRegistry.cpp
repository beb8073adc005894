#include "RDPCoreRegistry.h"

#include "KeModulesRegistry.h"

void registerRDPCoreClasses() { registerKeModulesClasses(); }
