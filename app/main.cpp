#include "core/KClassFactory.h"
#include "core/KLog.h"
#include "VNCRegistry.h"

int main(int argc, char** argv) {
    registerVNCClasses();
    logMessage("Velmora", nullptr, 2, "Velmora %s", VELMORA_VERSION);
    KClassFactory::releaseShared();
    return 0;
}
