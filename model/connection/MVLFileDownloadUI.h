// What a clipboard file download asks of the windows: where to save, a progress window with a
// cancel button, and an error box. The program's windows register an implementation under
// "MVLFileDownloadUI"; every operation but takeCancelRequest runs on the main thread.
#pragma once

#include "core/KObject.h"

#include <cstdint>

class KString;

K_CLASS_STATICS(MVLFileDownloadProgress);

// One download's progress window and its model.
class MVLFileDownloadProgress : public MObject {
    K_INTERFACE(MVLFileDownloadProgress, MObject)
public:
    virtual void createWindow() = 0;
    virtual void reopenWindow() = 0;
    virtual void destroyWindow() = 0;
    virtual void setCurrentFile(KString* path, int32_t index) = 0;
    virtual void setSpeed(int64_t bitsPerSecond) = 0;
    virtual void setReceivedBytes(double bytes) = 0;
    // Whether the user asked to cancel since the last call; clears the request. Any thread.
    virtual bool takeCancelRequest() = 0;
};

K_CLASS_STATICS(MVLFileDownloadUI);

class MVLFileDownloadUI : public MObject {
    K_INTERFACE(MVLFileDownloadUI, MObject)
public:
    // The chosen path, or null when the user cancelled. `initialName` is a bare name.
    virtual KSmartPtr<KString> chooseDestination(KString* title, KString* initialName) = 0;
    virtual KSmartPtr<MVLFileDownloadProgress> progressWindow(int64_t itemCount, int64_t totalBytes) = 0;
    virtual void showDownloadError(KString* title, KString* text, KString* button) = 0;
};
