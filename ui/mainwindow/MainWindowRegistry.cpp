#include "mainwindow/MainWindowRegistry.h"

#include "UIRegistry.h"

void registerMainWindowClasses() { registerUIClasses(); }
