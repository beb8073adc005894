/*
 * Runs a numbered action by finding its row in one of six tables, and falls back to a switch for
 * the actions that need steps of their own. Each row carries the log text and the data that the
 * loop over its table needs, so a simple action is added as a row and not as code. The tables are
 * tried in a fixed order and the first match ends the call. The objects that do the work are
 * fetched through their shared accessors at each call and checked for null, so an action whose
 * target is missing is logged and then dropped. Menu items arrive through the Qt bridge that the
 * controller owns.
 */
#include "shell/VLActionsController.h"

#include "application/KAppSettings.h"
#include "core/KClassFactory.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "serverlist/VLNetScannerInet.h"
#include "serverlist/VLServerList.h"
#include "shell/VLActionIdentifiers.h"
#include "shell/VLActionsControllerQtBridge.h"
#include "shell/VLAppSettingsController.h"
#include "shell/VLDispatcher.h"
#include "shell/VLEventsHelper.h"
#include "shell/VLFileTransferSupervisor.h"
#include "shell/VLMainWindowController.h"
#include "shell/VLPlatformHelper.h"
#include "shell/VLViewerWithActions.h"

namespace {

const char kModule[] = "Actions";

// An action sent to the focused viewer as a key with at most one argument. The string is looked at
// first, so a row that set both would send only the string.
struct ViewerAction {
    int32_t action;
    const char* log;
    const char* key;
    const char* stringArgument;  // or
    int32_t numberArgument;      // when hasNumber
    // Tells a real 0 from no argument: the VLActionScaleAuto row sends the number 0, while the
    // VLActionZoomToFit row, which also holds 0, sends a null argument.
    bool hasNumber;
};

// Rows may share a key and differ only in the argument: VLActionScale125 becomes "scaleSet" with
// the number 125, VLActionHostOSLinux becomes "serverOSSet" with the string "linux".
const ViewerAction kViewerActions[] = {
    {VLActionSendClipboard, "send clipboard.", "clipboardSend", nullptr, 0, false},
    {VLActionGetClipboard, "get clipboard.", "clipboardGet", nullptr, 0, false},
    {VLActionControlMode, "control mode.", "controlMode", nullptr, 0, false},
    {VLActionObserveMode, "observe mode.", "observeMode", nullptr, 0, false},
    {VLActionZoomToFit, "zoom to fit.", "zoomFit", nullptr, 0, false},
    {VLActionActualSize, "actual size.", "zoomActual", nullptr, 0, false},
    {VLActionSendForceQuit, "send Force Quit sequence.", "forceQuitSequenceSend", nullptr, 0, false},
    {VLActionLockScreen, "lock screen.", "screenLock", nullptr, 0, false},
    {VLActionUnlockScreen, "unlock screen.", "screenUnlock", nullptr, 0, false},
    {VLActionHostOSMacOS, "set HostOS to macOS.", "serverOSSet", "macosx", 0, false},
    {VLActionHostOSWindows, "set HostOS to Windows.", "serverOSSet", "windows", 0, false},
    {VLActionHostOSLinux, "set HostOS to Linux.", "serverOSSet", "linux", 0, false},
    {VLActionHostOSOther, "set HostOS to Other.", "serverOSSet", "other", 0, false},
    {VLActionSendCtrlAltDel, "send Ctrl+Alt+Del sequence.", "cadSequenceSend", nullptr, 0, false},
    {VLActionEnableClipboardSync, "enable automatic clipboard sync.", "clipboardAutosyncEnable", nullptr, 0, false},
    {VLActionDisableClipboardSync, "disable automatic clipboard sync.", "clipboardAutosyncDisable", nullptr, 0, false},
    {VLActionScaleAuto, "set RDP scale to AUTO.", "scaleSet", nullptr, 0, true},
    {VLActionScale100, "set RDP scale to 100.", "scaleSet", nullptr, 100, true},
    {VLActionScale125, "set RDP scale to 125.", "scaleSet", nullptr, 125, true},
    {VLActionScale150, "set RDP scale to 150.", "scaleSet", nullptr, 150, true},
    {VLActionScale175, "set RDP scale to 175.", "scaleSet", nullptr, 175, true},
    {VLActionScale200, "set RDP scale to 200.", "scaleSet", nullptr, 200, true},
    {VLActionScreenshot, "take screenshot.", "screenshot", nullptr, 0, false},
    {VLActionShowConnectionInfo, "show connection info.", "connectionInfoShow", nullptr, 0, false},
    {VLActionHideConnectionInfo, "hide connection info.", "connectionInfoHide", nullptr, 0, false},
};

// A fixed value written to one settings key. The action sets a state and does not flip it, so
// repeating it writes the same value again.
struct ListSetting {
    int32_t action;
    const char* log;
    const char* key;
    int32_t value;
    // Chooses the setter: true writes value as a boolean, where nonzero means true; false writes
    // it as an integer.
    bool isBool;
};

// Rows with the same key are the alternatives of one setting, and the last one chosen overwrites
// the others. The values don't follow the row order (list 1, grid 2, table 0), so they must stay
// with their rows when the table is rearranged.
const ListSetting kListSettings[] = {
    {VLActionListMode, "list mode.", "mac.serverListMode", 1, false},
    {VLActionGridMode, "grid mode.", "mac.serverListMode", 2, false},
    {VLActionTableMode, "table mode.", "mac.serverListMode", 0, false},
    {VLActionSortByName, "sort by name.", "mac.serversSortType", 0, false},
    {VLActionSortByAddress, "sort by address.", "mac.serversSortType", 1, false},
    {VLActionSortByOnlineStatus, "sort by online status.", "mac.serversSortType", 2, false},
    {VLActionSortByOS, "sort by OS.", "mac.serversSortType", 3, false},
    {VLActionSortByProtocols, "sort by protocols.", "mac.serversSortType", 4, false},
    {VLActionShowScanners, "show scanners.", "mac.showScannerList", 1, true},
    {VLActionHideScanners, "hide scanners.", "mac.showScannerList", 0, true},
};

// Holds no value, unlike ListSetting: the new state is worked out from the stored one when the
// action runs.
struct ColumnToggle {
    int32_t action;
    // Used as the format string itself, so it must hold exactly one %d for the new state. The
    // other tables' texts are printed through "%s".
    const char* log;
    const char* key;
};

const ColumnToggle kColumnToggles[] = {
    {VLActionToggleOSColumn, "show OS column: %d", "isShowingOSColumn"},
    {VLActionToggleUsernameColumn, "show username column: %d.", "isShowingUsernameColumn"},
    {VLActionToggleProtocolsColumn, "show protocols column: %d.", "isShowingProtocolsColumn"},
};

// The main window's operations that take no argument, with their log texts.
struct MainWindowAction {
    int32_t action;
    const char* log;
    // The type admits only operations without arguments or result; one that needs either belongs
    // in another table or in the switch.
    void (VLMainWindowController::*operation)();
};

// The window is not activated on behalf of these rows, as it is for the list settings; whether it
// comes forward is up to the operation.
const MainWindowAction kMainWindowActions[] = {
    {VLActionNewCategory, "new category.", &VLMainWindowController::addGroup},
    {VLActionImportRDP, "import RDP.", &VLMainWindowController::importConnectionFiles},
    {VLActionImportLegacyStorage, "import from legacy storage.", &VLMainWindowController::importLocalStorage},
    {VLActionPlayRecording, "play recording.", &VLMainWindowController::openRecording},
    {VLActionRenameScanner, "rename scanner.", &VLMainWindowController::renameSelectedGroup},
    {VLActionEditServer, "edit server.", &VLMainWindowController::editSelectedServer},
    {VLActionRenameServer, "rename server.", &VLMainWindowController::renameServer},
    {VLActionSearchServers, "search servers.", &VLMainWindowController::focusSearchField},
    {VLActionShowServerList, "show server list.", &VLMainWindowController::activate},
    {VLActionShowChatWindow, "show chat window.", &VLMainWindowController::showChatWindow},
};

struct NewServerAction {
    int32_t action;
    const char* log;
    const char* connectionType;
};

// The connection type can't be derived from the action's name: VLActionNewVUNEServer passes
// "connectionTypeVLP".
const NewServerAction kNewServerActions[] = {
    {VLActionNewVNCServer, "new VNC server.", "connectionTypeVNC"},
    {VLActionNewRDPServer, "new RDP server.", "connectionTypeRDP"},
    {VLActionNewVUNEServer, "new VUNE server.", "connectionTypeVLP"},
    {VLActionNewSSHServer, "new SSH server.", "connectionTypeSSH"},
};

// Every platform-helper action, with the page or dialog it opens.
struct HelperAction {
    int32_t action;
    const char* log;
    // A plain function pointer, so the lambdas in the table can't capture anything. They use the
    // helper unchecked; performAction calls them only with one that isn't null.
    void (*run)(VLPlatformHelper* helper);
};

const HelperAction kHelperActions[] = {
    {VLActionAbout, "about.", [](VLPlatformHelper* helper) { helper->showAboutPanel(); }},
    {VLActionLeaveFeedback, "leave feedback.", [](VLPlatformHelper* helper) { helper->openFeedbackPage(); }},
    {VLActionContactSupport, "contact support.", [](VLPlatformHelper* helper) { helper->openSupportPage(); }},
    {VLActionCheckForUpdates, "check for updates.", [](VLPlatformHelper* helper) { helper->checkForUpdates(); }},
    {VLActionTwitter, "twitter.", [](VLPlatformHelper* helper) { helper->openTwitterPage(); }},
    {VLActionFacebook, "facebook.", [](VLPlatformHelper* helper) { helper->openFacebookPage(); }},
};

// Does nothing when there is no window controller, and doesn't tell the caller, whose remaining
// steps run either way.
void activateMainWindow() {
    if (KSmartPtr<VLMainWindowController> window = VLMainWindowController::sharedController())
        window->activate();
}

}  // namespace

VLActionsController::VLActionsController() : m_bridge(nullptr) {
    logMessage(kModule, this, kLogDebug, "constructor.");
    m_bridge = new VLActionsControllerQtBridge(this);
}

// The bridge is created without a QObject parent, so nothing in Qt frees it and this delete must.
// Deleting it also breaks its signal connections, so a menu item that outlives the controller no
// longer calls into it.
VLActionsController::~VLActionsController() { delete m_bridge; }

KSmartPtr<VLActionsController> VLActionsController::sharedController() {
    KSmartPtr<KObject> object = KClassFactory::shared()->sharedInstance(true, VLActionsController_statics::typeNameVal);
    // The factory returns a plain KObject, which has to be converted to this class. The local
    // smart pointer holds the object until the returned one has been built from the raw pointer.
    return kQueryClass<VLActionsController>(object.get());
}

// Asks for the focus anew at each call, so two actions in a row may reach different viewers.
// Callers must check the result for null, as performAction does.
KSmartPtr<VLViewerWithActions> VLActionsController::activeViewer() {
    KSmartPtr<VLDispatcher> dispatcher = VLDispatcher::sharedDispatcher();
    KSmartPtr<KObject> viewer = dispatcher ? dispatcher->focusedViewer() : nullptr;
    return kQueryClass<VLViewerWithActions>(viewer.get());
}

// Each loop skips rows until one matches, does its work and returns, so at most one handler runs
// per call. VLActionSortByOS, for example, finds no row among the viewer actions, matches in
// kListSettings, writes the integer 3 to "mac.serversSortType" and returns before the later tables
// are read. An identifier entered in two tables would run only from the earlier one.
void VLActionsController::performAction(int32_t action) {
    for (const ViewerAction& entry : kViewerActions) {
        if (entry.action != action)
            continue;
        // Logged before the viewer is looked up, so the request leaves a trace even when no viewer
        // can take it.
        logAction(kModule, this, "%s", entry.log);
        KSmartPtr<VLViewerWithActions> viewer = activeViewer();
        if (!viewer)
            return;
        // Stays null for a row with neither a string nor a number, and is passed on that way.
        KSmartPtr<KObject> argument;
        if (entry.stringArgument)
            argument = KString::constantString(entry.stringArgument);
        else if (entry.hasNumber)
            argument = KNumber::numberWithInt(entry.numberArgument);
        viewer->performAction(KString::constantString(entry.key).get(), argument.get(), false);
        return;
    }
    for (const ListSetting& entry : kListSettings) {
        if (entry.action != action)
            continue;
        logAction(kModule, this, "%s", entry.log);
        // Comes before the settings lookup, so the window is brought forward even when there is no
        // settings controller to write to.
        activateMainWindow();
        KSmartPtr<VLAppSettingsController> settings = VLAppSettingsController::sharedController();
        if (!settings)
            return;
        // VLActionTableMode and VLActionHideScanners both hold 0, but the first is written as the
        // integer 0 and the second as false.
        if (entry.isBool)
            settings->setBoolSetting(KString::constantString(entry.key).get(), entry.value != 0);
        else
            settings->setIntegerSetting(KString::constantString(entry.key).get(), entry.value);
        return;
    }
    for (const ColumnToggle& entry : kColumnToggles) {
        if (entry.action != action)
            continue;
        KSmartPtr<KString> key = KString::constantString(entry.key);
        // The new state is the opposite of the stored one: a column stored as true gives shown =
        // false, which is logged as 0 and then written. Reading at this point keeps the toggle
        // right when the setting was changed elsewhere in the meantime.
        const bool shown = !KAppSettings::boolForKey(KAppSettings::defaultSettings().get(), key.get());
        logAction(kModule, this, entry.log, shown ? 1 : 0);
        if (KSmartPtr<VLAppSettingsController> settings = VLAppSettingsController::sharedController())
            settings->setBoolSetting(key.get(), shown);
        return;
    }
    for (const MainWindowAction& entry : kMainWindowActions) {
        if (entry.action != action)
            continue;
        logAction(kModule, this, "%s", entry.log);
        // The parentheses are needed because a call binds tighter than the ->* operator.
        if (KSmartPtr<VLMainWindowController> window = VLMainWindowController::sharedController())
            (window.get()->*entry.operation)();
        return;
    }
    for (const NewServerAction& entry : kNewServerActions) {
        if (entry.action != action)
            continue;
        logAction(kModule, this, "%s", entry.log);
        if (KSmartPtr<VLMainWindowController> window = VLMainWindowController::sharedController())
            window->newServer(KString::constantString(entry.connectionType).get());
        return;
    }
    for (const HelperAction& entry : kHelperActions) {
        if (entry.action != action)
            continue;
        logAction(kModule, this, "%s", entry.log);
        if (KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper())
            entry.run(helper.get());
        return;
    }
    // Reached only when no table has a row for the action. The cases here check a condition, chain
    // several lookups or call an object that has no table.
    switch (action) {
    case VLActionPreferences: {
        logAction(kModule, this, "preferences.");
        KSmartPtr<VLAppSettingsController> settings = VLAppSettingsController::sharedController();
        if (!settings)
            return;
        KSmartPtr<VLEventsHelper> events = VLEventsHelper::sharedHelper();
        // Holding the Control key opens the advanced preferences. Without an events helper the key
        // can't be asked for, and the ordinary preferences open.
        if (events && events->isControlKeyPressed())
            settings->showAdvancedPreferences();
        else
            settings->showPreferences();
        return;
    }
    case VLActionCloudLogin:
        logAction(kModule, this, "cloud: login.");
        if (KSmartPtr<VLMainWindowController> window = VLMainWindowController::sharedController()) {
            // The window is activated first, so that it has already been asked to come forward
            // when the login starts.
            window->activate();
            window->cloudLogin();
        }
        return;
    case VLActionCloudLogout:
        logAction(kModule, this, "cloud: logout.");
        // Logging out goes through the server list and not the window, so it still happens when
        // there is no window controller.
        activateMainWindow();
        if (KSmartPtr<VLServerList> list = VLServerList::sharedServerList())
            list->logOut();
        return;
    case VLActionCloudOpenHub: {
        logAction(kModule, this, "cloud: open hub.");
        KSmartPtr<VLServerList> list = VLServerList::sharedServerList();
        // Each lookup gives null when the one before it did, so a missing list, scanner or address
        // ends at the single check below and no page is opened.
        KSmartPtr<VLNetScannerInet> scanner = list ? list->cloudScanner() : nullptr;
        KSmartPtr<KString> url = scanner ? scanner->hubURL(nullptr) : nullptr;
        KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
        if (url && helper)
            helper->openURL(url.get(), false);
        return;
    }
    case VLActionShowFileTransferWindow:
        logAction(kModule, this, "show FT window.");
        if (KSmartPtr<VLFileTransferSupervisor> supervisor = VLFileTransferSupervisor::sharedInstance())
            supervisor->showWindow();
        return;
    case VLActionResetStoredPasswords:
        logAction(kModule, this, "reset stored passwords.");
        if (KSmartPtr<VLServerList> list = VLServerList::sharedServerList())
            list->resetStoredCredentials();
        return;
    // An unmatched identifier ends here without a logAction line. For one that came from a menu
    // item, the bridge's debug message is the only trace.
    default:
        return;
    }
}
