// One open multi-viewer: the selected VNC and VUNE entries as live tiles in one window. The
// controller opens the window through its front, makes one tile connection per entry, turns the
// tiles' events into tile texts, spinners, error marks and toolbar states, queues the tiles'
// credential requests and shows them one dialog at a time, and carries out what the user does
// in the window (open a tile as a session, remove, reconnect, drop more entries, change the
// multi-viewer's settings). It tells the dispatcher when the window has closed.
//
// A tile is addressed by its index: the position of its connection in `connections`, which is
// also its index in the front's view. Main thread only; once the window wants to close every
// later event is ignored.
#pragma once

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KObject.h"
#include "dispatcher/MVLMultiViewerConnectionDelegate.h"
#include "dispatcher/MVLMultiViewerFrontDelegate.h"
#include "dispatcher/VLMultiViewerRequests.h"

#include <cstdint>
#include <vector>

class KBitmap;
class KNumber;
class KString;
class RFBServerSettings;
class VLMultiViewerConnection;
class VLMultiViewerFront;
class VLSessionRequest;
struct VLSessionAnswer;

K_CLASS_STATICS(VLMultiViewerController);

class VLMultiViewerController
    : public KInheritsImplements2<KObject, MVLMultiViewerConnectionDelegate, MVLMultiViewerFrontDelegate,
                                  VLMultiViewerController_statics::typeNameVal> {
public:
    // Keeps the entries whose connection type is VNC or VUNE, in the given order.
    explicit VLMultiViewerController(KArray* servers);
    ~VLMultiViewerController() override;

    // Opens the window and makes the tiles; the tiles connect on the next turn of the main
    // loop. False when the window could not be activated.
    bool start();
    void establishConnections();

    // ---- MVLMultiViewerConnectionDelegate.
    void connectionError(VLMultiViewerConnection* connection, int32_t code, KString* description) override;
    void connectionAuthError(VLMultiViewerConnection* connection, int32_t code, KString* description) override;
    void connectionInitDone(VLMultiViewerConnection* connection) override;
    void connectionFramebufferProgress(VLMultiViewerConnection* connection, int32_t percent) override;
    void connectionFramebufferValidated(VLMultiViewerConnection* connection) override;
    void connectionAutoreconnectStarted(VLMultiViewerConnection* connection) override;
    void connectionAutoreconnectFinished(VLMultiViewerConnection* connection) override;
    void connectionRequestSecurityType(VLMultiViewerConnection* connection, KArray* types) override;
    void connectionSessionSelectWaiting(VLMultiViewerConnection* connection) override;
    void connectionRequestSessionSelect(VLMultiViewerConnection* connection, KString* userOnConsole, bool wouldAsk,
                                        bool wouldLogin) override;
    void connectionSessionSelectFailed(VLMultiViewerConnection* connection) override;
    void connectionSSHEstablishing(VLMultiViewerConnection* connection) override;
    void connectionRequestSSHKeyPassphrase(VLMultiViewerConnection* connection) override;
    void connectionRequestSSHPassword(VLMultiViewerConnection* connection) override;
    void connectionRequestVLPAuthType(VLMultiViewerConnection* connection, KArray* types) override;
    void connectionRequestVLPSessionSelect(VLMultiViewerConnection* connection, KArray* sessions) override;
    void connectionRequestAnswer(VLMultiViewerConnection* connection, VLSessionRequest* request) override;
    void connectionFramebufferReloadStarted(VLMultiViewerConnection* connection) override;
    void connectionAppleUserInfoReceived(VLMultiViewerConnection* connection, KString* userName,
                                         KBitmap* picture) override;

    // ---- MVLMultiViewerFrontDelegate: the window's tile actions and settings.
    void itemSelectionChanged(int32_t index) override;
    void itemObserve(int32_t index) override;
    void itemControl(int32_t index) override;
    void itemCurtain(int32_t index) override;
    void itemRemove(int32_t index) override;
    void itemDoubleClicked(int32_t index) override;
    void itemScaleChanged(int32_t index, float scale) override;
    void droppedServers(KArray* uids) override;
    void settingChanged(KString* key, KNumber* value) override;
    KDictionary* multiViewerSettings() override { return m_settings; }
    void viewerWantsToClose() override;

    // ---- MVLMultiViewerFrontDelegate: the credential dialog's answers (the request queue,
    // VLMultiViewerControllerRequests.cpp).
    void sheetSkip() override;
    void sheetCancel() override;
    void sheetCancelAll() override;
    void securityDataReady(KDictionary* data) override;
    void sessionSelected(KDictionary* data) override;
    void sshKeyPassphraseReady(KDictionary* data) override;
    void sshPasswordReady(KDictionary* data) override;
    void vlpAuthDataReady(KDictionary* data) override;
    void vlpSessionSelected(KDictionary* data) override;
    // The shown request's answer, whatever its kind (the six operations above end here too):
    // it goes through the reply of the shown request and, when shared, of every queued request
    // that the answer serves (VLSessionRequest::isAnsweredBy).
    void requestAnswered(const VLSessionAnswer& answer) override;

    // ---- Tiles.
    KSmartPtr<VLMultiViewerConnection> connectionAtIndex(int32_t index);
    // -1 when the connection is no tile of this multi-viewer.
    int32_t indexOfConnection(VLMultiViewerConnection* connection);
    void setItemStatus(int32_t index, KString* text, bool busy, bool failed);
    void updateItemActions(int32_t index);
    void updateEmptyLabel(bool someRefused);
    KSmartPtr<KString> itemTitle(RFBServerSettings* settings);
    void reconnect(int32_t index, bool clearCommonCredential);
    // The text a failed tile shows for the error.
    static KSmartPtr<KString> errorText(int32_t code, KString* description);

    // ---- The request queue. Each request is a dictionary of the dialog's keys ("index",
    // "type", "name" and those of its kind) that holds the typed request under "request".
    void addPendingRequest(KMutableDictionary* request);
    void processPendingRequests();
    void finalizePendingRequest();
    void deferPendingRequest();
    void finalizePendingRequests(KArray* requests);
    void finalizeAllPendingRequests();
    // One queued request an answer goes to, and its tile.
    struct RequestMatch {
        KSmartPtr<KDictionary> request;
        int32_t index;
    };
    // Every matched tile shows the text and its request's reply gets the answer; a shared
    // answer closes each request it answered, else only the shown one is closed.
    void proceedWithRequests(const std::vector<RequestMatch>& matches, bool shared, KString* text,
                             const VLSessionAnswer& answer);
    // The typed request a queued dictionary holds, or null.
    static VLSessionRequest* typedRequest(KDictionary* request);

    KArray* servers() const { return m_servers; }
    KArray* connections() const { return m_connections; }
    KArray* pendingRequests() const { return m_pendingRequests; }
    int32_t currentRequestIndex() const { return m_currentRequestIndex; }
    bool useTheseCredentials() const { return m_useTheseCredentials; }
    bool isDying() const { return m_dying; }
    VLMultiViewerFront* qtFront() const { return m_qtFront; }

private:
    // The settings of the tile's protocol connection, else the entry the tile was made for.
    KSmartPtr<RFBServerSettings> tileSettings(VLMultiViewerConnection* connection);
    void setAction(VLMultiViewerConnection* connection, int32_t action);
    int32_t actionOf(VLMultiViewerConnection* connection);
    // The tile's index, or -1 when the controller is dying (logged) or the tile unknown.
    int32_t tileForEvent(VLMultiViewerConnection* connection);
    // A tile event logs, sets the tile's status text, state and actions; the tile's index, or -1
    // when the event is not for a tile of this multi-viewer.
    int32_t showTileEvent(VLMultiViewerConnection* connection, const char* logText, const char* statusText, bool busy,
                          bool failed, int32_t action);
    KSmartPtr<VLMultiViewerConnection> makeTile(RFBServerSettings* settings);
    void attachRenderer(int32_t index, VLMultiViewerConnection* connection);
    void openSession(int32_t index, bool observe, bool curtain);
    int32_t imageQuality();
    KSmartPtr<KMutableDictionary> newRequest(VLMultiViewerConnection* connection, int32_t index, int32_t type,
                                             VLSessionRequest* typed);
    void addSSHRequest(VLMultiViewerConnection* connection, int32_t index, bool passphrase);
    // `sharedLog` is written when the answer is shared.
    void answerShownRequest(const VLSessionAnswer& answer, const char* sharedLog);
    void cancelTile(int32_t index);
    // The request's protocol hears that it was cancelled.
    void cancelRequest(KDictionary* request);
    void updateManyRequestsPending();

    KSmartPtr<KMutableArray> m_servers;
    KSmartPtr<KMutableArray> m_connections;
    bool m_dying;
    bool m_useTheseCredentials;
    KSmartPtr<VLMultiViewerFront> m_qtFront;
    int32_t m_currentRequestIndex;
    KSmartPtr<KMutableArray> m_pendingRequests;
    KSmartPtr<KMutableDictionary> m_settings;
};
