#include "mainwindow/VLMainWindowControllerQt.h"

#include "shell/VLDispatcher.h"

#include "KKeychain.h"
#include "application/KAppSettings.h"
#include "cloud/VLGSConnection.h"
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KSet.h"
#include "core/KString.h"
#include "dispatcher/VLConnection.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "dispatcher/VLServerConnection.h"
#include "entries/RFBServerSettings.h"
#include "entries/VLCommonSettings.h"
#include "entries/VLGlobalPolicy.h"
#include "mainwindow/VLCloudPagePolicy.h"
#include "mainwindow/VLInfoPageCloud.h"
#include "mainwindow/VLMainWindow.h"
#include "mainwindow/VLMainWindowEntryEditor.h"
#include "mainwindow/VLServerListView.h"
#include "mainwindow/VLTrayMenu.h"
#include "serverlist/VLCloudSettings.h"
#include "serverlist/VLNetScanner.h"
#include "serverlist/VLNetScannerInet.h"
#include "serverlist/VLNetScannerStored.h"
#include "serverlist/VLServerList.h"
#include "serverlist/VLStorageImportStats.h"
#include "shell/VLDispatcher.h"
#include "shell/VLFileTransferSupervisor.h"
#include "shell/VLPlatformHelper.h"
#include "shell/VLViewerWithActions.h"
#include "system/KLocale.h"
#include "system/KLocalize.h"
#include "system/KNotification.h"
#include "system/KNotificationCenter.h"
#include "widgets/KOpenSavePanel.h"

#include <QDir>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace {

// The text of a string that may be null (qStringFromKString takes none).
QString textOf(KString* string) { return string ? qStringFromKString(string) : QString(); }

const char* const kModule = "MainWndCtrl";

KSmartPtr<KString> key(const char* name) { return KString::constantString(name); }

KSmartPtr<VLConnectionDispatcher> connectionDispatcher() {
    KSmartPtr<VLDispatcher> shared = VLDispatcher::sharedDispatcher();
    return kQueryClass<VLConnectionDispatcher>(shared.get());
}

KSmartPtr<KString> productName() {
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    return helper ? helper->productName() : KString::constantString("Velmora");
}

KSmartPtr<KString> localized(const char* text, const char* comment = "[qt] Main Window - alert") {
    return klocalize(text, comment);
}

// "%K" of a translated text filled with the texts in order.
KSmartPtr<KString> fill(KString* format, std::initializer_list<KString*> values) {
    QString text = textOf(format);
    for (KString* value : values) {
        const int at = text.indexOf(QLatin1String("%K"));
        if (at < 0)
            break;
        text.replace(at, 2, textOf(value));
    }
    return kStringFromQString(text);
}

KSmartPtr<KString> entryName(VLCommonSettings* entry) {
    KSmartPtr<KString> name = entry ? entry->stringForKey(KString::constantString("name").get()) : nullptr;
    return name ? name : KString::constantString("");
}

// The names of the first three entries (all of them when there are at most two), joined by ", ",
// with ", ..." after them when some are not listed.
KSmartPtr<KString> nameList(KArray* entries) {
    const uint64_t count = entries->count();
    const uint64_t listed = count > 2 ? 3 : count;
    QStringList names;
    for (uint64_t i = 0; i < listed; ++i)
        names.append(textOf(entryName(kQueryClass<VLCommonSettings>(entries->objectPointerAtIndex(i)))));
    QString text = names.join(QStringLiteral(", "));
    if (listed < count)
        text += QStringLiteral(", ...");
    return kStringFromQString(text);
}

}  // namespace

VLMainWindowControllerQt::VLMainWindowControllerQt() : VLMainWindowControllerQt(nullptr) {}

VLMainWindowControllerQt::VLMainWindowControllerQt(VLServerList* serverList) : m_serverList(serverList) {
    logMessage(kModule, this, kLogDebug, "constructor.");
    if (!m_serverList)
        m_serverList = VLServerList::sharedServerList();
    if (m_serverList)
        m_serverListView = kNew<VLServerListView>(m_serverList.get());
    if (KSmartPtr<VLFileTransferSupervisor> transfers = VLFileTransferSupervisor::sharedInstance())
        transfers->start();
    KSmartPtr<KNotificationCenter> center = KNotificationCenter::defaultCenter();
    center->addObserver(kSelector(this, &VLMainWindowControllerQt::authTokensReceived).get(), key("gsauthTokens").get(),
                        nullptr);
    // The preferences announce a change of the settings with this notification only: the window
    // applies them through it.
    center->addObserver(kSelector(this, &VLMainWindowControllerQt::appSettingsChanged).get(),
                        key("VLAppSettingsChanged").get(), nullptr);
}

VLMainWindowControllerQt::~VLMainWindowControllerQt() {
    if (m_live)
        KNotificationCenter::defaultCenter()->removeObserver(this, nullptr, nullptr);
    if (m_live && m_cloudScanner)
        VLInfoPageCloud::setServices(VLCloudPageServices());
    delete m_mainWindow.data();
}

VLMainWindow* VLMainWindowControllerQt::mainWindow() const { return m_mainWindow.data(); }

// ---- Life cycle

void VLMainWindowControllerQt::clampWindowSizes(int* width, int* height, int* panelWidth) {
    if (*width < kMinimumWidth) {
        *width = kMinimumWidth;
        logMessage(kModule, nullptr, kLogDebug, "increasing width to %d.", *width);
    }
    if (*height < kMinimumHeight) {
        *height = kMinimumHeight;
        logMessage(kModule, nullptr, kLogDebug, "increasing height to %d.", *height);
    }
    if (*panelWidth < kMinimumPanelWidth) {
        *panelWidth = kMinimumPanelWidth;
        logMessage(kModule, nullptr, kLogDebug, "increasing scanner panel width to [%u].", *panelWidth);
    }
}

void VLMainWindowControllerQt::createMainWindow() {
    // A window that is shown already (activated before the start continued) is not made twice.
    if (m_windowCreated)
        return;
    logMessage(kModule, this, kLogDebug, "initializing.");
    m_windowCreated = true;
    KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
    int width = KAppSettings::intForKey(settings.get(), key("mac.mainWindowWidth").get());
    int height = KAppSettings::intForKey(settings.get(), key("mac.mainWindowHeight").get());
    int panel = KAppSettings::intForKey(settings.get(), key("mac.scannerPanelWidth").get());
    logMessage(kModule, this, kLogDebug, "main window size: %d x %d, scanner panel %d.", width, height, panel);
    clampWindowSizes(&width, &height, &panel);
    if (m_serverList)
        m_cloudScanner = cloudScanner();
    if (m_cloudScanner) {
        // The cloud pages, the main window's own among them, build their addresses through this
        // controller and follow its cloud scanner until it is destroyed.
        VLCloudPageServices services;
        services.loginURL = [this] { return m_live ? cloudLoginURL() : nullptr; };
        services.startPageURL = [this] { return m_live ? cloudStartPageURL() : nullptr; };
        services.cloudScanner = [this] { return m_live ? m_cloudScanner : nullptr; };
        VLInfoPageCloud::setServices(services);
    }
    m_mainWindow = new VLMainWindow(m_serverListView.get(), width, height, panel, nullptr);
    m_mainWindow->setController(this);
    // Sessions that showed before the window was made (opened from the command line) are listed
    // as those after it are.
    if (KSmartPtr<VLConnectionDispatcher> dispatcher = connectionDispatcher())
        if (KMutableArray* records = dispatcher->connections())
            for (uint64_t i = 0; i < records->count(); ++i)
                if (auto* record = kQueryClass<VLConnection>(records->objectPointerAtIndex(i)))
                    if (record->viewer() && record->serverConnection() && record->serverConnection()->wasEstablished())
                        m_mainWindow->viewerWindowOpened(record->viewer());
    // The tray icon exists from now on; the class factory keeps it.
    VLTrayMenuController::sharedController();
    if (m_serverListView) {
        m_serverListView->sectionsReloadedObservers.add(this, &VLMainWindowControllerQt::sectionsRebuilt);
        m_serverListView->sectionChangedObservers.add(this, &VLMainWindowControllerQt::sectionRefreshed);
    }
    if (m_serverList) {
        // The storage status may change on another thread: the window hears of it on the main one.
        m_serverList->cloudListObservers.add(
            kThreadSelector(this, &VLMainWindowControllerQt::cloudListChanged, nullptr).get());
        // So may the cloud's connection state.
        if (m_cloudScanner)
            m_cloudScanner->stateObservers.add(
                kThreadSelector(this, &VLMainWindowControllerQt::cloudStateChanged, nullptr).get());
    }
}

void VLMainWindowControllerQt::activate() {
    logMessage(kModule, this, kLogDebug, "activating.");
    if (!m_live)
        return;
    // Until the master password was entered the dispatcher shows its requester, no window.
    if (KSmartPtr<VLDispatcher> dispatcher = VLDispatcher::sharedDispatcher())
        if (dispatcher->isActivationDeferred()) {
            logMessage(kModule, this, kLogDebug, "activation deferred until the master password.");
            return;
        }
    if (!m_windowCreated)
        createMainWindow();
    if (m_mainWindow)
        m_mainWindow->activateMainWindow();
}

void VLMainWindowControllerQt::destroy() {
    logMessage(kModule, this, kLogDebug, "destroying.");
    KNotificationCenter::defaultCenter()->removeObserver(this, nullptr, nullptr);
    if (m_serverList)
        m_serverList->cloudListObservers.remove(this);
    if (m_cloudScanner) {
        m_cloudScanner->stateObservers.remove(this);
        VLInfoPageCloud::setServices(VLCloudPageServices());
    }
    m_cloudScanner = nullptr;
    if (m_serverListView) {
        m_serverListView->sectionsReloadedObservers.remove(this);
        m_serverListView->sectionChangedObservers.remove(this);
    }
    m_live = false;
    // The window goes before the view: its widgets read the view until they are deleted.
    if (m_mainWindow) {
        m_mainWindow->destroy();
        delete m_mainWindow.data();
    }
    if (m_serverListView)
        m_serverListView->detach();
    m_serverListView = nullptr;
}

void VLMainWindowControllerQt::sectionsRebuilt(VLServerListView*) {
    if (m_live && m_mainWindow)
        m_mainWindow->serverListUpdatedStoredScannerList();
}

void VLMainWindowControllerQt::sectionRefreshed(VLServerListView*, VLNetScannerView* section) {
    if (m_live && m_mainWindow && section)
        m_mainWindow->serverListUpdatedScannerView(section);
}

// The machines of the list reach their sections through the view's own reports; the sidebar is
// left as the user set it.
void VLMainWindowControllerQt::cloudListChanged(VLServerList*, bool) {
    if (m_live && m_mainWindow)
        m_mainWindow->cloudStatusChanged();
}

void VLMainWindowControllerQt::cloudStateChanged(VLNetScannerInet*) {
    if (!m_live)
        return;
    if (m_mainWindow) {
        m_mainWindow->cloudConnectionStateChanged();
        // A sign-in or sign-out switches the storage: the import may be due or not any more.
        m_mainWindow->cloudStatusChanged();
    }
}

void VLMainWindowControllerQt::appSettingsChanged(KNotification*) { applyAppSettings(); }

void VLMainWindowControllerQt::applyAppSettings() {
    if (m_live && m_mainWindow)
        m_mainWindow->applyAppSettings(false);
}

void VLMainWindowControllerQt::connectionStateChanged(KString* serverUID) {
    if (m_live && m_mainWindow)
        m_mainWindow->connectionStateChanged(serverUID);
}

void VLMainWindowControllerQt::windowOpened(VLWindowMenuItem* window) {
    if (m_mainWindow)
        m_mainWindow->addWindowMenuEntry(window);
}

void VLMainWindowControllerQt::windowClosed(VLWindowMenuItem* window) {
    if (m_mainWindow)
        m_mainWindow->removeWindowMenuEntry(window);
}

void VLMainWindowControllerQt::viewerWindowOpened(KObject* window) {
    if (m_live && m_mainWindow)
        m_mainWindow->viewerWindowOpened(window);
}

// Also once destroyed: a window that goes is never left listed.
void VLMainWindowControllerQt::viewerWindowClosed(KObject* window) {
    if (m_mainWindow)
        m_mainWindow->viewerWindowClosed(window);
}

void VLMainWindowControllerQt::startHubAction(KString* machineUID, KString* action) {
    if (m_live && m_mainWindow)
        m_mainWindow->startHubAction(machineUID, action);
}

void VLMainWindowControllerQt::startChatWithServer(KString* machineUID) {
    if (m_live && m_mainWindow)
        m_mainWindow->startChatWithServer(machineUID);
}

void VLMainWindowControllerQt::focusSearchField() {
    if (m_live && m_mainWindow)
        m_mainWindow->focusOnSearchFieldSlot();
}

void VLMainWindowControllerQt::showChatWindow() {
    if (m_live && m_mainWindow)
        m_mainWindow->showChatAction();
}

void VLMainWindowControllerQt::renameServer() {}

KSmartPtr<KString> VLMainWindowControllerQt::currentScannerUID() {
    return m_mainWindow ? KSmartPtr<KString>(m_mainWindow->currentScannerUID()) : nullptr;
}

KSmartPtr<VLNetScanner> VLMainWindowControllerQt::selectedScanner() {
    if (!m_serverList)
        return nullptr;
    KSmartPtr<KString> uid = currentScannerUID();
    KSmartPtr<VLNetScanner> scanner = uid ? m_serverList->scannerWithUID(uid.get()) : nullptr;
    return scanner ? scanner : m_serverList->allServersScanner();
}

// ---- The editor

int VLMainWindowControllerQt::runSettingsEditor(VLServerSettingsController* editorController) {
    return editorController->showEditor(m_mainWindow.data());
}

void VLMainWindowControllerQt::openSettingsEditor(VLCommonSettings* entry, bool isNew) {
    if (!entry)
        return;
    // Without a pending connection the editor works on a copy: the stored entry changes only when
    // the copy is saved.
    KSmartPtr<VLServerSettingsController> editor = kNew<VLServerSettingsController>(entry, isNew, nullptr);
    if (!editor->settings())
        return;
    const int result = runSettingsEditor(editor.get());
    settingsEditorDidFinish(editor.get(), result == 1);
}

void VLMainWindowControllerQt::finishPendingConnection(VLConnection* pending, bool accepted) {
    KSmartPtr<VLConnectionDispatcher> dispatcher = connectionDispatcher();
    if (!dispatcher)
        return;
    if (accepted)
        dispatcher->settingsEditorValidSettingsReady(pending);
    else
        dispatcher->settingsEditorCancelled(pending);
}

void VLMainWindowControllerQt::settingsEditorDidFinish(VLServerSettingsController* editorController, bool accepted) {
    logMessage(kModule, this, kLogDebug, "settings editor returns with code %d.", accepted ? 1 : 0);
    if (!editorController)
        return;
    if (KSmartPtr<KObject> pending = editorController->pendingConnection()) {
        logMessage(kModule, this, kLogDebug, accepted ? "continue connection." : "cancel connection.");
        finishPendingConnection(kQueryClass<VLConnection>(pending.get()), accepted);
        return;
    }
    if (!accepted) {
        logMessage(kModule, this, kLogDebug, "cancel.");
        return;
    }
    logMessage(kModule, this, kLogDebug, "saving settings:");
    KSmartPtr<VLCommonSettings> entry = editorController->settings();
    if (!entry || entry->boolForKey(key("settings.doNotSaveSettings").get()) || !m_serverList)
        return;
    KSmartPtr<KMutableSet> changed = m_serverList->saveServerSettings(entry.get());
    m_serverList->notifyScannersChanged(changed.get(), true);
    revealServer(entry->serverUid().get());
}

void VLMainWindowControllerQt::revealServer(KString* serverUid) {
    if (!m_serverList || !m_mainWindow || !serverUid)
        return;
    KSmartPtr<VLCommonSettings> entry = m_serverList->storedServerWithUID(serverUid);
    KSmartPtr<VLNetScanner> scanner = selectedScanner();
    KSmartPtr<KArray> groups = entry ? entry->categories() : nullptr;
    if (!(entry && scanner && groups && groups->containsObject(scanner->uid().get()))) {
        if (KSmartPtr<VLNetScanner> all = m_serverList->allServersScanner())
            m_mainWindow->selectScanner(all.get());
    }
    m_mainWindow->selectServerWithUID(serverUid);
}

// ---- Entry commands

void VLMainWindowControllerQt::newServer(KString* connectionType) {
    if (!m_serverList || !connectionType)
        return;
    KSmartPtr<KString> name =
        m_serverList->uniqueServerName(localized("New computer", "[qt] Main Window").get(), nullptr);
    KSmartPtr<RFBServerSettings> entry = connectionType->isEqual(key("connectionTypeVLP").get())
                                             ? RFBServerSettings::cloudSettingsWithConnectionType(
                                                   connectionType, name.get(), nullptr, m_serverList->keychain().get())
                                             : RFBServerSettings::settingsWithConnectionType(
                                                   connectionType, name.get(), nullptr, m_serverList->keychain().get());
    if (!entry)
        return;
    entry->generateServerUid();
    // The group is the selected stored group's own UID: the sidebar's cloud and Zezor Evizov
    // items name no group and fall back to all computers.
    KSmartPtr<VLNetScanner> scanner = selectedScanner();
    if (scanner && scanner->group() == 0 && scanner->uid())
        entry->setCategories(KArray::arrayWithObject(scanner->uid().get()).get());
    openSettingsEditor(entry.get(), true);
}

void VLMainWindowControllerQt::duplicateServer(RFBServerSettings* settings) {
    logAction(kModule, this, "duplicate.");
    if (!settings || !m_serverList)
        return;
    KSmartPtr<VLCommonSettings> copy = kQueryClass<VLCommonSettings>(settings->copy().get());
    if (!copy)
        return;
    copy->setName(m_serverList->uniqueServerName(entryName(settings).get(), nullptr).get());
    copy->generateServerUid();
    KSmartPtr<KMutableSet> changed = m_serverList->saveServerSettings(copy.get());
    m_serverList->notifyScannersChanged(changed.get(), true);
}

void VLMainWindowControllerQt::makeNewConnection(RFBServerSettings* settings) {
    logAction(kModule, this, "make new connection.");
    if (KSmartPtr<VLConnectionDispatcher> dispatcher = connectionDispatcher())
        dispatcher->connectToScannedServer(settings, 0);
}

void VLMainWindowControllerQt::addGroup() {
    logAction(kModule, this, "add group.");
    if (m_mainWindow)
        m_mainWindow->newCategorySlot();
}

void VLMainWindowControllerQt::editServer(VLCommonSettings* settings) {
    logAction(kModule, this, "settings.");
    if (settings)
        openSettingsEditor(settings, false);
}

void VLMainWindowControllerQt::editSelectedServer() {
    KSmartPtr<VLNetScanner> scanner = selectedScanner();
    if (!scanner || scanner->group() != 0 || !m_mainWindow || !m_serverList)
        return;
    KSmartPtr<KArray> selected = m_mainWindow->selectedServerUIDs();
    if (!selected || selected->count() != 1)
        return;
    KSmartPtr<VLCommonSettings> entry =
        m_serverList->storedServerWithUID(kQueryClass<KString>(selected->objectPointerAtIndex(0)));
    if (entry && kQueryClass<RFBServerSettings>(entry.get()))
        openSettingsEditor(entry.get(), false);
}

void VLMainWindowControllerQt::renameSelectedGroup() {
    KSmartPtr<VLNetScanner> scanner = selectedScanner();
    if (m_mainWindow && kQueryClass<VLNetScannerStored>(scanner.get()))
        m_mainWindow->renameCurrentScannerSlot();
}

void VLMainWindowControllerQt::removeFromGroup(KArray* serverUIDs) {
    KSmartPtr<VLNetScanner> scanner = selectedScanner();
    KSmartPtr<VLNetScanner> all = m_serverList ? m_serverList->allServersScanner() : nullptr;
    if (!serverUIDs || !scanner || scanner->group() != 0 || !scanner->uid() || scanner.get() == all.get())
        return;
    for (uint64_t i = 0; i < serverUIDs->count(); ++i) {
        KString* uid = kQueryClass<KString>(serverUIDs->objectPointerAtIndex(i));
        KSmartPtr<VLCommonSettings> entry = uid ? m_serverList->storedServerWithUID(uid) : nullptr;
        if (!entry)
            continue;
        KSmartPtr<KMutableArray> groups = KMutableArray::arrayWithArray(entry->categories().get());
        groups->removeObject(scanner->uid().get());
        m_serverList->setServerGroups(groups.get(), uid, true);
    }
}

bool VLMainWindowControllerQt::isServerConnected(KString* serverUID) {
    KSmartPtr<VLConnectionDispatcher> dispatcher = connectionDispatcher();
    return dispatcher && dispatcher->hasConnectionForServer(serverUID);
}

bool VLMainWindowControllerQt::anyConnected(KArray* entries) {
    for (uint64_t i = 0; i < entries->count(); ++i) {
        VLCommonSettings* entry = kQueryClass<VLCommonSettings>(entries->objectPointerAtIndex(i));
        if (entry && isServerConnected(entry->serverUid().get()))
            return true;
    }
    return false;
}

int32_t VLMainWindowControllerQt::askUser(KString* title, KString* text, KString* first, KString* second,
                                          int32_t style) {
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    return helper ? helper->showMessageBox(title, text, first, second, nullptr, style) : 1;
}

void VLMainWindowControllerQt::removeServers(KArray* serverUIDs) {
    if (!serverUIDs || serverUIDs->count() == 0 || !m_serverList)
        return;
    KSmartPtr<KMutableArray> entries = KMutableArray::array();
    int64_t stored = 0;
    int64_t cloud = 0;
    for (uint64_t i = 0; i < serverUIDs->count(); ++i) {
        KString* uid = kQueryClass<KString>(serverUIDs->objectPointerAtIndex(i));
        KSmartPtr<VLCommonSettings> entry = uid ? m_serverList->serverWithUID(uid) : nullptr;
        if (!entry)
            continue;
        entries->addObject(entry.get());
        (kQueryClass<VLCloudSettings>(entry.get()) ? cloud : stored)++;
    }
    if (entries->count() == 0)
        return;
    const bool several = entries->count() > 1;
    KSmartPtr<KString> product = productName();
    KSmartPtr<KString> ok = localized("OK");
    KSmartPtr<KString> title;
    KSmartPtr<KString> refusal;
    // Every selected entry is checked, not only the three the question names: a fourth one that
    // is connected would otherwise be removed from under its live session.
    const bool connected = anyConnected(entries.get());
    KSmartPtr<KString> question;
    KSmartPtr<KString> removeButton = localized("Remove");
    auto warning = [&](const char* paragraph) {
        return kStringFromQString(textOf(localized("WARNING!").get()) + QStringLiteral("\n\n") +
                                  textOf(fill(localized(paragraph).get(), {product.get()}).get()) +
                                  QStringLiteral("\n\n\n"));
    };
    const char* severalParagraph =
        "If you delete these computers, your %K account will be removed from their Trusted users lists. You will "
        "not be able to connect to the computers remotely without an access code.";
    if (stored > 0 && cloud > 0) {
        title = localized("Remove computers");
        refusal = localized("Failed to remove the computers because one of the selected computers is connected.");
        if (!connected) {
            title = fill(localized("Remove computers from local storage or %K").get(), {product.get()});
            QString text = textOf(localized("Do you want to remove the computers (local: %d, %K: %d)?").get());
            text.replace(text.indexOf(QLatin1String("%d")), 2, QString::number(stored));
            text.replace(text.indexOf(QLatin1String("%K")), 2, textOf(product.get()));
            text.replace(text.indexOf(QLatin1String("%d")), 2, QString::number(cloud));
            question = kStringFromQString(textOf(warning(severalParagraph).get()) + text);
        }
    } else {
        const bool isCloud = cloud > 0;
        KSmartPtr<KString> names = several ? nameList(entries.get())
                                           : entryName(kQueryClass<VLCommonSettings>(entries->objectPointerAtIndex(0)));
        KSmartPtr<KString> ask = fill(localized("Do you want to remove %K?").get(), {names.get()});
        if (!several) {
            title = localized("Remove computer");
            refusal = isCloud
                          ? localized("Connected computers cannot be removed. Disconnect the computer, and then try "
                                      "removing it again.")
                          : localized("Failed to remove the computer because it is connected. Disconnect the "
                                      "computer and try again.");
        } else {
            title = localized("Remove computers");
            refusal = localized("Failed to remove the computers because one of the selected computers is connected.");
        }
        if (!connected) {
            if (isCloud) {
                title = fill(localized(several ? "Remove computers from %K" : "Remove computer from %K").get(),
                             {product.get()});
                const char* paragraph = several ? severalParagraph
                                                : "If you delete this computer, your %K account will be removed from "
                                                  "its Trusted users list. You will not be able to connect to the "
                                                  "computer remotely without an access code.";
                question = kStringFromQString(textOf(warning(paragraph).get()) + textOf(ask.get()));
                removeButton = fill(localized("Remove from %K").get(), {product.get()});
            } else {
                question = ask;
            }
        }
    }
    if (connected) {
        askUser(title.get(), refusal.get(), ok.get(), nullptr, VLMessageBoxIconInformation);
        return;
    }
    const int32_t answer =
        askUser(title.get(), question.get(), removeButton.get(), localized("Cancel").get(), VLMessageBoxIconWarning);
    logMessage(kModule, this, kLogDebug, "CALLBACK: system alert panel (removeServers) returns %d.", answer);
    if (answer != 0) {
        logMessage(kModule, this, kLogDebug, "cancel.");
        return;
    }
    logMessage(kModule, this, kLogDebug, "removing %u server(s).", static_cast<unsigned>(serverUIDs->count()));
    m_serverList->removeServersWithUIDs(serverUIDs);
}

void VLMainWindowControllerQt::removeSelectedScanner() {
    KSmartPtr<VLNetScanner> scanner = selectedScanner();
    if (!scanner || !m_serverList)
        return;
    KSmartPtr<KString> title;
    if (scanner->group() == 0) {
        KSmartPtr<KMutableArray> groups = m_serverList->scanners();
        if (!groups || groups->count() == 1)
            return;
        title = localized("Remove group");
    } else {
        title = localized("Remove scanner");
    }
    // The name the sidebar shows: a network scanner has no name of its own.
    QString name = textOf(scanner->displayName().get());
    if (name.size() > 100)
        name = name.left(101) + QStringLiteral("...");
    KSmartPtr<KString> text = kStringFromQString(textOf(localized("Do you really want to remove %1?").get()).arg(name));
    const int32_t answer =
        askUser(title.get(), text.get(), localized("Yes").get(), localized("No").get(), VLMessageBoxIconWarning);
    logMessage(kModule, this, kLogDebug, "CALLBACK: system alert panel (removeScanner) returns %d.", answer);
    if (answer != 0)
        return;
    logMessage(kModule, this, kLogDebug, "removing.");
    scanner->stop();
    m_serverList->removeScanner(scanner.get());
}

// ---- Imports and recordings

KSmartPtr<KArray> VLMainWindowControllerQt::runOpenPanel(KString* title, KArray* descriptions, KArray* extensions,
                                                         bool multiple, KString* directory, bool showHidden) {
    KSmartPtr<KOpenPanel> panel = KOpenPanel::openPanel();
    if (!panel)
        return nullptr;
    panel->setTitle(title);
    panel->setDirectory(directory);
    KSmartPtr<KMutableDictionary> options = KMutableDictionary::dictionary();
    options->setObjectForKey(KNumber::numberWithBool(showHidden), key("showHiddenFiles"));
    options->setObjectForKey(KNumber::numberWithBool(true), key("showAsSheet"));
    panel->setOptions(options.get());
    panel->setAllowedFileTypes(descriptions, extensions);
    panel->setCanChooseDirectories(false);
    panel->setAllowsMultipleSelection(multiple);
    panel->setOwnerWindow(m_mainWindow.data());
    return panel->runModal();
}

void VLMainWindowControllerQt::importConnectionFiles() {
    KSmartPtr<KMutableArray> descriptions = KMutableArray::array();
    descriptions->addObject(localized("Remote Desktop files (*.rdp)").get());
    descriptions->addObject(localized("Screen Sharing files (*.vncloc)").get());
    KSmartPtr<KMutableArray> extensions = KMutableArray::array();
    extensions->addObject(key("RDP").get());
    extensions->addObject(key("VNCLOC").get());
    KSmartPtr<KString> folder = kStringFromQString(QDir::homePath() + QStringLiteral("/Documents"));
    KSmartPtr<KArray> paths = runOpenPanel(localized("Import RDP or VNCLOC files").get(), descriptions.get(),
                                           extensions.get(), true, folder.get(), true);
    importPanelDidEnd(paths.get());
}

void VLMainWindowControllerQt::importPanelDidEnd(KArray* paths) {
    if (!paths || paths->count() == 0)
        return;
    KSmartPtr<VLConnectionDispatcher> dispatcher = connectionDispatcher();
    int imported = 0;
    for (uint64_t i = 0; i < paths->count(); ++i) {
        KString* path = kQueryClass<KString>(paths->objectPointerAtIndex(i));
        logMessage(kModule, this, kLogDebug, "importing: %K.", path);
        if (dispatcher && path && dispatcher->connectionFromFile(path, false))
            imported++;
    }
    logMessage(kModule, this, kLogDebug, "imported %d servers.", imported);
}

void VLMainWindowControllerQt::openRecording() {
    KSmartPtr<KMutableArray> descriptions = KMutableArray::array();
    descriptions->addObject(fill(localized("%K Recording (*.vrec)").get(), {productName().get()}).get());
    KSmartPtr<KArray> extensions = KArray::arrayWithObject(key("VREC").get());
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath() + QStringLiteral("/Documents");
    KSmartPtr<KArray> paths = runOpenPanel(localized("Open recording file").get(), descriptions.get(), extensions.get(),
                                           false, kStringFromQString(documents).get(), false);
    recordingPanelDidEnd(paths.get());
}

void VLMainWindowControllerQt::recordingPanelDidEnd(KArray* paths) {
    if (!paths || paths->count() != 1)
        return;
    if (KSmartPtr<VLConnectionDispatcher> dispatcher = connectionDispatcher())
        dispatcher->startRecordingPlayer(kQueryClass<KString>(paths->objectPointerAtIndex(0)));
}

void VLMainWindowControllerQt::importLocalStorage() {
    KSmartPtr<VLStorageImportStats> stats;
    const KResult result = m_serverList ? m_serverList->importLocalStorage(&stats) : KResultFail;
    if (result < 0 || !stats) {
        askUser(productName().get(),
                kStringFromQString(QStringLiteral("Import failed with error: %1.").arg(result)).get(),
                localized("OK").get(), nullptr, VLMessageBoxIconNone);
        return;
    }
    KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
    if (settings) {
        settings->setBoolForKey(true, key("doNotShowStorageImportDialog").get());
        settings->synchronize();
    }
    logMessage(kModule, this, kLogDebug,
               "Imported %lld computers, %lld SSH gateways, %lld RD gateways, %lld common credentials, %lld groups, "
               "%lld cloud computer settings.",
               static_cast<long long>(stats->servers), static_cast<long long>(stats->sshServers),
               static_cast<long long>(stats->rdGateways), static_cast<long long>(stats->commonCredentials),
               static_cast<long long>(stats->groups), static_cast<long long>(stats->subsettings));
    askUser(productName().get(),
            localized(stats->total() < 1 ? "No new data was found." : "Your data was successfully imported!").get(),
            localized("OK").get(), nullptr, VLMessageBoxIconNone);
    // The local storage may hold nothing more now.
    if (m_live && m_mainWindow)
        m_mainWindow->cloudStatusChanged();
}

// ---- Cloud sign-in

KSmartPtr<KMutableDictionary> VLMainWindowControllerQt::languageParameters() {
    KSmartPtr<KMutableDictionary> parameters = KMutableDictionary::dictionary();
    KSmartPtr<KString> language = KLocale::currentLanguageCode();
    if (language && language->length() > 0)
        parameters->setObjectForKey(language.get(), key("lang"));
    return parameters;
}

KSmartPtr<KMutableDictionary> VLMainWindowControllerQt::webAuthParameters() {
    KSmartPtr<KMutableDictionary> parameters = languageParameters();
    // A new nonce for every sign-in page: only the page opened last can hand tokens back.
    QByteArray bytes(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 4);
    m_signInNonce = kStringFromQString(QString::fromLatin1(bytes.toHex()));
    parameters->setObjectForKey(m_signInNonce.get(), key(VLCloudPagePolicy::kNonceParameter));
    return parameters;
}

KSmartPtr<VLNetScannerInet> VLMainWindowControllerQt::cloudScanner() {
    return m_serverList && globalPolicyAllowsCloud() ? m_serverList->cloudScanner() : nullptr;
}

KSmartPtr<KString> VLMainWindowControllerQt::cloudLoginURL() {
    KSmartPtr<VLNetScannerInet> cloud = cloudScanner();
    if (!cloud)
        return nullptr;
    KSmartPtr<KMutableDictionary> parameters = webAuthParameters();
    return cloud->loginURL(parameters.get());
}

KSmartPtr<KString> VLMainWindowControllerQt::cloudStartPageURL() {
    KSmartPtr<VLNetScannerInet> cloud = cloudScanner();
    if (!cloud)
        return nullptr;
    KSmartPtr<KMutableDictionary> parameters = languageParameters();
    return cloud->startPageURL(parameters.get());
}

KSmartPtr<KString> VLMainWindowControllerQt::cloudControlsURL(KString* actionPath, KString* machineUID) {
    KSmartPtr<VLNetScannerInet> cloud = cloudScanner();
    if (!cloud)
        return nullptr;
    KSmartPtr<KMutableDictionary> parameters = languageParameters();
    return cloud->controlsURL(machineUID, actionPath, parameters.get());
}

void VLMainWindowControllerQt::cloudLogin() {
    if (!m_live)
        return;
    if (!cloudLoginURL())
        askUser(localized("Cloud Login").get(), key("Server Error: Bad WebAuth URL").get(), localized("OK").get(),
                nullptr, VLMessageBoxIconCritical);
    if (m_mainWindow)
        m_mainWindow->showCloudLoginPage();
}

void VLMainWindowControllerQt::authTokensReceived(KNotification* notification) {
    KObject* object = notification ? notification->object() : nullptr;
    std::string failure;
    if (!object)
        failure = "Internal error";
    logMessage(kModule, this, kLogDebug, "got auth tokens.");
    if (object) {
        if (KDictionary* tokens = kQueryClass<KDictionary>(object)) {
            KSmartPtr<KString> nonce =
                kQueryClass<KString>(tokens->objectForKey(key(VLCloudPagePolicy::kNonceParameter).get()).get());
            // The redirect's query gives the status as text; a number is taken as well.
            KSmartPtr<KObject> statusObject = tokens->objectForKey(key("status").get());
            bool hasStatus = false;
            int status = 0;
            if (KNumber* number = kQueryClass<KNumber>(statusObject.get())) {
                hasStatus = true;
                status = number->intValue();
            } else if (KString* text = kQueryClass<KString>(statusObject.get())) {
                status = textOf(text).trimmed().toInt(&hasStatus);
            }
            KSmartPtr<KString> access = kQueryClass<KString>(tokens->objectForKey(key("access_token").get()).get());
            KSmartPtr<KString> refresh = kQueryClass<KString>(tokens->objectForKey(key("refresh_token").get()).get());
            // Tokens count only from the sign-in page this controller opened, once.
            const bool expected = m_signInNonce && nonce && nonce->isEqual(m_signInNonce.get());
            m_signInNonce = nullptr;
            if (!expected) {
                logMessage(kModule, this, kLogInfo, "auth tokens without the expected nonce, ignored.");
                failure = "Bad server response (3)";
            } else if (!hasStatus) {
                failure = "Bad server response (1)";
            } else if (status != 0) {
                failure = "Server error: " + std::to_string(status);
            } else if (access && refresh) {
                if (KSmartPtr<VLGSConnection> connection = VLGSConnection::sharedConnection()) {
                    connection->setTokens(access.get(), refresh.get());
                    // Until the user signs in the connection is not started.
                    connection->connectIfNeeded();
                }
                m_lastSignInFailure.clear();
                return;
            } else {
                failure = "Bad server response (2)";
            }
        }
    }
    m_lastSignInFailure = failure;
    askUser(localized("Cloud Login").get(), KString::stringWithUTF8String(failure.c_str()).get(), localized("OK").get(),
            nullptr, VLMessageBoxIconInformation);
    if (m_mainWindow)
        m_mainWindow->cloudTokensReceived();
}
