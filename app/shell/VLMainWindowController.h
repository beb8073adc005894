// The main-window controller as the shell and the actions call it. The main window registers
// itself for the interface name "VLMainWindowController". The entry commands' defaults only log
// that there is no main window yet.
#pragma once

#include "core/KObject.h"
#include "core/KString.h"

class KArray;
class RFBServerSettings;
class VLCommonSettings;
class VLWindowMenuItem;

K_CLASS_STATICS(VLMainWindowController);

class VLMainWindowController : public KInherits<KObject, VLMainWindowController_statics::typeNameVal> {
public:
    // The class factory's shared instance, or null.
    static KSmartPtr<VLMainWindowController> sharedController();

    // Makes the main window (and the tray icon) without showing it; once only.
    virtual void createMainWindow();
    // Creates the main window on first use and brings it to the front.
    virtual void activate() = 0;
    // Saves the window sizes and releases the main window.
    virtual void destroy() = 0;
    virtual void cloudLogin();
    virtual void addGroup();
    virtual void importConnectionFiles();
    virtual void importLocalStorage();
    // "connectionTypeVNC", "connectionTypeRDP", "connectionTypeVLP" or "connectionTypeSSH".
    virtual void newServer(KString* connectionType);
    virtual void openRecording();
    virtual void renameSelectedGroup();
    virtual void editSelectedServer();
    // Does nothing on this platform, and logs nothing either.
    virtual void renameServer();
    virtual void focusSearchField();
    virtual void showChatWindow();

    // The UID of the group or item selected in the main window's sidebar; null without a window.
    virtual KSmartPtr<KString> currentScannerUID();

    // ---- What the server actions ask of the main window; the base does nothing.
    virtual void duplicateServer(RFBServerSettings* settings);
    virtual void editServer(VLCommonSettings* settings);
    // The entries of those UIDs leave the list, or only the selected group.
    virtual void removeServers(KArray* serverUIDs);
    virtual void removeFromGroup(KArray* serverUIDs);
    // The cloud's page of an action ("reports/overview", "manage/actions", "manage/launcher") for
    // the machine of that UID.
    virtual void startHubAction(KString* machineUID, KString* action);
    // Opens the chat with the cloud computer of that machine UID.
    virtual void startChatWithServer(KString* machineUID);
    // Opens one more connection to a computer found on the network beside its stored entry.
    virtual void makeNewConnection(RFBServerSettings* settings);
    // The connection history changed; this platform's window shows nothing of it.
    virtual void connectionHistoryUpdated();
    // The live connection of the computer with that UID changed its state.
    virtual void connectionStateChanged(KString* serverUID);
    // A window for the Window menu's list came or went.
    virtual void windowOpened(VLWindowMenuItem* window);
    virtual void windowClosed(VLWindowMenuItem* window);
    // The same for a framework object that stands for its window: a session's viewer or the
    // multi-viewer. Other objects, and null, are ignored.
    virtual void viewerWindowOpened(KObject* window);
    virtual void viewerWindowClosed(KObject* window);
};
