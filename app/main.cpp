#include "KClassFactory.h"
#include "KLog.h"
#include "KeFoundationRegistry.h"

int main(int argc, char** argv) {
    registerKeFoundationClasses();
    logMessage("Velmora", nullptr, 2, "Velmora %s", VELMORA_VERSION);
    KClassFactory::releaseShared();
    return 0;
}
