// The link probe of the VNC library: its registration, and nothing else.
#include "VNCRegistry.h"

int main() {
    registerVNCClasses();
    return 0;
}
