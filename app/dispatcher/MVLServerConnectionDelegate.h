// The two interfaces through which a live server connection reports to its owner (the
// dispatcher): how the session goes, and what it needs the user to answer. Every operation runs
// on the main thread and takes the calling server connection first.
#pragma once

#include "core/KObject.h"

#include <cstdint>

class KArray;
class KObject;
class KString;
class VLServerConnection;
class VLSessionRequest;

K_CLASS_STATICS(MVLServerConnectionDelegate);
K_CLASS_STATICS(MVLServerConnectionInitDelegate);

class MVLServerConnectionDelegate : public MObject {
    K_INTERFACE(MVLServerConnectionDelegate, MObject)
public:
    // A negative code: the connection failed; 0: it ended.
    virtual void connectionError(VLServerConnection* connection, int32_t code) = 0;
    virtual void connectionSequenceStarted(VLServerConnection* connection) = 0;
    // Initialisation finished: the viewer is to be made.
    virtual void connectionCreatingViewer(VLServerConnection* connection) = 0;
    virtual void connectionFramebufferProgress(VLServerConnection* connection, int32_t percent) = 0;
    // The first frame buffer arrived.
    virtual void connectionEstablished(VLServerConnection* connection) = 0;
    virtual void connectionFileManagerReady(VLServerConnection* connection) = 0;
    virtual void connectionFocused(VLServerConnection* connection) = 0;
    virtual void connectionUnfocused(VLServerConnection* connection) = 0;
    // The window state may be null.
    virtual void connectionViewerClosed(VLServerConnection* connection, KObject* windowState) = 0;
    virtual void connectionViewerError(VLServerConnection* connection, KString* error) = 0;
    virtual void connectionReleaseGlobalInputLock(VLServerConnection* connection) = 0;
};

class MVLServerConnectionInitDelegate : public MObject {
    K_INTERFACE(MVLServerConnectionInitDelegate, MObject)
public:
    // KNumber security types offered by a VNC server.
    virtual void requestSecurityType(VLServerConnection* connection, KArray* types) = 0;
    virtual void requestSSHKeyPassphrase(VLServerConnection* connection) = 0;
    virtual void requestSSHPassword(VLServerConnection* connection) = 0;
    virtual void requestAMTPassword(VLServerConnection* connection) = 0;
    virtual void requestSessionSelect(VLServerConnection* connection, KString* consoleUser, bool wouldAsk,
                                      bool wouldLogin) = 0;
    virtual void requestRDPAuth(VLServerConnection* connection, KString* user, KString* password, KString* domain) = 0;
    // The flag says the certificate differs from the one accepted before for the host; the
    // value is not used. The answer goes back through the request the dispatcher makes of it.
    virtual void requestRDPCertificateAcceptance(VLServerConnection* connection, KString* host, KObject* certificate,
                                                 bool flag, int32_t value) = 0;
    virtual void requestRDPGatewayAuth(VLServerConnection* connection, KString* user, KString* password,
                                       KString* domain) = 0;
    virtual void requestVLPAuth(VLServerConnection* connection, KArray* types) = 0;
    virtual void requestVLPSessionSelect(VLServerConnection* connection, KArray* sessions) = 0;
    // The reason may be null.
    virtual void authenticationFailed(VLServerConnection* connection, int32_t code, KString* reason) = 0;
    virtual void sessionSelectFailed(VLServerConnection* connection) = 0;
    // Only a connection hosting the platform's own RDP control shows dialogs of its own; no
    // protocol connection here does, so the server connection never forwards this event.
    virtual void msrdpDialogVisibilityChanged(VLServerConnection* connection, bool visible) = 0;
    // An RDP server's logon notice, as a result code.
    virtual void rdpLogonNotice(VLServerConnection*, int32_t) {}
    // A VNC server's certificate failed verification: the certificate and the verification's
    // own reason. The answer goes back through the request the dispatcher makes of it.
    virtual void requestCertificateAcceptance(VLServerConnection* connection, KObject* certificate,
                                              KString* reason) = 0;
    // Another protocol's question, made by the adapter registered for it: the owner shows it
    // and answers through its reply. Without an owner that can ask the user, it is cancelled.
    virtual void requestAnswer(VLServerConnection* connection, VLSessionRequest* request);
};
