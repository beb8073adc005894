// Until the main window exists: a small window that names the program and its version and
// stays until it is closed; closing it quits the program (with the question about connections
// in progress). The other operations keep the interface's defaults, which only log that the main
// window is not there yet.
#pragma once

#include "shell/VLMainWindowController.h"

#include <QPointer>
#include <QWidget>

class QWidget;

K_CLASS_STATICS(VLMainWindowControllerStandIn);

class VLMainWindowControllerStandIn
    : public KInherits<VLMainWindowController, VLMainWindowControllerStandIn_statics::typeNameVal> {
public:
    ~VLMainWindowControllerStandIn() override;

    void activate() override;
    void destroy() override;

    // The window, once activate made it.
    QWidget* window() const { return m_window.data(); }

private:
    QPointer<QWidget> m_window;
};
