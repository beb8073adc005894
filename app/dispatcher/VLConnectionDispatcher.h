// The program's switchboard for remote sessions: it turns an entry, a URL or a command line
// into a live server connection with its record, follows every connection through its
// delegates, asks the user through each connection's init dialog, attaches the viewer once the
// session arrived and ends connections again. Main thread only; no locks.
#pragma once

#include "core/KResult.h"
#include "dispatcher/MVLServerConnectionDelegate.h"
#include "shell/VLDispatcher.h"
#include "webapi/MVLServerActions.h"

#include <cstdint>
#include <string>

class KArray;
class KNotification;
class KDictionary;
class KKeychain;
class KMutableArray;
class KString;
class RFBServerSettings;
class VLConnection;
class VLGSConnection;
class VLInitDialogController;
class VLServerList;
class VLSessionRequest;
struct VLSessionAnswer;
class VLWebAPISwitch;

K_CLASS_STATICS(VLConnectionDispatcher);

class VLConnectionDispatcher
    : public KInheritsImplementsN<VLDispatcher, VLConnectionDispatcher_statics::typeNameVal,
                                  MVLServerConnectionDelegate, MVLServerConnectionInitDelegate, MVLServerActions> {
public:
    VLConnectionDispatcher();
    ~VLConnectionDispatcher() override;

    // The program has one dispatcher and names it "VLDispatcher", as the class factory does: the
    // shell, which starts and stops it, lies below the connections and sees it through that base
    // alone. Code of the connection layer and above finds this class with kQueryClass by its own
    // name, which it still answers.
    const char* className() const override { return VLDispatcher_statics::typeNameVal; }

    // ---- The shell's interface.
    void start() override;
    void continueStart() override;
    void startWebAPI() override;
    void terminate() override;
    // True when at least one argument was usable.
    bool processArguments(KArray* arguments) override;
    KSmartPtr<KObject> focusedViewer() override;
    void openMultiViewer(KArray* servers) override;
    void removeMultiViewerController(KObject* controller) override;
    // The running multi-viewers.
    KMutableArray* multiViewerControllers() const { return m_multiViewerControllers; }
    // The switch of the local HTTP control interface; null before the start continued (or a
    // storage failure was reported).
    VLWebAPISwitch* webAPISwitch() const { return m_webAPISwitch.get(); }

    // ---- Opening and ending.
    // Makes the record for a copy of the entry and establishes it; the record, or null.
    KSmartPtr<VLConnection> openConnection(RFBServerSettings* settings, uint32_t flags);
    void establishConnection(VLConnection* record, uint32_t flags);
    void establishConnectionWithArguments(RFBServerSettings* settings, bool shouldObserve, bool shouldCurtain,
                                          bool isFileTransfer);
    void dropConnection(VLConnection* record, KObject* windowState);
    void handleArgumentList(KArray* arguments);
    void processDelayedArguments();
    bool hasEmptyPendingCommandLine();
    // True when a connection was started.
    bool processURL(KString* text);
    int32_t forwardKeysym(uint16_t keysym, bool pressed);
    void forwardUnicodeString(KString* text);

    // ---- Entries by UID, found computers, files, recordings and hub requests
    // (VLConnectionDispatcherEntries.cpp).
    // A stored entry, a cloud computer's connection, else a quick connect to the machine named.
    void connectToServerWithUID(KString* uid);
    // A VUNE session to a cloud machine by its UID, never stored; recorded in the quick-connect
    // history.
    void quickConnect(KString* machineUID, bool isFileTransfer);
    // A computer a scanner found, on a copy with a name no stored entry bears.
    void connectToScannedServer(RFBServerSettings* settings, uint32_t flags);
    // A VNC session to the virtual viewer entry ("Virtual Viewer" at address "0", 16 bits per
    // pixel), never stored.
    void connectToVirtualViewer();
    void startRecordingPlayer(KString* path);
    // The settings editor opened for a new connection ended: `record` is the connection that waits
    // for its settings (null when there is none). A cancel drops it; valid settings start it.
    void settingsEditorCancelled(VLConnection* record);
    void settingsEditorValidSettingsReady(VLConnection* record);
    // A recording is played; a connection file is read and connected. False when it was neither.
    bool openConnectionFile(KString* path);
    // Reads an ".rdp" or ".vncloc" file into an entry and saves it under a unique name; with
    // reuseStored a stored entry of the same type, name and address is used instead. Null when
    // the file cannot be read or parsed.
    KSmartPtr<RFBServerSettings> connectionFromFile(KString* path, bool reuseStored);
    // The keychain new entries keep their credentials in: the entry storage's, or null.
    KSmartPtr<KKeychain> storageKeychain();
    // Stored twins for found computers and the preferred connection of cloud computers, then one
    // multi-viewer on them.
    void startMultiViewer(KArray* servers);
    void startMultiViewerController(KArray* servers);
    // One session, or a multi-viewer for several machines, from the machine descriptions of a
    // cloud hub request.
    void openHubConnections(KArray* machines, VLGSConnection* cloud, KString* mode);
    // The tray menu's recent connections: live ones, a separator item, then the others.
    KSmartPtr<KMutableArray> connectionChoicesMenu();
    // Server list observers.
    void connectionHistoryChanged(VLServerList* list, KArray* history);
    void tunnelListChanged(VLServerList* list);
    // The storage failed: the cloud storage is given up for the local folder, with an alert.
    void cloudStorageFailed(VLServerList* list, int32_t code, KString* text);
    // "KCloudKeychainStateChangedNotification": a cloud keychain whose pass phrase was changed
    // elsewhere (state 5) or that a newer version wrote (state 7) is no longer synchronised, and
    // the user is told why.
    void cloudKeychainStateChanged(KNotification* notification);
    // The list loaded a storage (an account's after a sign-in): the offer to import the local
    // storage is made once per run, when there is something to import.
    void storageLoaded(VLServerList* list, bool isAccountStorage);
    bool isStorageImportOffered() const { return m_isStorageImportOffered; }

    // ---- MVLServerActions: the control interface's actions, on the main thread.
    KResult performServerAction(KString* name, KDictionary* options) override;
    KSmartPtr<KArray> actionsForServers(KArray* serverUIDs) override;

    // ---- Records.
    // ---- Live connections by viewer or entry.
    KSmartPtr<VLConnection> connectionForViewer(KObject* viewer);
    KSmartPtr<VLConnection> connectionForServerUid(KString* serverUID);
    // The state of the entry's connection (a connection to one of a cloud computer's connections
    // counts for the computer); 1 while it waits at its init dialog; 0 without one.
    int32_t connectionStateForServer(KString* serverUID);
    bool hasConnectionForServer(KString* serverUID);
    // Brings the entry's connection to the front; false when there is none.
    bool reactivateConnection(RFBServerSettings* settings);
    // Shows the entry's file manager when a file-transfer connection is live, else opens one.
    void startFileTransferConnection(RFBServerSettings* settings);
    void disconnectFromServer(RFBServerSettings* settings);
    void updateCategoryInLiveSettings(KString* serverUID, KObject* category);
    void releaseCapsLockOnAllConnections(bool on, bool focusedOnly, bool passThrough);
    void modifierChanged(KString* modifier, bool pressed);
    KSmartPtr<VLConnection> connectionForServerConnection(VLServerConnection* connection);
    KSmartPtr<VLConnection> connectionForInitDialog(VLInitDialogController* controller);
    // A named answer of the action: to the request the dialog shows when it is the one the
    // action answers, else to the action's request for the protocol connection now.
    void answerDialogAction(VLInitDialogController* controller, int32_t action, const VLSessionAnswer& answer);
    // The answer goes out through the request's reply: the save-gateway flag, then what the
    // dialog shows next.
    void replyToRequest(VLConnection* record, VLInitDialogController* controller, VLSessionRequest* request,
                        const VLSessionAnswer& answer);
    void setFocusedConnection(VLConnection* record);
    VLConnection* focusedConnection() const { return m_focusedConnection; }
    KMutableArray* connections() const { return m_connections; }
    bool focusedConnectionHasKeyboardMode();
    // Whether the focused connection's keyboard profile keeps the modifier on this computer
    // ("modifier_null"); false when nothing is focused.
    bool isNullModifierKey(KString* key);

    // ---- MVLServerConnectionDelegate.
    void connectionError(VLServerConnection* connection, int32_t code) override;
    void connectionSequenceStarted(VLServerConnection* connection) override;
    void connectionCreatingViewer(VLServerConnection* connection) override;
    void connectionFramebufferProgress(VLServerConnection* connection, int32_t percent) override;
    void connectionEstablished(VLServerConnection* connection) override;
    void connectionFileManagerReady(VLServerConnection* connection) override;
    void connectionFocused(VLServerConnection* connection) override;
    void connectionUnfocused(VLServerConnection* connection) override;
    void connectionViewerClosed(VLServerConnection* connection, KObject* windowState) override;
    void connectionViewerError(VLServerConnection* connection, KString* error) override;
    void connectionReleaseGlobalInputLock(VLServerConnection* connection) override;

    // ---- MVLServerConnectionInitDelegate.
    void requestSecurityType(VLServerConnection* connection, KArray* types) override;
    void requestSSHKeyPassphrase(VLServerConnection* connection) override;
    void requestSSHPassword(VLServerConnection* connection) override;
    void requestAMTPassword(VLServerConnection* connection) override;
    void requestSessionSelect(VLServerConnection* connection, KString* consoleUser, bool wouldAsk,
                              bool wouldLogin) override;
    void requestRDPAuth(VLServerConnection* connection, KString* user, KString* password, KString* domain) override;
    void requestRDPCertificateAcceptance(VLServerConnection* connection, KString* host, KObject* certificate, bool flag,
                                         int32_t value) override;
    void requestRDPGatewayAuth(VLServerConnection* connection, KString* user, KString* password,
                               KString* domain) override;
    void requestVLPAuth(VLServerConnection* connection, KArray* types) override;
    void requestVLPSessionSelect(VLServerConnection* connection, KArray* sessions) override;
    void authenticationFailed(VLServerConnection* connection, int32_t code, KString* reason) override;
    void sessionSelectFailed(VLServerConnection* connection) override;
    void msrdpDialogVisibilityChanged(VLServerConnection* connection, bool visible) override;
    void rdpLogonNotice(VLServerConnection* connection, int32_t code) override;
    void requestCertificateAcceptance(VLServerConnection* connection, KObject* certificate, KString* reason) override;
    void requestAnswer(VLServerConnection* connection, VLSessionRequest* request) override;

    // ---- The init dialog's answers.
    virtual void initDialogClose(VLInitDialogController* controller);
    virtual void initDialogCancel(VLInitDialogController* controller);
    virtual void initDialogReconnect(VLInitDialogController* controller);
    // The named answers of the init dialog's actions (VLInitDialogAction): each logs its line and
    // answers the request the dialog shows through its reply (one made for the server
    // connection's protocol connection now when the dialog shows none that it answers).
    virtual void initDialogConnect(VLInitDialogController* controller, int32_t securityType, KString* username,
                                   KString* password, bool storeAuth);
    // The SSH tunnel's private key's pass phrase, or its password.
    virtual void initDialogSSHKeyPassphraseReady(VLInitDialogController* controller, KString* passphrase,
                                                 bool storeAuth);
    virtual void initDialogSSHPasswordReady(VLInitDialogController* controller, KString* password, bool storeAuth);
    // Share the screen, or a session of one's own.
    virtual void initDialogSessionSelectGuest(VLInitDialogController* controller);
    virtual void initDialogSessionSelectVirtual(VLInitDialogController* controller);
    virtual void initDialogSessionSelectRetry(VLInitDialogController* controller);
    virtual void initDialogRDPAuth(VLInitDialogController* controller, KString* username, KString* password,
                                   KString* domain, bool storeAuth);
    virtual void initDialogCertificateAccepted(VLInitDialogController* controller);
    virtual void initDialogRDPGatewayAuth(VLInitDialogController* controller, KString* username, KString* password,
                                          KString* domain, bool storeAuth);
    // A VUNE session's authentication type with its credentials, and its remote session.
    virtual void initDialogVLPAuthDataReady(VLInitDialogController* controller, int32_t authType, KString* username,
                                            KString* password, bool storeAuth);
    virtual void initDialogVLPSessionSelected(VLInitDialogController* controller, KString* sessionID);
    // The user answered a request that no action number answers (another protocol's): the
    // request's log line, then the answer goes out through its reply.
    virtual void initDialogAnswer(VLInitDialogController* controller, VLSessionRequest* request,
                                  const VLSessionAnswer& answer);
    // The RD Gateway the user asked to remember, stored once the session is live.
    void saveGatewayCredentials(VLServerConnection* connection);
    // The server certificates the session accepted (in its own copy of the entry) go into the
    // record's copy and into the list's stored entry, which is saved.
    void keepAcceptedCertificates(VLServerConnection* connection);
    void keepAcceptedCertificates(RFBServerSettings* entry, RFBServerSettings* live, KString* key);

    // The last alert shown, as "title: text" (for the log and the tests).
    const std::string& lastAlert() const { return m_lastAlert; }

    // A URL as it may be printed: user information and secret parameters replaced.
    static KSmartPtr<KString> redactedURL(KString* text);

    // ---- Credentials and options that come with a connection request
    // (VLConnectionDispatcherCredentials.cpp).
    // Writes the credentials ("identity", "secret") and the RDP options into the settings;
    // 0, or -1 when a value was missing or not recognised (the others are still applied).
    static KResult applyConnectionCredentials(RFBServerSettings* settings, KDictionary* rdpOptions,
                                              KDictionary* credentials);
    // "domain\\user": the domain gets the text before the first backslash and the identity
    // becomes the text after it; without a backslash nothing changes.
    static void splitDomainAndUser(KSmartPtr<KString>& identity, KSmartPtr<KString>& domain);

private:
    void setUpProxy();
    void setUpServerList();
    // A modal alert with one button "OK"; what the platform helper answers (-1 without one).
    int32_t showAlert(KString* title, KString* text, int32_t style = 4);
    void stateChanged(VLServerConnection* connection);
    // Saves the settings through the shared server list and tells its scanners what changed.
    void saveServerSettings(RFBServerSettings* settings);
    // Whether a session of these settings leaves a thumbnail: the entry's own choice, or for the
    // settings of one connection of a cloud computer, the stored computer's.
    static bool shouldStoreThumbnail(RFBServerSettings* settings);
    void offerStorageImportIfReady();
    // The dialog went away (closed or cancelled): its record lets go of it and ends.
    void dropConnectionOfInitDialog(VLInitDialogController* controller);
    // The RDP credentials form of the server (or of its gateway), its save switch as the entry
    // keeps its secrets.
    void askRDPCredentials(VLServerConnection* connection, KString* user, KString* password, KString* domain,
                           bool gateway);

    KSmartPtr<KMutableArray> m_connections;
    VLConnection* m_focusedConnection = nullptr;
    bool m_isTerminating = false;
    bool m_isStorageLoaded = false;
    bool m_isStorageImportOffered = false;
    // The start listens for the storage to load (the offer is not switched off).
    bool m_isObservingStorageLoad = false;
    KSmartPtr<KMutableArray> m_pendingCommandLines;
    KSmartPtr<KMutableArray> m_multiViewerControllers;
    KSmartPtr<VLServerList> m_serverList;
    bool m_arePendingCommandLinesProcessed = false;
    // The cloud keychain state the user was last told of (compared, never used).
    const void* m_reportedKeychain = nullptr;
    int32_t m_reportedKeychainState = -1;
    bool m_started = false;
    std::string m_lastAlert;
    // The local HTTP control interface's switch, made when the start continues.
    KSmartPtr<VLWebAPISwitch> m_webAPISwitch;
};
