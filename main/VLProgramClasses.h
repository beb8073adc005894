// The program's class registrations, in the order the entry makes them (the tests make them the
// same way).
#pragma once

#include "RDPRegistry.h"
#include "RendererRegistry.h"
#include "VNCRegistry.h"
#include "VUNERegistry.h"
#include "file_manager/FileManagerRegistry.h"
#include "mainwindow/MainWindowRegistry.h"

// The renderer first, whose shader creator leads the GL layer's; then the protocol stacks, as the
// dispatcher finds them through the class factory; then the windows and everything below them.
// The protocol connections are offered in the order of their registration: VNC, VUNE, RDP.
inline void registerProgramClasses() {
    registerRendererClasses();
    registerVNCClasses();
    registerVUNEClasses();
    registerRDPClasses();
    registerMainWindowClasses();
    registerFileManagerClasses();
}
