// A viewer as the actions controller drives it: one viewer action by its string key.
//
// The operations below the action are what the dispatcher and the server connection ask of the
// viewer of one session; the base answers each with nothing, so a viewer overrides what it shows.
// What the base does answer it first hands to passedOver as one line of text, so that a viewer
// that shows nothing can still follow what it was asked.
#pragma once

#include "core/KData.h"
#include "core/KObject.h"
#include "core/KSelector.h"

#include <cstdint>
#include <string>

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
    virtual void setServerConnection(VLServerConnection*);
    virtual void closeWindows();
    // Encoded image data of the session's screen (0, 0: its natural size), or null.
    virtual KSmartPtr<KData> screenshotData(int32_t width, int32_t height);
    virtual void initializeViewOnly(bool viewOnly);
    virtual void closeViewer(bool flag);
    virtual void close();
    virtual void bringToFront();
    virtual uint64_t windowHandle() { return 0; }
    virtual void focusChanged(bool focused);

    virtual void connectionClipboardSending();
    virtual void connectionClipboardSendingError(int32_t code);
    virtual void connectionClipboardSent();
    virtual void connectionClipboardRequested();
    virtual void connectionClipboardReceiving();
    virtual void connectionClipboardReceivingError(int32_t code);
    virtual void connectionClipboardReceived();

    virtual void initCursor(KBitmap* bitmap, int64_t width, int64_t height, int64_t hotspotX, int64_t hotspotY,
                            double scale);
    virtual void refreshConnectionActions();
    virtual void refreshConnectionInfo();
    virtual void appSettingsChanged();
    virtual void shortcutNotice(KDictionary* mapping, bool flag);
    virtual double recordingTime() { return 0; }

    // Told when the viewer fails, with the error text; removed by target.
    virtual void addFailureObserver(KSelectorMethod<KString*>*) {}
    virtual void removeFailureObserversWithTarget(const KObject*) {}

protected:
    // An operation above that the viewer left to the base, with its arguments as the base writes
    // them ("focusChanged 1", "screenshotData 640x480"); the questions with a fixed answer
    // (windowHandle, recordingTime) and the failure observers are not told. Nothing by default.
    virtual void passedOver(const std::string& call);
};
