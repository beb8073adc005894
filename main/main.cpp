#include "VLProgramClasses.h"
#include "shell/VLAppEntry.h"

int main(int argc, char** argv) {
    registerProgramClasses();
    return velmoraMain(argc, argv);
}
