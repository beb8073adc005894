// The program's Qt application object, at the same time a reference-counted framework object.
// It owns the framework's Qt event filter (posted selectors and delayed calls run through it),
// keeps the top-level windows that may hold work in progress so that quitting can ask them, and
// at exit keeps the event loop running until the class factory holds no more objects.
//
// Main thread only.
#pragma once

#include "core/KObject.h"

#include <QApplication>

#include <vector>

class AppMainWnd;
class QtEventFilter;

K_CLASS_STATICS(VLQApplication);

// How the exit wait asks whether objects remain; the class factory's answer by default.
typedef bool (*VLFactoryHasObjects)();

class VLQApplication : public QApplication, public KInherits<KObject, VLQApplication_statics::typeNameVal> {
    Q_OBJECT

public:
    // Qt keeps the references to argc and argv: both must outlive the application.
    VLQApplication(int& argc, char** argv);
    ~VLQApplication() override;

    // The running application object, or null.
    static VLQApplication* instance();

    void addWindow(AppMainWnd* window);
    // A window that is not listed is ignored.
    void removeWindow(AppMainWnd* window);
    // How many listed windows object to quitting; true when any does.
    bool countWindowsCancellingTermination(uint64_t* count);

    // One check of the exit wait; posts itself again after 0.5 s while objects remain.
    void delayedQuitCheck();
    int32_t delayedCheckCount() const { return m_delayedChecks; }
    bool factoryHasObjects() { return m_hasObjects(); }
    void setFactoryHasObjects(VLFactoryHasObjects probe) { m_hasObjects = probe; }

    using KObject::release;
    using KObject::retain;

private:
    QtEventFilter* m_eventFilter;
    int32_t m_delayedChecks;
    std::vector<AppMainWnd*> m_windows;
    VLFactoryHasObjects m_hasObjects;
};

K_CLASS_STATICS(VLQApplicationLinux);

class VLQApplicationLinux : public VLQApplication {
    Q_OBJECT

public:
    VLQApplicationLinux(int& argc, char** argv) : VLQApplication(argc, argv) {}
    const char* className() const override { return VLQApplicationLinux_statics::typeNameVal; }
};

// After the first event loop returned and the application's signals were cut: while the class
// factory holds objects, runs the event loop again, checking every 0.5 s; then drops the
// shared class factory.
void waitForClassFactoryCleanup(VLQApplication* application);
