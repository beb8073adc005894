/*
 * Lists a window with the application object on construction and removes it on destruction;
 * without an application instance both steps are skipped, logging included.
 */
#include "shell/AppMainWnd.h"

#include "core/KLog.h"
#include "shell/VLQApplication.h"

AppMainWnd::AppMainWnd(QWidget* parent) : QMainWindow(parent) {
    if (VLQApplication* application = VLQApplication::instance()) {
        logMessage("AppMainWnd", this, kLogDebug, "ctor.");
        application->addWindow(this);
    }
}

AppMainWnd::~AppMainWnd() {
    if (VLQApplication* application = VLQApplication::instance()) {
        logMessage("AppMainWnd", this, kLogDebug, "dtor.");
        application->removeWindow(this);
    }
}
