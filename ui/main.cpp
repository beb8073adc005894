#include "UIRegistry.h"
#include "VLAppEntry.h"

int main(int argc, char** argv) {
    registerUIClasses();
    return velmoraMain(argc, argv);
}
