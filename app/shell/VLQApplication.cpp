#include "shell/VLQApplication.h"

#include "core/KClassFactory.h"
#include "core/KLog.h"
#include "core/KMainThread.h"
#include "core/KSelector.h"
#include "shell/AppMainWnd.h"
#include "system/QtEventFilter.h"

#include <algorithm>

namespace {

bool classFactoryHasObjects() { return KClassFactory::shared()->hasObjects(); }

}  // namespace

VLQApplication::VLQApplication(int& argc, char** argv)
    : QApplication(argc, argv),
      m_eventFilter(new QtEventFilter(nullptr)),
      m_delayedChecks(1),
      m_hasObjects(classFactoryHasObjects) {
    installEventFilter(m_eventFilter);
    logMessage("App", static_cast<KObject*>(this), kLogDebug, "ctor.");
}

VLQApplication::~VLQApplication() {
    logMessage("App", static_cast<KObject*>(this), kLogDebug, "dtor.");
    m_windows.clear();
    removeEventFilter(m_eventFilter);
    delete m_eventFilter;
}

VLQApplication* VLQApplication::instance() { return qobject_cast<VLQApplication*>(QCoreApplication::instance()); }

void VLQApplication::addWindow(AppMainWnd* window) {
    logMessage("App", static_cast<KObject*>(this), kLogDebug, "adding window {%p}.", static_cast<void*>(window));
    m_windows.push_back(window);
}

void VLQApplication::removeWindow(AppMainWnd* window) {
    logMessage("App", static_cast<KObject*>(this), kLogDebug, "removing window {%p}.", static_cast<void*>(window));
    auto found = std::find(m_windows.begin(), m_windows.end(), window);
    if (found != m_windows.end())
        m_windows.erase(found);
}

bool VLQApplication::countWindowsCancellingTermination(uint64_t* count) {
    uint64_t cancelling = 0;
    for (AppMainWnd* window : m_windows)
        if (window->wantsToCancelTermination())
            ++cancelling;
    if (count)
        *count = cancelling;
    return cancelling != 0;
}

void VLQApplication::delayedQuitCheck() {
    const int32_t check = m_delayedChecks++;
    if (m_hasObjects()) {
        logMessage("App", static_cast<KObject*>(this), kLogDebug, "postponing delayed event cleaning ClassFactory: %d",
                   check);
        performSelectorOnMainThreadAfterDelay(kBind(this, &VLQApplication::delayedQuitCheck).get(), 0.5);
        return;
    }
    logMessage("App", static_cast<KObject*>(this), kLogDebug, "delayed quit after: %d", check);
    QCoreApplication::quit();
}

void waitForClassFactoryCleanup(VLQApplication* application) {
    if (application && application->factoryHasObjects()) {
        logMessage("App", static_cast<KObject*>(application), kLogDebug, "postponing cleaning ClassFactory.");
        performSelectorOnMainThreadAfterDelay(kBind(application, &VLQApplication::delayedQuitCheck).get(), 0.5);
        QCoreApplication::exec();
    }
    KClassFactory::releaseShared();
}
