#include "UIRegistry.h"
#include "VLAppEntry.h"
#include "VNCRegistry.h"

int main(int argc, char** argv) {
    // The protocols first: the application's classes find them registered.
    registerVNCClasses();
    registerUIClasses();
    return velmoraMain(argc, argv);
}
