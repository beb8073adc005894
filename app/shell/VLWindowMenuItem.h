// A window that the main window's Window menu lists: the viewer windows, the multi-viewer, the
// file-transfer window, the file manager windows and the cloud page windows implement it. Windows
// outside the main window's library announce themselves through VLMainWindowController's
// windowOpened and windowClosed; a session's viewer and the multi-viewer, framework objects, through
// its viewerWindowOpened and viewerWindowClosed.
#pragma once

#include <QString>

// The class name of the framework object that stands for a file manager window; the main window
// lists an object of this name, which implements VLWindowMenuItem, as that window.
struct VLFileManagerWindowObject_statics {
    static constexpr char typeNameVal[] = "VLFXWindow_name";
};

class VLWindowMenuItem {
public:
    virtual ~VLWindowMenuItem() = default;
    virtual void bringToFront() = 0;
    virtual QString windowTitle() = 0;
};
