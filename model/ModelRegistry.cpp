#include "ModelRegistry.h"

#include "KeModulesRegistry.h"

void registerModelClasses() {
    registerKeModulesClasses();
}
