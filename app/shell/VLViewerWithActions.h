// A viewer as the actions controller drives it: one viewer action by its string key.
//
// The operations below the action are what the dispatcher and the server connection ask of the
// viewer of one session; the base answers each with nothing, so a viewer overrides what it shows.
#pragma once

#include "core/KData.h"
#include "core/KObject.h"
#include "core/KSelector.h"

#include <cstdint>

class KBitmap;
class KDictionary;
class KString;
class RFBServerSettings;
class VLServerConnection;

K_CLASS_STATICS(VLViewerWithActions);

class VLViewerWithActions : public KInherits<KObject, VLViewerWithActions_statics::typeNameVal> {
public:
    // The argument is a KString, a KNumber or null; the actions controller passes false.
    virtual void performAction(KString* key, KObject* argument, bool flag) = 0;

    // The session the viewer shows; the viewer keeps it until it is closed.
    virtual void setServerConnection(VLServerConnection*) {}
    virtual void closeWindows() {}
    // Encoded image data of the session's screen (0, 0: its natural size), or null.
    virtual KSmartPtr<KData> screenshotData(int32_t, int32_t) { return nullptr; }
    virtual void initializeViewOnly(bool) {}
    virtual void closeViewer(bool) {}
    virtual void close() {}
    virtual void bringToFront() {}
    virtual uint64_t windowHandle() { return 0; }
    virtual void focusChanged(bool) {}

    virtual void connectionClipboardSending() {}
    virtual void connectionClipboardSendingError(int32_t) {}
    virtual void connectionClipboardSent() {}
    virtual void connectionClipboardRequested() {}
    virtual void connectionClipboardReceiving() {}
    virtual void connectionClipboardReceivingError(int32_t) {}
    virtual void connectionClipboardReceived() {}

    virtual void initCursor(KBitmap*, int64_t, int64_t, int64_t, int64_t, double) {}
    virtual void refreshConnectionActions() {}
    virtual void refreshConnectionInfo() {}
    virtual void appSettingsChanged() {}
    virtual void shortcutNotice(KDictionary*, bool) {}
    virtual double recordingTime() { return 0; }

    // Told when the viewer fails, with the error text; removed by target.
    virtual void addFailureObserver(KSelectorMethod<KString*>*) {}
    virtual void removeFailureObserversWithTarget(const KObject*) {}
};
