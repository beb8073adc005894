// The link probe of the VUNE library: its registration, and nothing else.
#include "VUNERegistry.h"

int main() {
    registerVUNEClasses();
    return 0;
}
