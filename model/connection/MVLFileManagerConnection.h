// A connection whose remote computer's files a file manager can show: the connection reports
// through its fileClientObservers when its file client is ready, and then makes file managers
// over it. The owner keeps the file manager and calls its cleanup before letting it go. Main
// thread only.
#pragma once

#include "connection/MVLFXController.h"
#include "connection/MVLFXWindowController.h"
#include "core/KObject.h"

K_CLASS_STATICS(MVLFileManagerConnection);

class MVLFileManagerConnection : public MObject {
    K_INTERFACE(MVLFileManagerConnection, MObject)
public:
    // A new file manager of the connection's files shown through `window`; null before the file
    // client is ready or after the connection stopped.
    virtual KSmartPtr<MVLFXController> makeFileManager(MVLFXWindowController* window) = 0;
};
