#include "RDPRegistry.h"
#include "VNCRegistry.h"
#include "VUNERegistry.h"
#include "file_manager/FileManagerRegistry.h"
#include "mainwindow/MainWindowRegistry.h"
#include "shell/VLAppEntry.h"

int main(int argc, char** argv) {
    // The protocol stacks first, as the dispatcher finds them through the class factory; then the
    // windows and everything below them. The protocol connections are offered in the order of
    // their registration: VNC, VUNE, RDP.
    registerVNCClasses();
    registerVUNEClasses();
    registerRDPClasses();
    registerMainWindowClasses();
    registerFileManagerClasses();
    return velmoraMain(argc, argv);
}
