// What the preferences ask of the program's tray icon: to show or hide it at once when OK stores
// the "Show icon in the tray" choice. The tray menu controller, registered as
// "VLTrayMenuController", implements it. Main thread only.
#pragma once

#include "core/KObject.h"

K_CLASS_STATICS(MVLTrayIcon);

class MVLTrayIcon : public MObject {
    K_INTERFACE(MVLTrayIcon, MObject)
public:
    virtual void setVisible(bool visible) = 0;
};
