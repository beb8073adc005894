// The link probe of the modules library: its registration, and nothing else.
#include "KeModulesRegistry.h"

int main() {
    registerKeModulesClasses();
    return 0;
}
