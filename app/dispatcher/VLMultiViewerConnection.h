// The live session behind one multi-viewer tile. It builds a protocol connection from the
// entry for watching (observe only, no sound, automatic reconnection), follows its events on
// the main thread and turns each into one call of the controller's delegate. It is the host of
// its protocol connection's requests (VLSessionRequestHost.h): the controller answers them
// through their replies, which reach the connection that asked; the continue-with operations
// answer the current connection directly. A registered adapter of another protocol binds the
// connection's questions when the tile makes it.
//
// It also maps the multi-viewer's image quality onto the entry's protocol settings and holds a
// quality change back until the session is authenticated and not inside an automatic
// reconnection.
//
// Main thread only; the protocol connection's events are posted here without waiting. Once
// cancelled (dropped, or after a connection error) the tile ignores every later event.
#pragma once

#include "connection/MVLScreenLocking.h"
#include "core/KDictionary.h"
#include "core/KObject.h"
#include "dispatcher/VLSessionRequestHost.h"

#include <vector>

#include <cstdint>

class KArray;
class KBitmap;
class KString;
class MVLMultiViewerConnectionDelegate;
class MVLPRenderer;
class RFBServerSettings;
class VLConnectorSSH;
class VLRemoteConnection;
class VLRemoteConnectionInitArgs;
class VLSessionRequestAdapter;

K_CLASS_STATICS(VLMultiViewerConnection);

class VLMultiViewerConnection : public KInherits<VLSessionRequestHost, VLMultiViewerConnection_statics::typeNameVal> {
public:
    // The delegate is not retained (the controller owns its tiles). The quality is written into
    // the settings at once.
    VLMultiViewerConnection(MVLMultiViewerConnectionDelegate* delegate, RFBServerSettings* settings, int32_t quality);
    ~VLMultiViewerConnection() override;

    // Builds the protocol connection, registers the tile's observers and starts it; a tile that
    // has a connection already cancels it first.
    void establish();
    // The tile's renderer: kept for the connection made next and handed to the current one.
    void setRenderer(MVLPRenderer* renderer);
    // Marks the tile cancelled and ends its protocol connection.
    void drop();

    // Applied at once while the session is ready, held back otherwise (the last level wins).
    void setQualityLevel(int32_t level);
    void setServerScale(int32_t displayID, float scale);
    // Two pointer moves without buttons, (1, 1) then (0, 0), to wake a screen saver.
    void moveMouseToWakeScreensaver();

    void continueWithSecurity(int32_t securityType, KString* username, KString* password, bool store);
    void continueWithSessionSelect(bool virtualSession);
    void continueWithSSHKeyPassphrase(KString* passphrase, bool store);
    void continueWithSSHPassword(KString* password, bool store);
    void continueWithVLPAuth(int32_t authType, KString* username, KString* password, bool store);
    void continueWithVLPSessionSelect(KObject* session);

    // The per-tile dictionary: "deferredQuality" is the tile's own key, the controller keeps
    // its keys ("action", "username") here too.
    KMutableDictionary* info() const { return m_info; }
    // The entry as handed in (with the quality keys written into it).
    RFBServerSettings* serverSettings() const { return m_settings; }
    // The protocol connection, or null before establish (or when no protocol takes the entry).
    VLRemoteConnection* connection() const { return m_connection; }
    bool isCancelled() const { return m_cancelled; }
    bool isReady() const { return m_ready; }
    // The connection's screen locking (what curtain mode needs), or null without a connection or
    // when its protocol has none.
    KSmartPtr<MVLScreenLocking> screenLocking() const;

    // ---- VLSessionRequestHost: a cancelled tile cancels what its connection still asks.
    VLRemoteConnection* requestConnection() const override { return m_connection.get(); }
    uint64_t requestConnectionSerial() const override { return m_connectionSerial; }
    KSmartPtr<RFBServerSettings> requestSettings() const override;
    VLConnectorSSH* requestTunnel() const override { return m_sshConnector.get(); }
    void askUser(VLSessionRequest* request) override;
    // A built-in protocol's request that the multi-viewer queues itself: the adapters bound to
    // the tile's connection see it first, as they see what `askUser` is given.
    void passRequest(VLSessionRequest* request);

    // Writes the quality into the entry: Apple VNC servers get a quality level, other VNC
    // servers a pixel depth, VUNE entries a quality level; other settings stay as they are.
    static void applyQualityToSettings(RFBServerSettings* settings, int32_t quality);
    // The option bits of a watching session: observe, no sound, automatic reconnection.
    static int32_t connectionOptions();

    // ---- Handlers of the protocol connection's events (posted to the main thread).
    void connectionFailed(VLRemoteConnection* source, int32_t code);
    void authResultReceived(VLRemoteConnection* source, int32_t code);
    void framebufferProgress(VLRemoteConnection* source, int32_t percent);
    void framebufferValidated(VLRemoteConnection* source);
    void autoreconnectStarting(VLRemoteConnection* source);
    void autoreconnectFinished(VLRemoteConnection* source);
    void sizeChanged(VLRemoteConnection* source, int64_t width, int64_t height);
    void securityTypeRequested(VLRemoteConnection* source, KArray* types);
    void sessionSelectWaiting(VLRemoteConnection* source);
    void sessionSelectRequested(VLRemoteConnection* source, KString* userOnConsole, bool wouldAsk, bool wouldLogin);
    void sessionSelectFailed(VLRemoteConnection* source);
    void vlpAuthTypeRequested(VLRemoteConnection* source, KArray* types);
    void vlpSessionSelectRequested(VLRemoteConnection* source, KArray* sessions);
    void appleUserInfoReceived(VLRemoteConnection* source, KString* userName, KBitmap* picture);
    void sshTunnelEstablishing(VLConnectorSSH* source);
    void sshKeyPassphraseRequested(VLConnectorSSH* source);
    void sshPasswordRequested(VLConnectorSSH* source);

private:
    KSmartPtr<VLRemoteConnectionInitArgs> makeInitArgs();
    void registerObservers();
    // False for an event of a connection the tile no longer follows, or of a cancelled tile.
    bool isCurrent(KObject* source);
    void applyDeferredQuality();
    KSmartPtr<VLConnectorSSH> sshConnector();
    void unbindAdapters();

    KSmartPtr<KMutableDictionary> m_info;
    MVLMultiViewerConnectionDelegate* m_delegate;
    KSmartPtr<RFBServerSettings> m_settings;
    KSmartPtr<VLRemoteConnection> m_connection;
    // The connection's SSH tunnel stage, or null.
    KSmartPtr<VLConnectorSSH> m_sshConnector;
    KSmartPtr<MVLPRenderer> m_renderer;
    // The registered adapters that bound the current connection's questions.
    std::vector<KSmartPtr<VLSessionRequestAdapter>> m_requestAdapters;
    uint64_t m_connectionSerial = 0;
    bool m_cancelled;
    bool m_ready;
    // The picture is up (validated, or back after an automatic reconnection): progress reports
    // no longer concern the tile.
    bool m_pictureShown = false;
};
