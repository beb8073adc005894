// What the VNC protocol engine reports to its session controller. Every operation takes the
// engine first; the engine ignores the answers except that of rfbClientDidResizeDesktop. Calls
// come on the connection thread, outside the frame-buffer locks.
#pragma once

#include "core/KIntRect.h"
#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

class KArray;
class KBitmap;
class KData;
class KString;
class RFBClient;
class RFBNetworkSource;

K_CLASS_STATICS(MRFBClientDelegate);

class MRFBClientDelegate : public MObject {
    K_INTERFACE(MRFBClientDelegate, MObject)
public:
    // While the first picture is incomplete every rectangle comes as progress (complete false);
    // afterwards one call per update (complete true).
    virtual KResult rfbClientDidUpdateFramebuffer(RFBClient* client, bool complete, KIntRect dirtyRect) = 0;
    virtual KResult rfbClientDidResizeDesktop(RFBClient* client, int64_t width, int64_t height, int64_t logicalWidth,
                                              int64_t logicalHeight) = 0;
    virtual KResult rfbClientDidMoveCursor(RFBClient* client, int64_t x, int64_t y) = 0;
    virtual KResult rfbClientDidChangeCursorShape(RFBClient* client, KBitmap* cursor, int64_t hotspotX,
                                                  int64_t hotspotY, bool richCursor) = 0;
    virtual KResult rfbClientDidReceiveDisplayInfo(RFBClient* client, int64_t width, int64_t height, KArray* displays,
                                                   bool secondVersion, int64_t scaledWidth, int64_t scaledHeight,
                                                   uint32_t displayId) = 0;
    virtual KResult rfbClientDidReceiveUserInfo(RFBClient* client, KString* userName, KBitmap* picture) = 0;
    virtual KResult rfbClientWillReceiveClipboard(RFBClient* client) = 0;
    virtual KResult rfbClientDidReceiveClipboard(RFBClient* client, uint32_t requestId, KData* pasteboardData) = 0;
    virtual KResult rfbClientDidReceiveDragEvent(RFBClient* client, uint32_t pasteboardSessionId, KData* data) = 0;
    virtual KResult rfbClientDidReceiveCutText(RFBClient* client, KString* text) = 0;
    // The delegate reads the `bytesLeft` bytes that remain of the message from `source` itself.
    virtual KResult rfbClientDidReceiveUltraClipboard(RFBClient* client, uint32_t flags, RFBNetworkSource* source,
                                                      int64_t bytesLeft) = 0;
    virtual KResult rfbClientDidReceiveRichClipboardAvailable(RFBClient* client, uint32_t token, KString* text,
                                                              KArray* types) = 0;
    virtual KResult rfbClientDidReceiveRichClipboardRequest(RFBClient* client, uint32_t token, KString* firstText,
                                                            KString* secondText) = 0;
    virtual KResult rfbClientDidReceiveRichClipboardData(RFBClient* client, KString* firstText, KString* secondText,
                                                         KData* data) = 0;
    virtual KResult rfbClientDidReceiveBell(RFBClient* client) = 0;
    virtual KResult rfbClientLocalUserDidCloseConnection(RFBClient* client) = 0;
    virtual KResult rfbClientDidReceiveTickle(RFBClient* client) = 0;
    virtual KResult rfbClientDisplaySleepDidChange(RFBClient* client, bool sleeping) = 0;
    virtual KResult rfbClientPasteboardDidChange(RFBClient* client) = 0;
    virtual KResult rfbClientPasteboardDataNeeded(RFBClient* client) = 0;
    virtual KResult rfbClientCursorVisibilityDidChange(RFBClient* client, bool visible) = 0;
    virtual KResult rfbClientScreenLockDidChange(RFBClient* client, bool locked) = 0;
    virtual KResult rfbClientDidReceiveFileRequest(RFBClient* client, KString* path) = 0;
    virtual KResult rfbClientDidReceiveFileCopy(RFBClient* client, uint32_t sessionId, uint16_t command,
                                                KData* payload) = 0;
};
