#include "VUNERegistry.h"

#include "ConnectivityRegistry.h"
#include "connection/ModelConnectionRegistry.h"

void registerVUNEClasses() {
    registerModelConnectionClasses();
    registerConnectivityClasses();
}
