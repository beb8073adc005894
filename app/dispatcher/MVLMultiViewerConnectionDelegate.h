// What a multi-viewer tile's connection reports to the multi-viewer's controller, one call per
// protocol event, always on the main thread. The first argument is the tile connection; the
// controller finds the tile by it.
#pragma once

#include "core/KObject.h"

#include <cstdint>

class KArray;
class KBitmap;
class KString;
class VLMultiViewerConnection;
class VLSessionRequest;

K_CLASS_STATICS(MVLMultiViewerConnectionDelegate);

class MVLMultiViewerConnectionDelegate : public MObject {
    K_INTERFACE(MVLMultiViewerConnectionDelegate, MObject)
public:
    // The description may be null.
    virtual void connectionError(VLMultiViewerConnection* connection, int32_t code, KString* description) = 0;
    virtual void connectionAuthError(VLMultiViewerConnection* connection, int32_t code, KString* description) = 0;
    virtual void connectionInitDone(VLMultiViewerConnection* connection) = 0;
    virtual void connectionFramebufferProgress(VLMultiViewerConnection* connection, int32_t percent) = 0;
    virtual void connectionFramebufferValidated(VLMultiViewerConnection* connection) = 0;
    virtual void connectionAutoreconnectStarted(VLMultiViewerConnection* connection) = 0;
    virtual void connectionAutoreconnectFinished(VLMultiViewerConnection* connection) = 0;
    // The offered VNC security types, as KNumbers.
    virtual void connectionRequestSecurityType(VLMultiViewerConnection* connection, KArray* types) = 0;
    virtual void connectionSessionSelectWaiting(VLMultiViewerConnection* connection) = 0;
    virtual void connectionRequestSessionSelect(VLMultiViewerConnection* connection, KString* userOnConsole,
                                                bool wouldAsk, bool wouldLogin) = 0;
    virtual void connectionSessionSelectFailed(VLMultiViewerConnection* connection) = 0;
    virtual void connectionSSHEstablishing(VLMultiViewerConnection* connection) = 0;
    virtual void connectionRequestSSHKeyPassphrase(VLMultiViewerConnection* connection) = 0;
    virtual void connectionRequestSSHPassword(VLMultiViewerConnection* connection) = 0;
    // The offered VUNE authentication types, as KNumbers.
    virtual void connectionRequestVLPAuthType(VLMultiViewerConnection* connection, KArray* types) = 0;
    virtual void connectionRequestVLPSessionSelect(VLMultiViewerConnection* connection, KArray* sessions) = 0;
    // A question of a protocol whose registered adapter (VLSessionRequestAdapter.h) bound the
    // tile's connection, answered through the request's reply.
    virtual void connectionRequestAnswer(VLMultiViewerConnection* connection, VLSessionRequest* request) = 0;
    // The remote screen changed its size; a new picture follows.
    virtual void connectionFramebufferReloadStarted(VLMultiViewerConnection* connection) = 0;
    // The user name may be null, and so may the picture.
    virtual void connectionAppleUserInfoReceived(VLMultiViewerConnection* connection, KString* userName,
                                                 KBitmap* picture) = 0;
};
