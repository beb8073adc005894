#include "KeModulesRegistry.h"

#include "KeFoundationRegistry.h"

void registerKeModulesClasses() {
    registerKeFoundationClasses();
}
