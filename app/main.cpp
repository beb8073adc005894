#include "KClassFactory.h"
#include "KLog.h"
#include "ModelRegistry.h"

int main(int argc, char** argv) {
    registerModelClasses();
    logMessage("Velmora", nullptr, 2, "Velmora %s", VELMORA_VERSION);
    KClassFactory::releaseShared();
    return 0;
}
