// The link probe of the model's connection area: its registration, and nothing else.
#include "connection/ModelConnectionRegistry.h"

int main() {
    registerModelConnectionClasses();
    return 0;
}
