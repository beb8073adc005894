#include "VNCRegistry.h"

#include "ModelRegistry.h"

void registerVNCClasses() {
    registerModelClasses();
}
