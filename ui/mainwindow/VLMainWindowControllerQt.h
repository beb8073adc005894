// The main-window controller of this platform: the class factory's "VLMainWindowController". It
// makes the main window on first activation with the stored sizes, keeps it current through the
// server list's observers (the cross-thread ones re-posted to the main thread), carries out the
// entry commands (new, duplicate, edit, regroup, remove) and the cloud sign-in, and writes the
// window's state at shut-down. Main thread only.
#pragma once

#include "core/KDictionary.h"
#include "settings_editor/VLServerSettingsController.h"
#include "shell/VLMainWindowController.h"

#include <QPointer>

#include <cstdint>
#include <string>

class KNotification;
class VLCommonSettings;
class VLConnection;
class VLMainWindow;
class VLNetScanner;
class VLNetScannerView;
class VLNetScannerInet;
class VLServerList;
class VLServerListView;

K_CLASS_STATICS(VLMainWindowControllerQt);

class VLMainWindowControllerQt : public KInheritsImplements1<VLMainWindowController, VLServerSettingsControllerDelegate,
                                                             VLMainWindowControllerQt_statics::typeNameVal> {
public:
    // The window's smallest stored sizes.
    static constexpr int kMinimumWidth = 500;
    static constexpr int kMinimumHeight = 400;
    static constexpr int kMinimumPanelWidth = 150;

    VLMainWindowControllerQt();
    // A controller over a given list (tests); the shared list otherwise.
    explicit VLMainWindowControllerQt(VLServerList* serverList);
    ~VLMainWindowControllerQt() override;

    // Raises missing or too small stored sizes to the minimums.
    static void clampWindowSizes(int* width, int* height, int* panelWidth);

    void createMainWindow() override;
    void activate() override;
    void destroy() override;
    void cloudLogin() override;
    void addGroup() override;
    void importConnectionFiles() override;
    // Copies what the local storage holds into the signed-in account's storage and tells the user.
    void importLocalStorage() override;
    void newServer(KString* connectionType) override;
    void openRecording() override;
    void renameSelectedGroup() override;
    void editSelectedServer() override;
    void renameServer() override;
    void focusSearchField() override;
    void showChatWindow() override;

    void duplicateServer(RFBServerSettings* settings) override;
    void editServer(VLCommonSettings* settings) override;
    void removeServers(KArray* serverUIDs) override;
    void removeFromGroup(KArray* serverUIDs) override;
    void makeNewConnection(RFBServerSettings* settings) override;
    void startHubAction(KString* machineUID, KString* action) override;
    void startChatWithServer(KString* machineUID) override;
    // Listed in the main window's Window menu while the main window exists.
    void windowOpened(VLWindowMenuItem* window) override;
    void windowClosed(VLWindowMenuItem* window) override;
    void viewerWindowOpened(KObject* window) override;
    void viewerWindowClosed(KObject* window) override;
    void removeSelectedScanner();

    // Forwarding to the window; nothing once destroyed or before the window exists.
    void applyAppSettings();
    void connectionStateChanged(KString* serverUID) override;

    // The sidebar's selection, and the scanner it names (all computers when it names none).
    KSmartPtr<KString> currentScannerUID() override;
    KSmartPtr<VLNetScanner> selectedScanner();
    // After a save: keeps the group when the entry is in it, else all computers; selects the row.
    void revealServer(KString* serverUid);
    // The editor's outcome. An editor opened for a connection still to be made (pending) hands
    // its outcome to the dispatcher, which continues or drops that connection: nothing is saved
    // here then. Otherwise the accepted copy is saved and revealed.
    void settingsEditorDidFinish(VLServerSettingsController* editorController, bool accepted) override;

    // The sign-in page's parameters: the language and a new one-time nonce (the query parameter
    // "state", as the cloud page names it) that the tokens must bring back.
    KSmartPtr<KMutableDictionary> webAuthParameters();
    // The cloud scanner's sign-in page (with webAuthParameters: a new nonce), start page and the
    // page of an action on one machine (with the language only); null without a cloud scanner.
    KSmartPtr<KString> cloudLoginURL();
    KSmartPtr<KString> cloudStartPageURL();
    KSmartPtr<KString> cloudControlsURL(KString* actionPath, KString* machineUID);
    // "gsauthTokens": tokens count only with the nonce this controller issued last.
    void authTokensReceived(KNotification* notification);

    VLMainWindow* mainWindow() const;
    VLServerList* serverList() const { return m_serverList.get(); }
    VLServerListView* serverListView() const { return m_serverListView.get(); }
    bool isLive() const { return m_live; }

protected:
    // The alert: its answer (0 the first button). Tests answer it themselves.
    virtual int32_t askUser(KString* title, KString* text, KString* first, KString* second, int32_t style);
    virtual bool isServerConnected(KString* serverUID);
    // Shows the editor modally over the main window: 1 when the user saved. Tests edit the
    // editor's settings themselves.
    virtual int runSettingsEditor(VLServerSettingsController* editorController);
    // Hands the editor's outcome for a pending connection to the dispatcher. Tests record it.
    virtual void finishPendingConnection(VLConnection* pending, bool accepted);
    // The paths an open panel returned (null when cancelled).
    virtual KSmartPtr<KArray> runOpenPanel(KString* title, KArray* descriptions, KArray* extensions, bool multiple,
                                           KString* directory, bool showHidden);
    // The text shown for the last failed sign-in (tests read it).
    std::string m_lastSignInFailure;

private:
    void openSettingsEditor(VLCommonSettings* entry, bool isNew);
    // What the open panels chose: every connection file is imported; one recording is played.
    void importPanelDidEnd(KArray* paths);
    void recordingPanelDidEnd(KArray* paths);
    void sectionsRebuilt(VLServerListView* view);
    void sectionRefreshed(VLServerListView* view, VLNetScannerView* section);
    void cloudListChanged(VLServerList* list, bool loaded);
    void cloudStateChanged(VLNetScannerInet* scanner);
    // The cloud scanner under the cloud policy, else null.
    KSmartPtr<VLNetScannerInet> cloudScanner();
    // The language of the cloud's pages, without a nonce.
    KSmartPtr<KMutableDictionary> languageParameters();
    void appSettingsChanged(KNotification* notification);
    // Whether any of the entries is connected now.
    bool anyConnected(KArray* entries);

    KSmartPtr<VLServerList> m_serverList;
    // The cloud scanner whose state the window follows (the one observed, to leave it again).
    KSmartPtr<VLNetScannerInet> m_cloudScanner;
    KSmartPtr<VLServerListView> m_serverListView;
    QPointer<VLMainWindow> m_mainWindow;
    bool m_windowCreated = false;
    bool m_live = true;
    KSmartPtr<KString> m_signInNonce;
};
