// A window that the main window's Window menu lists: the viewer windows, the multi-viewer, the
// file-transfer window, the file manager windows and the cloud page windows implement it. Windows
// outside the main window's library announce themselves through VLMainWindowController's
// windowOpened and windowClosed; a session's viewer and the multi-viewer, framework objects, through
// its viewerWindowOpened and viewerWindowClosed.
#pragma once

#include <QString>

class VLWindowMenuItem {
public:
    virtual ~VLWindowMenuItem() = default;
    virtual void bringToFront() = 0;
    virtual QString windowTitle() = 0;
};
