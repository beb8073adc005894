#include "AppRegistry.h"
#include "VLAppEntry.h"

int main(int argc, char** argv) {
    registerAppClasses();
    return velmoraMain(argc, argv);
}
