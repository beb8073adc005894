// A window that the main window's Window menu lists: the viewer windows, the multi-viewer, the
// file-transfer window and the cloud page windows implement it.
#pragma once

#include <QString>

class VLWindowMenuItem {
public:
    virtual ~VLWindowMenuItem() = default;
    virtual void bringToFront() = 0;
    virtual QString windowTitle() = 0;
};
