// The link probe of the cloud path's library: its registration, and nothing else.
#include "ConnectivityRegistry.h"

int main() {
    registerConnectivityClasses();
    return 0;
}
