/*
 * Keeps the list of session records and takes a session from its request (an argument, a URL, an
 * entry, a server action) to its end. Opening lists a record and starts its server connection; the
 * connection reports back through the delegate methods, which find the record again and drive its
 * init dialog, its viewer and the saved entry. Questions travel from the connection to the dialog,
 * and the answers return through the request's reply. start comes before continueStart, which
 * works off the command lines queued until then; terminate ends the sessions while the server list
 * can still save them.
 */
#include "dispatcher/VLConnectionDispatcher.h"

#include "KKeychainCloud.h"
#include "KProxySettings.h"
#include "KSSLCertificate.h"
#include "application/KAppSettings.h"
#include "connection/VLRemoteConnection.h"
#include "core/KArray.h"
#include "core/KClassFactory.h"
#include "core/KDictionary.h"
#include "core/KError.h"
#include "core/KLog.h"
#include "core/KLogText.h"
#include "core/KNull.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "core/KURL.h"
#include "dispatcher/VLConnection.h"
#include "dispatcher/VLInitDialogController.h"
#include "dispatcher/VLRDPRequestAdapter.h"
#include "dispatcher/VLRFBRequestAdapter.h"
#include "dispatcher/VLSSHRequestAdapter.h"
#include "dispatcher/VLServerAction.h"
#include "dispatcher/VLServerConnection.h"
#include "dispatcher/VLSessionRequestAdapter.h"
#include "dispatcher/VLVLPRequestAdapter.h"
#include "entries/RDGServerSettings.h"
#include "entries/RFBServerSettings.h"
#include "entries/RFBSettings.h"
#include "entries/SSHServerSettings.h"
#include "entries/VLCommonSettings.h"
#include "entries/VLGlobalPolicy.h"
#include "entries/VLPSettings.h"
#include "entries/VLServerInfoConnection.h"
#include "entries/VLSettingsFromURL.h"
#include "forms/VLKeyStrings.h"
#include "net/KProxyInfo.h"
#include "requesters/VLSessionRequest.h"
#include "serverlist/VLCloudSettings.h"
#include "serverlist/VLServerList.h"
#include "serverlist/VLServerStorage.h"
#include "serverlist/VLServerStorageNames.h"
#include "shell/VLEventsHelper.h"
#include "shell/VLMainWindowController.h"
#include "shell/VLPlatformHelper.h"
#include "shell/VLStorageDialogController.h"
#include "shell/VLStoredProxy.h"
#include "shell/VLViewerWithActions.h"
#include "system/KCommandLine.h"
#include "system/KFileManager.h"
#include "system/KLocalize.h"
#include "system/KNotification.h"
#include "system/KNotificationCenter.h"
#include "updater/KUpdater.h"
#include "webapi/VLWebAPISwitch.h"

#include <cctype>
#include <string>

namespace {

const char* kModule = "Dispatcher";

// The cast keeps bytes above 0x7F from reaching tolower as negative values, for which its
// behaviour is undefined.
std::string lower(std::string text) {
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Parameter names whose values are secrets or name the user: never printed.
bool isSecretParameter(const std::string& name) {
    const std::string key = lower(name);
    // A word of more than four letters also counts inside a longer name, while a shorter one has
    // to match whole. So "sshPassword" is secret through "password", but "keyboard" is not,
    // although it begins with "key".
    for (const char* word : {"password", "passwd", "pass", "passphrase", "token", "accesscode", "secret", "ticket",
                             "user", "username", "domain", "key"})
        if (key == word || (std::string(word).size() > 4 && key.find(word) != std::string::npos))
            return true;
    return false;
}

// Parameters a URL may not change on a stored entry: its address and its credentials.
bool changesAddressOrCredentials(const std::string& name) {
    const std::string key = lower(name);
    // A secret name counts as a credential here as well, so a word added to isSecretParameter also
    // becomes forbidden in the URLs of stored entries.
    if (isSecretParameter(key))
        return true;
    // These names have to match whole, ignoring case: "Port" is refused, a name that merely
    // contains "port" is not.
    for (const char* word : {"host", "port", "address", "machineuid", "urlhost", "urlport", "urluser", "urlpassword",
                             "sshtunnel", "commoncredentialuid"})
        if (key == word)
            return true;
    return false;
}

// Copies an ampersand-separated list and masks the values of secret names, keeping names, order
// and separators: in "host=a&password=b&x" just the b is replaced. A part without an equals sign
// is copied as it stands.
std::string redactParameters(const std::string& part) {
    std::string out;
    size_t start = 0;
    // The bound includes the size, so an empty text and a trailing ampersand both give one last
    // empty pair: "a=1&" is split into "a=1" and "", and comes out with its separator.
    while (start <= part.size()) {
        size_t end = part.find('&', start);
        if (end == std::string::npos)
            end = part.size();
        const std::string pair = part.substr(start, end - start);
        const size_t equals = pair.find('=');
        const std::string name = equals == std::string::npos ? pair : pair.substr(0, equals);
        if (equals != std::string::npos && isSecretParameter(name))
            out += name + "=<REDACTED>";
        else
            out += pair;
        if (end == part.size())
            break;
        out += '&';
        start = end + 1;
    }
    return out;
}

// Whether the URL's authority itself names a port (the parsed URL gives the scheme's default).
KSmartPtr<KString> localized(const char* text, const char* comment) { return klocalize(text, comment); }

}  // namespace

// Masks a URL for the log in two steps: first the user information in front of the host, then the
// secret parameters behind "?" or "#". Host, port, path and the other parameters stay readable. A
// null text gives the literal "(null)", so callers can pass the result to a format directly.
KSmartPtr<KString> VLConnectionDispatcher::redactedURL(KString* text) {
    if (!text)
        return KSTR("(null)");
    std::string url = KString::UTF8String(text);
    const size_t schemeEnd = url.find("://");
    if (schemeEnd != std::string::npos) {
        const size_t authorityStart = schemeEnd + 3;
        // The authority ends at the first slash, question mark or hash; a text with none of them
        // is authority up to its end.
        size_t authorityEnd = url.find_first_of("/?#", authorityStart);
        if (authorityEnd == std::string::npos)
            authorityEnd = url.size();
        const size_t at = url.rfind('@', authorityEnd - 1);
        if (at != std::string::npos && at >= authorityStart && authorityEnd > authorityStart)
            url = url.substr(0, authorityStart) + "<REDACTED>" + url.substr(at);
    }
    const size_t query = url.find_first_of("?#");
    if (query != std::string::npos) {
        std::string head = url.substr(0, query + 1);
        std::string rest = url.substr(query + 1);
        // Query and fragment are masked separately. Taken as one list, "x=1#token=b" would be a
        // single pair named "x", and the token would be printed.
        const size_t fragment = rest.find('#');
        if (fragment != std::string::npos && url[query] == '?')
            rest = redactParameters(rest.substr(0, fragment)) + "#" + redactParameters(rest.substr(fragment + 1));
        else
            rest = redactParameters(rest);
        url = head + rest;
    }
    return KString::stringWithUTF8String(url.c_str());
}

// The arrays exist from construction on, because handleArgumentList and the record lookups use
// them without a null check, also before start.
VLConnectionDispatcher::VLConnectionDispatcher() {
    logMessage(kModule, this, kLogDebug, "constructor.");
    m_connections = KMutableArray::array();
    m_pendingCommandLines = KMutableArray::array();
    m_multiViewerControllers = KMutableArray::array();
}

// Repeats the unhooking of terminate for a dispatcher that is released without it. The server list
// is shared and can outlive the dispatcher, so an observer left in it would call a destroyed
// object.
VLConnectionDispatcher::~VLConnectionDispatcher() {
    if (m_serverList) {
        m_serverList->historyObservers.remove(this);
        m_serverList->sshServerObservers.remove(this);
        m_serverList->rdGatewayObservers.remove(this);
        m_serverList->credentialObservers.remove(this);
        m_serverList->storageErrorObservers.remove(this);
        m_serverList->storageLoadedObservers.remove(this);
    }
    m_serverList = nullptr;
    m_webAPISwitch = nullptr;
    m_pendingCommandLines = nullptr;
    m_multiViewerControllers = nullptr;
    m_connections = nullptr;
}

// ---- Start and end.

void VLConnectionDispatcher::setUpProxy() {
    // The type is 1, the system's proxy, when nothing is stored. 2 and 3 make a custom proxy,
    // announced as "socks" and "https". With another number, 0 for instance, the pointer stays
    // null and setCurrent receives null.
    KSmartPtr<KAppSettings> app = KAppSettings::sharedInstance();
    const int32_t type = app && app->hasKey(KSTR("proxyType")) ? app->intForKey(KSTR("proxyType")) : 1;
    KSmartPtr<KProxySettings> proxy;
    if (type == 1) {
        proxy = KProxySettings::systemSettings();
    } else if ((type == 2 || type == 3) && app) {
        KSmartPtr<KProxySettingsCustom> custom = kNew<KProxySettingsCustom>();
        // The password comes through VLStoredProxy, while host, port and user name are read from
        // their settings keys.
        custom->addProxyInfo(
            kNew<KProxyInfo>(type == 2 ? KSTR("socks") : KSTR("https"), app->stringForKey(KSTR("proxyHost")),
                             int64_t(app->intForKey(KSTR("proxyPort"))), app->stringForKey(KSTR("proxyUsername")),
                             VLStoredProxy::password(app.get()).get()));
        proxy = custom;
    }
    KProxySettings::setCurrent(proxy);
}

void VLConnectionDispatcher::setUpServerList() {
    KSmartPtr<VLServerList> list = VLServerList::sharedServerList();
    if (!list)
        return;
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    KSmartPtr<KAppSettings> app = KAppSettings::sharedInstance();
    KSmartPtr<KString> method = app ? app->stringForKey(KSTR("syncMethod")) : nullptr;
    logMessage(kModule, this, kLogDebug, "stored sync method: %K.", method.get());
    // The method stays 0 unless "sync.vlcloud" is stored and the policy allows the cloud; then it
    // becomes 3. The policy outranks the stored choice but does not erase it, so the choice counts
    // again once the policy permits it.
    int32_t syncMethod = 0;
    if (method && KString::stringsEqual(method, KSTR("sync.vlcloud"))) {
        if (!globalPolicyAllowsCloud()) {
            logMessage(kModule, this, kLogDebug, "cloud sync method is disabled by policy.");
        } else {
            syncMethod = 3;
        }
    }
    KSmartPtr<KString> gsURL = app ? app->stringForKey(KSTR("gsURL")) : nullptr;
    // A missing or unparsable address is replaced by the default and written back at once, so that
    // the next start reads a usable one.
    if (!gsURL || !KURL::URLWithString(gsURL)) {
        logMessage(kModule, this, kLogWarn, "bad GS URL, resetting.");
        gsURL = VLServerList::defaultGSURL();
        if (app) {
            app->setObjectForKey(gsURL, KSTR("gsURL"));
            app->synchronize();
        }
    }
    logMessage(kModule, this, kLogDebug, "GS URL: %K.", gsURL.get());
    // The shared list is set up once per process, also when a dispatcher starts again. Without a
    // data folder it keeps nothing: its storage would otherwise land wherever the process runs.
    KSmartPtr<KString> dataFolder = helper ? helper->dataFolderPath() : nullptr;
    if (!dataFolder)
        logMessage(kModule, this, kLogWarn, "no data folder: the server list keeps nothing.");
    // The sync method and the URL are set before start, which loads the storage. A list that is
    // started already keeps the values it was given the first time.
    if (dataFolder && !list->isStarted()) {
        list->setUp(dataFolder, VLServerStorageNames::defaultNames(), nullptr, nullptr,
                    helper ? helper->applicationIdentifier() : nullptr, helper ? helper->productCode() : nullptr,
                    helper ? helper->shortVersionString() : nullptr);
        list->setSyncMethod(syncMethod);
        list->setGSURL(gsURL);
        list->start();
    }
    m_serverList = list;
    // terminate and the destructor remove these same observers; one added here has to be removed
    // in both places. The storage-loaded observer is not among them, because start adds it by a
    // rule of its own.
    list->historyObservers.add(this, &VLConnectionDispatcher::connectionHistoryChanged);
    list->sshServerObservers.add(this, &VLConnectionDispatcher::tunnelListChanged);
    list->rdGatewayObservers.add(this, &VLConnectionDispatcher::tunnelListChanged);
    list->credentialObservers.add(this, &VLConnectionDispatcher::tunnelListChanged);
    list->storageErrorObservers.add(this, &VLConnectionDispatcher::cloudStorageFailed);
}

// The first half of the start: proxy, server list, observers and the command line. The proxy comes
// before the server list, so that the list starts with it in place. On a first start no session
// opens here, since handleArgumentList holds the arguments back until continueStart.
void VLConnectionDispatcher::start() {
    logMessage(kModule, this, kLogDebug, "initializing.");
    m_started = true;
    setFocusedConnection(nullptr);
    setUpProxy();
    setUpServerList();
    // The arguments are copied into an array of their own, so a later change of the shared command
    // line does not reach the queued line.
    KSmartPtr<KMutableArray> arguments = KMutableArray::array();
    if (KSmartPtr<KCommandLine> line = KCommandLine::sharedCommandLine())
        if (KSmartPtr<KMutableArray> given = line->arguments())
            arguments->addObjectsFromArray(given);
    KNotificationCenter::defaultCenter()->addObserver(
        kSelector(this, &VLConnectionDispatcher::cloudKeychainStateChanged),
        KSTR("KCloudKeychainStateChangedNotification"), nullptr);
    // The connection and multi-viewer arrays are the constructor's and stay: fresh ones here would
    // end whatever a start again found open without its drop (nothing saved, no history entry,
    // the main window not told).
    // A start without arguments leaves the main window to "isShowingServerListAtStart".
    if (arguments->count() > 0)
        handleArgumentList(arguments);
    // The offer to import the local storage, unless the user switched it off.
    KSmartPtr<KAppSettings> app = KAppSettings::sharedInstance();
    // The observer is removed before it may be added, so a second start does not register it
    // twice, and it also goes away when the user has switched the offer off since.
    m_isObservingStorageLoad = false;
    if (m_serverList) {
        m_serverList->storageLoadedObservers.remove(this);
        if (!(app && app->boolForKey(KSTR("doNotShowStorageImportDialog")))) {
            m_serverList->storageLoadedObservers.add(this, &VLConnectionDispatcher::storageLoaded);
            m_isObservingStorageLoad = true;
        }
    }
}

// Notes the load and tries the offer. The load and the continued start can come in either order;
// offerStorageImportIfReady checks both, so the later of the two brings the offer up.
void VLConnectionDispatcher::storageLoaded(VLServerList* /*list*/, bool /*isAccountStorage*/) {
    if (m_isStorageImportOffered)
        return;
    m_isStorageLoaded = true;
    offerStorageImportIfReady();
}

void VLConnectionDispatcher::offerStorageImportIfReady() {
    // The offer waits for the continued start: the master password (the keychain opens only with
    // it) and the main window come first.
    if (m_isStorageImportOffered || !m_isStorageLoaded || !isStartContinued())
        return;
    KSmartPtr<VLStorageDialogController> offer = VLStorageDialogController::sharedController();
    // A missing controller, or one that makes no offer, leaves the flag false, and a later load
    // tries again. Once the offer is made the observer has nothing left to do.
    m_isStorageImportOffered = offer && offer->offerStorageImport();
    if (m_isStorageImportOffered && m_serverList)
        m_serverList->storageLoadedObservers.remove(this);
}

// Does nothing until continueStart has made the switch, so this call cannot bring the interface up
// early.
void VLConnectionDispatcher::startWebAPI() {
    if (m_webAPISwitch)
        m_webAPISwitch->startWebAPI();
}

// The second half of the start, and its order matters: the window is made before the arguments
// run, as they may open sessions or bring that window up, and the import offer comes last.
void VLConnectionDispatcher::continueStart() {
    logMessage(kModule, this, kLogInfo, "start continued.");
    // Marked first, because offerStorageImportIfReady asks isStartContinued and holds the offer
    // back until then.
    markStartContinued();
    // The local HTTP interface starts only here, after the master password was given.
    if (!m_webAPISwitch)
        m_webAPISwitch = kNew<VLWebAPISwitch>(this, VLServerList::sharedServerList().get(), nullptr, nullptr);
    m_webAPISwitch->startWebAPI();
    // Made hidden now, with its tray icon, so that a start that keeps the list hidden can still
    // bring it up from the tray; the arguments below decide whether it shows.
    if (KSmartPtr<VLMainWindowController> window = VLMainWindowController::sharedController())
        window->createMainWindow();
    if (m_serverList)
        m_serverList->startScanners();
    processDelayedArguments();
    // The list loaded its storage in its start, before the dispatcher listened: that load counts,
    // so that an account's start offers the import too (over the main window made above).
    if (m_isObservingStorageLoad && m_serverList && m_serverList->isStarted() && m_serverList->storage())
        m_isStorageLoaded = true;
    offerStorageImportIfReady();
}

// Ends the sessions and unhooks the dispatcher from the shared objects. m_isTerminating changes
// two other paths: removeMultiViewerController returns at once, and connectionViewerClosed drops a
// record even if its session had failed.
void VLConnectionDispatcher::terminate() {
    logMessage(kModule, this, kLogInfo, "terminating.");
    // No request of the control interface may open a session while the sessions end.
    m_webAPISwitch = nullptr;
    // The focus is given up while the records still exist, because unfocus reaches into the
    // record's viewer and server connection.
    setFocusedConnection(nullptr);
    m_isTerminating = true;
    // Letting the controllers go closes their windows; their requests to be removed are ignored.
    logMessage(kModule, this, kLogDebug, "closing all multiviewers.");
    m_multiViewerControllers->removeAllObjects();
    logMessage(kModule, this, kLogDebug, "dropping all connections.");
    // Takes index 0 until the array is empty instead of counting up, since closing a viewer can
    // remove its record during the pass and shift the others down.
    while (m_connections->count() > 0) {
        KSmartPtr<KObject> element = m_connections->objectAtIndex(0);
        VLConnection* record = kQueryClass<VLConnection>(element);
        if (!record) {
            // Dropping a null record only logs and would leave it at index 0 forever.
            m_connections->removeObjectAtIndex(0);
            continue;
        }
        // A session ended by the program's end keeps its viewer's window state as one ended by
        // closing its window does: the viewer's close hands the state on, and the call drops the
        // record while the dispatcher terminates. A record still there is dropped without one.
        KSmartPtr<VLConnection> held(record);
        if (KSmartPtr<VLViewerWithActions> viewer = record->viewer())
            viewer->close();
        // The close above may have dropped the record through connectionViewerClosed already; the
        // membership test avoids a second drop. Either way the record leaves the list, so index 0
        // changes and the loop ends. held keeps the pointer valid for this test.
        if (m_connections->indexOfObject(record) != KNotFound)
            dropConnection(record, nullptr);
    }
    KNotificationCenter::defaultCenter()->removeObserver(this, nullptr, nullptr);
    if (m_serverList) {
        m_serverList->historyObservers.remove(this);
        m_serverList->sshServerObservers.remove(this);
        m_serverList->rdGatewayObservers.remove(this);
        m_serverList->credentialObservers.remove(this);
        m_serverList->storageErrorObservers.remove(this);
        m_serverList->storageLoadedObservers.remove(this);
    }
    // No update check outlives the program's end.
    if (KSmartPtr<KUpdater> updater = KUpdater::sharedUpdater())
        updater->cancelAllOperations();
    // The list is stopped after the sessions, because dropping them still writes settings,
    // thumbnails and history into it.
    if (m_serverList) {
        m_serverList->stop();
        m_serverList = nullptr;
    }
}

// Null without a focused session, and also while the focused one has no viewer.
KSmartPtr<KObject> VLConnectionDispatcher::focusedViewer() {
    return m_focusedConnection ? KSmartPtr<KObject>(m_focusedConnection->viewer()) : nullptr;
}

// terminate empties the array as a whole; a controller that asks for its own removal meanwhile
// must not change the array in the middle of that. Otherwise the search compares identity and
// stops at the first hit, as the removal may destroy the controller.
void VLConnectionDispatcher::removeMultiViewerController(KObject* controller) {
    if (m_isTerminating || !controller)
        return;
    for (uint64_t i = 0; i < m_multiViewerControllers->count(); ++i) {
        if (m_multiViewerControllers->objectPointerAtIndex(i) != controller)
            continue;
        logMessage(kModule, this, kLogDebug, "removing multiviewer controller.");
        m_multiViewerControllers->removeObjectAtIndex(i);
        return;
    }
}

// ---- Records.

KSmartPtr<VLConnection> VLConnectionDispatcher::connectionForServerConnection(VLServerConnection* connection) {
    // Leads from a report to its record. Null means that the pointer was null or the session has
    // been dropped meanwhile, which callers have to expect of a late report. The record is
    // returned retained, so it stays alive even when the caller's next step takes it off the list.
    for (uint64_t i = 0; connection && i < m_connections->count(); ++i) {
        VLConnection* record = kQueryClass<VLConnection>(m_connections->objectAtIndex(i));
        if (record && record->serverConnection() == connection)
            return record;
    }
    return nullptr;
}

// A record whose dialog was taken away by dropConnectionOfInitDialog is no longer found, so a
// second close or cancel from the same dialog has no effect.
KSmartPtr<VLConnection> VLConnectionDispatcher::connectionForInitDialog(VLInitDialogController* controller) {
    for (uint64_t i = 0; controller && i < m_connections->count(); ++i) {
        VLConnection* record = kQueryClass<VLConnection>(m_connections->objectAtIndex(i));
        if (record && record->initDialogController() == controller)
            return record;
    }
    return nullptr;
}

// The old record loses the focus before the new one gets it, so two sessions are not focused at
// once. Passing the same record again sends it through unfocus and focus; null just clears the
// focus.
void VLConnectionDispatcher::setFocusedConnection(VLConnection* record) {
    if (m_focusedConnection)
        m_focusedConnection->unfocus();
    m_focusedConnection = record;
    if (record)
        record->focus();
}

// The server connection is used without a check: a record gets it in its constructor and gives it
// up in its destructor, with no setter in between.
bool VLConnectionDispatcher::focusedConnectionHasKeyboardMode() {
    return m_focusedConnection && m_focusedConnection->serverConnection()->keyboardMode() != 0;
}

bool VLConnectionDispatcher::isNullModifierKey(KString* key) {
    return m_focusedConnection && m_focusedConnection->serverConnection()->isModifierDisabled(key);
}

// ---- Opening and ending.

KSmartPtr<VLConnection> VLConnectionDispatcher::openConnection(RFBServerSettings* settings, uint32_t flags) {
    if (!settings)
        return nullptr;
    // The session works on a copy of its own, so what it changes does not reach the caller's
    // object. The init dialog shares this copy with the server connection.
    KSmartPtr<RFBServerSettings> copy = kQueryClass<RFBServerSettings>(settings->copy());
    if (!copy)
        return nullptr;
    KSmartPtr<VLServerConnection> serverConnection = kNew<VLServerConnection>(
        static_cast<MVLServerConnectionDelegate*>(this), static_cast<MVLServerConnectionInitDelegate*>(this), copy);
    KSmartPtr<VLInitDialogController> controller = kNew<VLInitDialogController>(this, copy);
    KSmartPtr<VLConnection> record = kNew<VLConnection>(serverConnection, controller, flags);
    // Listed before it is established: the connection may report during that call, and the
    // delegate methods find the record through this list. If the start leads to a drop, the record
    // is still returned, but it is no longer listed.
    m_connections->addObject(record);
    establishConnection(record, flags);
    return record;
}

// Serves the first attempt as well as the dialog's Reconnect, which passes the same record again.
// held keeps the record alive through the calls below, in which it may be dropped.
void VLConnectionDispatcher::establishConnection(VLConnection* record, uint32_t flags) {
    if (!record)
        return;
    KSmartPtr<VLConnection> held(record);
    logMessage(kModule, this, kLogDebug, "establishing connection, flags: 0x%x.", flags);
    KSmartPtr<VLServerConnection> serverConnection = record->serverConnection();
    // The observe bit is cleared before the flags are stored and used: 0x6 (reconnect and observe)
    // becomes 0x2 for an entry that cannot be observed. connectionCreatingViewer later reads the
    // stored flags to decide on view-only.
    if (!serverSupportsObserve(serverConnection->settings())) {
        logMessage(kModule, this, kLogDebug, "dropping observe flag.");
        flags &= ~uint32_t(kVLConnectionFlagObserve);
    }
    record->setFlags(flags);
    serverConnection->establish(flags & kVLConnectionFlagObserve, flags & kVLConnectionFlagCurtain,
                                flags & kVLConnectionFlagFileTransferOnly);
    // A start that failed at once (a tunnel server or gateway that is not stored, no protocol
    // for the entry) has put its error into the dialog already: that error stays in view.
    VLInitDialogController* controller = record->initDialogController();
    // Membership is tested because establish may have led to a drop; a dialog shown then would
    // belong to no session.
    if (controller && m_connections->indexOfObject(record) != KNotFound) {
        if (serverConnection->state() != kVLServerConnectionFailed) {
            if (flags & kVLConnectionFlagReconnect)
                controller->showReconnecting();
            else
                controller->showConnecting();
        }
        controller->showDialog();
    }
    // Reported in either case, so the main window also updates an entry whose session was dropped
    // during the calls above.
    stateChanged(serverConnection);
}

// Turns an entry and the caller's wishes into flags and a session. A live session is brought
// forward first; then the stored default mode is added to the wishes; last comes the choice
// between a scanned computer, its stored twin and an ordinary entry. When a session is brought
// forward the method returns before the history is written.
void VLConnectionDispatcher::establishConnectionWithArguments(RFBServerSettings* settings, bool shouldObserve,
                                                              bool shouldCurtain, bool isFileTransfer) {
    if (!settings)
        return;
    KSmartPtr<KString> type = settings->stringForKey(KSTR("connectionType"));
    KSmartPtr<KObject> agentKind = settings->valueForKey(KSTR("agent.useAgentKind"));
    logMessage(kModule, this, kLogDebug,
               "connecting to server with settings: {%K}, useAgent %K, shouldObserve %d, shouldCurtain %d.", type.get(),
               agentKind.get(), int(shouldObserve), int(shouldCurtain));
    // An entry that is live already is brought to the front instead.
    if (reactivateConnection(settings))
        return;
    KSmartPtr<KAppSettings> app = KAppSettings::sharedInstance();
    // Mode 0 adds observing and mode 2 curtaining; 1, taken when nothing is stored, adds nothing.
    // The mode joins the arguments and does not replace them: shouldObserve with mode 2 gives 0x4
    // | 0x8 = 0xc where observing is supported.
    const int32_t mode = app && app->hasKey(KSTR("kVLSettingsKeyDefaultConnectionMode"))
                             ? app->intForKey(KSTR("kVLSettingsKeyDefaultConnectionMode"))
                             : 1;
    uint32_t flags = 0;
    if (serverSupportsObserve(settings) && (shouldObserve || mode == 0)) {
        flags |= kVLConnectionFlagObserve;
        logMessage(kModule, this, kLogDebug, "observe: %d %d, setting flag.", int(shouldObserve), int(mode == 0));
    }
    if (shouldCurtain || mode == 2) {
        flags |= kVLConnectionFlagCurtain;
        logMessage(kModule, this, kLogDebug, "curtain: %d %d, setting flag.", int(shouldCurtain), int(mode == 2));
    }
    if (isFileTransfer) {
        flags |= kVLConnectionFlagFileTransferOnly;
        logMessage(kModule, this, kLogDebug, "isFT.");
    }
    KSmartPtr<VLServerList> list = VLServerList::sharedServerList();
    KSmartPtr<KString> uid = settings->serverUid();
    // An entry from the scan that is not stored goes one of two ways: without a matched uid it is
    // handed to connectToScannedServer, with one its stored twin is opened instead. An entry that
    // is stored, or that carries no scan information, connects directly.
    const bool stored = list && list->indexOfStoredServerWithUID(uid) != VLServerList::kNotFound;
    KSmartPtr<VLServerInfoConnection> scanned = settings->scannedServerInfoConnection();
    if (!stored && scanned) {
        KSmartPtr<KString> matched = scanned->matchedServerUid();
        if (!matched) {
            logMessage(kModule, this, kLogDebug, "not stored, doesn't match with stored servers.");
            connectToScannedServer(settings, flags);
        } else {
            // The twin goes through this method again and gets the original wishes, not the flags
            // worked out above: the second pass adds the default mode itself, asks whether the
            // twin can be observed and brings a live session of the twin forward.
            KSmartPtr<VLCommonSettings> twin = list ? list->storedServerWithUID(matched) : nullptr;
            if (twin) {
                logMessage(kModule, this, kLogDebug, "not stored, have matched stored with UID %K.",
                           twin->serverUid().get());
                logMessage(kModule, this, kLogDebug, "connecting to stored server.");
            }
            // The file-transfer wish is dropped on the way to the stored twin.
            if (RFBServerSettings* server = kQueryClass<RFBServerSettings>(twin.get()))
                establishConnectionWithArguments(server, shouldObserve, shouldCurtain, false);
        }
    } else {
        logMessage(kModule, this, kLogDebug, "stored or url-generated, proceed with connection.");
        openConnection(settings, flags);
    }
    if (list)
        list->addToHistory(uid);
}

// Ends one session: saves what it learned, stops it, takes the record off the list and then tells
// the main window. windowState is null unless a closing viewer handed one over. held and the local
// server connection keep both objects alive while the list lets go of them.
void VLConnectionDispatcher::dropConnection(VLConnection* record, KObject* windowState) {
    logMessage(kModule, this, kLogDebug, "dropping {%p}.", static_cast<void*>(record));
    if (!record)
        return;
    KSmartPtr<VLConnection> held(record);
    KSmartPtr<VLServerConnection> serverConnection(record->serverConnection());
    // Read before deactivate and drop, and used again at the end for the history, when the record
    // is already gone.
    KSmartPtr<RFBServerSettings> current = serverConnection->settingsToSave();
    // Just a session that got established, and whose entry permits saving, is written back. A
    // failed attempt leaves the stored entry as it was.
    if (current && !current->boolForKey(KSTR("settings.doNotSaveSettings")) && serverConnection->wasEstablished()) {
        // The picture has to be taken here, because the viewer goes away with the record.
        if (shouldStoreThumbnail(current) && record->viewer())
            if (KSmartPtr<KData> thumbnail = record->viewer()->screenshotData(290, 290)) {
                logMessage(kModule, this, kLogDebug, "saving thumbnail.");
                if (KSmartPtr<VLServerList> list = VLServerList::sharedServerList())
                    list->saveThumbnail(thumbnail, current);
            }
        if (windowState) {
            logMessage(kModule, this, kLogDebug, "adding window state.");
            // The window state is merged into the application settings known so far. Writing a
            // fresh dictionary with this one key would lose the others.
            KSmartPtr<KDictionary> known = current->dictionaryForKey(KSTR("generic.appSpecificSettings"));
            KSmartPtr<KMutableDictionary> appSpecific = KMutableDictionary::dictionary();
            if (known)
                appSpecific->addEntriesFromDictionary(known);
            appSpecific->setObjectForKey(windowState, KSTR("windowState"));
            current->setValueForKey(appSpecific, KSTR("generic.appSpecificSettings"));
        }
        saveServerSettings(current);
    }
    serverConnection->deactivate();
    // The protocol connection ends here even while someone else still holds the record.
    serverConnection->drop();
    // Cleared directly and not through setFocusedConnection, which would send an unfocus to a
    // session that has just been ended.
    if (m_focusedConnection == record)
        m_focusedConnection = nullptr;
    // Removed before stateChanged, so that connectionStateForServer no longer finds this session
    // when the main window asks. Releasing held may then destroy the record and close its viewer's
    // windows; from there on the record pointer is good for the log line alone.
    m_connections->removeObject(record);
    held = nullptr;
    stateChanged(serverConnection.get());
    // The history is written even when nothing was saved above, for instance for a session that
    // still had settings but was not established.
    if (current)
        if (KSmartPtr<VLServerList> list = VLServerList::sharedServerList())
            list->addToHistory(current->serverUid());
    logMessage(kModule, this, kLogDebug, "dropped {%p}, %d connections now active.", static_cast<void*>(record),
               int(m_connections->count()));
}

// A key goes to the focused session alone. 0 is returned when no session is open or none has the
// focus. The keysym stays out of the log, because what is typed may be a password.
int32_t VLConnectionDispatcher::forwardKeysym(uint16_t keysym, bool pressed) {
    if (m_connections->count() == 0)
        return 0;
    logMessage(kModule, this, kLogDebug, "xKeysym <REDACTED> isPressed %d.", int(pressed));
    if (!m_focusedConnection)
        return 0;
    return m_focusedConnection->serverConnection()->sendXKeysym(keysym, nullptr, 0, pressed);
}

// Logs the length and not the text, for the same reason as with the keysyms. -1 in the log stands
// for a null text, which is not sent.
void VLConnectionDispatcher::forwardUnicodeString(KString* text) {
    if (m_connections->count() == 0)
        return;
    logMessage(kModule, this, kLogDebug, "unicode string ready (len %d).", text ? int(text->length()) : -1);
    if (text && m_focusedConnection)
        m_focusedConnection->serverConnection()->sendUnicodeString(text);
}

// ---- Arguments and URLs.

bool VLConnectionDispatcher::processArguments(KArray* arguments) {
    // Opens what one command line names and tells whether something in it was usable. Files open
    // during the walk and URLs after it, so a line with a URL first and a connection file second
    // opens the file first.
    if (!arguments)
        return false;
    // The count only: arguments may be URLs with credentials.
    logMessage(kModule, this, kLogDebug, "processing %d argument(s).", int(arguments->count()));
    bool usable = false;
    KSmartPtr<KMutableArray> urls = KMutableArray::array();
    for (uint64_t i = 0; i < arguments->count(); ++i) {
        KString* argument = kQueryClass<KString>(arguments->objectAtIndex(i));
        if (!argument)
            continue;
        KSmartPtr<KString> trimmed = argument->stringByTrimmingWhitespace();
        // Options begin with a dash and are skipped. The trimmed text serves this test alone; the
        // file and URL checks below use the argument as given.
        if (trimmed->hasPrefix(KSTR("-")))
            continue;
        bool isDirectory = false;
        // A folder is no connection file: it is left to the URL check, which drops it.
        if (KFileManager::defaultManager()->fileExistsAtPath(argument, &isDirectory) && !isDirectory) {
            // The call stands left of the "or", so it runs even when usable is true already. The
            // other way round, files after the first success would not be opened. The URL loop
            // below follows the same order.
            usable = openConnectionFile(argument) || usable;
            continue;
        }
        // An argument that is neither a file nor a parsable URL is passed over without an alert.
        if (KURL::URLWithString(argument))
            urls->addObject(argument);
    }
    for (uint64_t i = 0; i < urls->count(); ++i)
        usable = processURL(kQueryClass<KString>(urls->objectAtIndex(i))) || usable;
    return usable;
}

// A line that comes before continueStart is queued, because sessions have to wait for the master
// password and the main window. Later lines run at once, and whether they were usable is not
// passed on.
void VLConnectionDispatcher::handleArgumentList(KArray* arguments) {
    if (!arguments)
        return;
    if (m_arePendingCommandLinesProcessed)
        processArguments(arguments);
    else
        m_pendingCommandLines->addObject(arguments);
}

// An empty line asks for the main window. start queues a line only when it has arguments, so an
// empty one comes from another caller of handleArgumentList.
bool VLConnectionDispatcher::hasEmptyPendingCommandLine() {
    for (uint64_t i = 0; i < m_pendingCommandLines->count(); ++i) {
        KArray* line = kQueryClass<KArray>(m_pendingCommandLines->objectAtIndex(i));
        if (line && line->count() == 0)
            return true;
    }
    return false;
}

void VLConnectionDispatcher::processDelayedArguments() {
    if (m_arePendingCommandLinesProcessed)
        return;
    // Set before the queue is worked off: a line that arrives while another is being processed
    // then runs directly instead of joining the queue, and a second call of this method returns at
    // once.
    m_arePendingCommandLinesProcessed = true;
    logMessage(kModule, this, kLogDebug, "processing delayed command line arguments.");
    // Asked now, because the loop below empties the queue.
    const bool forced = hasEmptyPendingCommandLine();
    if (forced) {
        logMessage(kModule, this, kLogDebug, "force activating main window.");
        if (KSmartPtr<VLMainWindowController> window = VLMainWindowController::sharedController())
            window->activate();
    }
    bool usable = false;
    while (m_pendingCommandLines->count() > 0) {
        KSmartPtr<KObject> element = m_pendingCommandLines->objectAtIndex(0);
        m_pendingCommandLines->removeObjectAtIndex(0);
        if (KArray* line = kQueryClass<KArray>(element))
            usable = processArguments(line) || usable;
    }
    // A forced window is up already, and a usable argument has opened something of its own, so
    // neither consults the setting. Otherwise the window shows unless "isShowingServerListAtStart"
    // is stored as false; a missing key counts as yes.
    if (forced || usable)
        return;
    KSmartPtr<KAppSettings> app = KAppSettings::sharedInstance();
    const bool show =
        !app || !app->hasKey(KSTR("isShowingServerListAtStart")) || app->boolForKey(KSTR("isShowingServerListAtStart"));
    logMessage(kModule, this, kLogDebug, "no usable command-line arguments, showing main window at startup [%d].",
               int(show));
    if (show)
        if (KSmartPtr<VLMainWindowController> window = VLMainWindowController::sharedController())
            window->activate();
}

// Opens one URL and tells whether it led to a connection. The host "stored", in upper or lower
// case, picks an entry of the server list through the parameter byName; another host takes its
// settings from the URL itself. Null returns false silently, while the other failures also show an
// alert.
bool VLConnectionDispatcher::processURL(KString* text) {
    if (!text)
        return false;
    logMessage(kModule, this, kLogDebug, "processing URL: [%K].", redactedURL(text).get());
    KSmartPtr<KString> cleaned = text->stringByReplacingOccurrencesOfString(KSTR("_rfb._tcp."), KSTR(""));
    // A URL scheme may not hold an underscore, so "vlp_ft" is read as its synonym "ft".
    if (cleaned->hasPrefix(KSTR("vlp_ft://")))
        cleaned = KString::stringWithFormat(KSTR("ft://%K"), cleaned->substringFromIndex(9).get());
    KSmartPtr<KURL> url = KURL::URLWithString(cleaned);
    if (!url) {
        showAlert(localized("URL error", "[Common] Invalid URL alert - title"),
                  localized("Parse error", "[Common] Invalid URL alert - error text"));
        return false;
    }
    KSmartPtr<KDictionary> parameters = url->queryParameters();
    KSmartPtr<KString> fullscreenValue =
        parameters ? kQueryClass<KString>(parameters->objectForKey(KSTR("fullscreen"))) : nullptr;
    const bool fullscreen = fullscreenValue && KString::stringsEqual(fullscreenValue->lowercaseString(), KSTR("yes"));
    KSmartPtr<KString> message;
    KSmartPtr<KString> host = url->host();
    if (host && KString::stringsEqual(host->lowercaseString(), KSTR("stored"))) {
        logMessage(kModule, this, kLogDebug, "stored host.");
        KSmartPtr<KString> name = parameters ? kQueryClass<KString>(parameters->objectForKey(KSTR("byName"))) : nullptr;
        KSmartPtr<VLServerList> list = VLServerList::sharedServerList();
        KSmartPtr<RFBServerSettings> stored = name && list ? list->storedServerWithName(name) : nullptr;
        // A user, a password or a port written into the URL counts as a change of address or
        // credentials, just like a forbidden parameter. The port is looked for in the text, since
        // the parsed URL would also answer with the scheme's default port.
        bool refused = url->user() || url->password() || KURL::textNamesPort(cleaned);
        KSmartPtr<KMutableArray> keys = parameters ? parameters->allKeys() : nullptr;
        for (uint64_t i = 0; keys && i < keys->count(); ++i)
            if (KString* key = kQueryClass<KString>(keys->objectAtIndex(i)))
                refused = refused || changesAddressOrCredentials(KString::UTF8String(key));
        // The order picks the message: a missing name comes before an unknown server, and that
        // before a refused change. If the copy below cannot be made, message stays null and the
        // general text at the end is used.
        if (!name) {
            message = localized("Specify the 'byName' parameter.", "[Common] Alert - text");
        } else if (!stored) {
            message = KString::stringWithFormat(localized("The server '%K' was not found.", "[Common] Alert - text"),
                                                name.get());
        } else if (refused) {
            // The URL works on a copy and may not point a stored entry elsewhere or give it
            // other credentials.
            message = localized("The URL may not change the address or the credentials of a stored server.",
                                "[Common] Alert - text");
        } else {
            KSmartPtr<RFBServerSettings> copy = kQueryClass<RFBServerSettings>(stored->copy());
            if (copy) {
                // byName and fullscreen steer this method and are not settings of the entry, so
                // they are taken out before the remaining parameters are applied.
                KSmartPtr<KMutableDictionary> applied = KMutableDictionary::dictionary();
                applied->addEntriesFromDictionary(parameters);
                applied->removeObjectForKey(KSTR("byName"));
                applied->removeObjectForKey(KSTR("fullscreen"));
                copy->applyURLParameters(applied);
                // Written after the parameters, and for false as well as for true, so that the URL
                // decides and a stored full-screen setting does not carry over.
                copy->setBoolForKey(fullscreen, KSTR("kRFBServerSettingsKeyViewerStartFullscreen"));
                establishConnectionWithArguments(copy, false, false, false);
                return true;
            }
        }
    } else {
        logMessage(kModule, this, kLogDebug, "generate settings and connect");
        KSmartPtr<KError> error;
        uint32_t flags = 0;
        KSmartPtr<RFBServerSettings> settings = VLSettingsFromURL::settingsFromURL(cleaned, &error, &flags, nullptr);
        if (settings) {
            // Marks the entry as not to be saved. connectionEstablished, dropConnection and
            // keepAcceptedCertificates look at this key before they write to the server list.
            settings->setBoolForKey(true, KSTR("settings.doNotSaveSettings"));
            settings->setBoolForKey(fullscreen, KSTR("kRFBServerSettingsKeyViewerStartFullscreen"));
            // A file-transfer URL opens only the file manager: the default connection mode
            // (observe, curtain) does not apply to it.
            if (flags & VLSettingsFromURLFlagFileTransfer)
                startFileTransferConnection(settings);
            else
                establishConnectionWithArguments(settings, false, false, false);
            return true;
        }
        message = error ? error->humanReadableDescription() : nullptr;
        logMessage(kModule, this, kLogWarn, "settings generation error %K for URL %K.", message.get(),
                   redactedURL(text).get());
    }
    // The fallback shows the redacted URL, because showAlert also writes the text it displays to
    // the log.
    if (!message)
        message = KString::stringWithFormat(localized("URL %K cannot be opened.", "[Common] Alert - text"),
                                            redactedURL(text).get());
    showAlert(localized("URL error", "Invalid URL - title"), message);
    return false;
}

// Switches the cloud keychain off on this device when its state makes it unusable here: a wrong
// password or a newer version. A notification without a keychain counts as state off; it is
// remembered and has no further effect.
void VLConnectionDispatcher::cloudKeychainStateChanged(KNotification* notification) {
    KKeychainCloud* keychain = notification ? kQueryClass<KKeychainCloud>(notification->object()) : nullptr;
    const int32_t state = keychain ? keychain->state() : KCloudKeychainStateOff;
    // The keychain may tell the same state more than once: the user hears of it once.
    if (keychain == m_reportedKeychain && state == m_reportedKeychainState)
        return;
    // The gate compares the keychain and the state, so another keychain with the same bad state is
    // reported again. Both are remembered before the calls below, so that a notification with the
    // same state coming out of them is not handled twice.
    m_reportedKeychain = keychain;
    m_reportedKeychainState = state;
    if (state != KCloudKeychainStateWrongPassword && state != KCloudKeychainStateNewerVersion)
        return;
    logMessage(kModule, this, kLogDebug, "cloud keychain: bad state (%d), disabling.", state);
    // The password is cleared first, the setting is stored next and the notification goes out
    // last, so its receivers already read the changed setting.
    if (KSmartPtr<VLServerList> list = VLServerList::sharedServerList())
        list->setCloudKeychainPassword(nullptr, false);
    if (KSmartPtr<KAppSettings> app = KAppSettings::sharedInstance()) {
        app->setBoolForKey(false, KSTR("isCloudKeychainEnabled"));
        app->synchronize();
    }
    KNotificationCenter::defaultCenter()->postNotificationName(KSTR("VLAppSettingsChanged"), KNull::null(), nullptr);
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    KSmartPtr<KString> product = helper ? helper->productName() : nullptr;
    KSmartPtr<KString> cloud = helper ? helper->cloudServiceName() : nullptr;
    KSmartPtr<KString> message =
        state == KCloudKeychainStateWrongPassword
            ? KString::stringWithFormat(klocalize("The password was changed externally. Please go to the %K settings "
                                                  "and enable cloud keychain synchronization again.",
                                                  "[Desktop] Alert - message"),
                                        product.get())
            : KString::stringWithFormat(klocalize("You are using a newer version of the %K keychain on your other "
                                                  "device(s). Please upgrade %K.",
                                                  "[Desktop] Alert - message"),
                                        cloud.get(), product.get());
    showAlert(KString::stringWithFormat(klocalize("%K Keychain", "Alert - title"), cloud.get()), message, 2);
}

// m_lastAlert holds the text as "title: text", with null parts left empty, and is logged as it
// stands. Callers therefore have to redact secrets before they come here. The return value is the
// one VLWebAPISwitch gives for the alert.
int32_t VLConnectionDispatcher::showAlert(KString* title, KString* text, int32_t style) {
    m_lastAlert = std::string(title ? KString::UTF8String(title) : "") + ": " + (text ? KString::UTF8String(text) : "");
    logMessage(kModule, this, kLogInfo, "alert: %s", m_lastAlert.c_str());
    return VLWebAPISwitch::showAlert(title, text, style);
}

// Passes the main window a uid and no state, so the state has to be asked for, as through
// connectionStateForServer. connection must not be null, since its state is read for the log
// before anything is checked.
void VLConnectionDispatcher::stateChanged(VLServerConnection* connection) {
    logMessage(kModule, this, kLogDebug, "informing about connection state change (%d).", connection->state());
    RFBServerSettings* entry = connection->settings();
    if (KSmartPtr<VLMainWindowController> window = entry ? VLMainWindowController::sharedController() : nullptr)
        window->connectionStateChanged(entry->serverUid());
}

// The set that comes back from saving holds what changed, and the scanners are told of it right
// away. Without a list or settings nothing happens.
void VLConnectionDispatcher::saveServerSettings(RFBServerSettings* settings) {
    KSmartPtr<VLServerList> list = VLServerList::sharedServerList();
    if (!list || !settings)
        return;
    KSmartPtr<KMutableSet> changed = list->saveServerSettings(settings);
    list->notifyScannersChanged(changed, true);
}

bool VLConnectionDispatcher::shouldStoreThumbnail(RFBServerSettings* settings) {
    if (!settings)
        return false;
    // A subsetting does not decide for itself: the entry stored for its machine UID does. Without
    // a machine UID, or without such an entry, no thumbnail is kept.
    if (!settings->boolForKey(KSTR("settings.isSubsetting")))
        return settings->storeThumbnail();
    KSmartPtr<VLServerList> list = VLServerList::sharedServerList();
    KSmartPtr<KString> machineUID = settings->stringForKey(KSTR("agent.machineUID"));
    KSmartPtr<VLCloudSettings> owner = list && machineUID ? list->storedServerWithMachineUID(machineUID) : nullptr;
    return owner && owner->storeThumbnail();
}

// ---- MVLServerConnectionDelegate.

void VLConnectionDispatcher::connectionError(VLServerConnection* connection, int32_t code) {
    // Code 0 is an ordinary end and drops the record. With another code the record stays listed,
    // so that the dialog can show the error and a Reconnect can start from the same record.
    logMessage(kModule, this, kLogDebug, "connection {%p} error %s (%d).", static_cast<void*>(connection),
               resultDescription(code), code);
    KSmartPtr<VLConnection> record = connectionForServerConnection(connection);
    if (!record)
        return;
    // The file manager's tasks, window and temporary folder do not outlive the failed session.
    connection->closeFileManager();
    VLViewerWithActions* viewer = record->viewer();
    // The focus is given up before the viewer closes, so that keys are not forwarded to a session
    // that has ended.
    if (viewer)
        setFocusedConnection(nullptr);
    if (code == 0) {
        dropConnection(record, nullptr);
        return;
    }
    stateChanged(connection);
    if (VLInitDialogController* controller = record->initDialogController()) {
        // What the session knows beyond the code (the server's own message), cut and with its
        // control characters escaped: it comes from outside. The sentence of the code decides
        // whether it is shown.
        KSmartPtr<KObject> error = connection->connection() ? connection->connection()->lastError() : nullptr;
        KSmartPtr<KString> reason = error ? error->description() : nullptr;
        KSmartPtr<KString> detail =
            reason && reason->length() > 0 ? KString::stringWithUTF8String(logSafeText(reason.get()).c_str()) : nullptr;
        KSmartPtr<KString> text = VLKeyStrings::localizedErrorMessage(code, detail);
        // Three cases show their error without offering Reconnect: an expired connect token, an
        // agent that is too old, and a playback.
        const bool reconnect =
            code != KResultGSConnectTokenExpired && code != KResultGSAgentTooOld && !connection->isPlayback();
        controller->showError(text, reconnect);
    }
    // The viewer closes after the dialog has the error. If this comes back as
    // connectionViewerClosed, the failed state found there keeps the record. The record is asked
    // for its viewer again, as the calls since the first look may have changed it.
    if (viewer && record->viewer())
        record->viewer()->closeViewer(false);
}

void VLConnectionDispatcher::connectionSequenceStarted(VLServerConnection* connection) {
    logMessage(kModule, this, kLogDebug, "connection {%p} sequence started.", static_cast<void*>(connection));
    // The list shows the entry as connecting.
    if (connectionForServerConnection(connection) && connection->currentSettings())
        stateChanged(connection);
}

void VLConnectionDispatcher::connectionCreatingViewer(VLServerConnection* connection) {
    logMessage(kModule, this, kLogDebug, "connection {%p} finished initialization.", static_cast<void*>(connection));
    KSmartPtr<VLConnection> record = connectionForServerConnection(connection);
    if (!record)
        return;
    if (VLInitDialogController* controller = record->initDialogController())
        controller->showProgress(connection->isPlayback()
                                     ? klocalize("Loading...", "[Desktop] Init Dialog - label")
                                     : klocalize("Receiving screen...", "[Desktop] Init Dialog - label"));
    logMessage(kModule, this, kLogDebug, "creating viewer.");
    // The viewer is made by its interface name through the class factory, so no concrete viewer
    // class is named here. If the factory delivers none, the method stops and the record stays
    // without a viewer.
    KSmartPtr<KObject> made =
        KClassFactory::shared()->createInstance(true, VLViewerWithActions_statics::typeNameVal, 0);
    VLViewerWithActions* viewer = kQueryClass<VLViewerWithActions>(made);
    if (!viewer)
        return;
    // Viewer and connection are linked both ways, and the record knows its viewer, before the
    // viewer is initialised. Reports that initialisation sets off need this: VLConnection::focus,
    // for example, does nothing for a record without a viewer.
    viewer->setServerConnection(connection);
    record->setViewer(viewer);
    connection->attachViewer(viewer);
    viewer->initializeViewOnly(record->flags() & kVLConnectionFlagObserve);
}

void VLConnectionDispatcher::connectionFramebufferProgress(VLServerConnection* connection, int32_t percent) {
    logMessage(kModule, this, kLogDebug, "connection {%p} fetching framebuffer: %d %%.", static_cast<void*>(connection),
               percent);
    KSmartPtr<VLConnection> record = connectionForServerConnection(connection);
    if (record && record->initDialogController())
        record->initDialogController()->setProgress(percent);
}

// Runs once the first picture is there. What the session learned is kept first, then the dialog
// closes and the viewer is refreshed, and after that the connection may go on. A report for a
// dropped record ends at the settings check.
void VLConnectionDispatcher::connectionEstablished(VLServerConnection* connection) {
    logMessage(kModule, this, kLogDebug, "connection {%p} fetched framebuffer.", static_cast<void*>(connection));
    KSmartPtr<VLConnection> record = connectionForServerConnection(connection);
    KSmartPtr<RFBServerSettings> current = record ? connection->settingsToSave() : nullptr;
    if (!current)
        return;
    // replyToRequest set this flag (0x20) when the user chose to keep a gateway login. Writing
    // waits until the session is established, so a login that failed does not get stored.
    if (record->flags() & kVLConnectionFlagSaveGatewayCredentials)
        saveGatewayCredentials(connection);
    // Has to precede adoptSettings below: it compares the record's own entry with the live
    // settings, and adoptSettings gives the connection a new entry.
    keepAcceptedCertificates(connection);
    // What the session learned (the credentials the user chose to keep, the user name it logged
    // in with, the settings changed on the way) is kept with the entry, and a Reconnect of this
    // record starts from it.
    if (!current->boolForKey(KSTR("settings.doNotSaveSettings")) && connection->wasEstablished()) {
        logMessage(kModule, this, kLogDebug, "saving server settings.");
        saveServerSettings(current);
    }
    // A copy: the list keeps the saved object as its entry.
    connection->adoptSettings(kQueryClass<RFBServerSettings>(current->copy()));
    logMessage(kModule, this, kLogDebug, "closing initDialog.");
    if (VLInitDialogController* controller = record->initDialogController())
        controller->closeDialog();
    connection->refreshViewerAndKeyboard();
    // The protocol connection waits for this before it runs the session.
    connection->continueWithInit();
    logMessage(kModule, this, kLogDebug, "informing about connection state change.");
    stateChanged(connection);
    // The Window menu lists the session's window.
    if (KSmartPtr<VLMainWindowController> window = VLMainWindowController::sharedController())
        window->viewerWindowOpened(record->viewer());
}

// Tunnel server and gateway are stored independently, so a failure with the first is logged and
// the second still gets its turn. Observers hear of a successful store alone; tunnelListChanged of
// this class is one of them.
void VLConnectionDispatcher::saveGatewayCredentials(VLServerConnection* connection) {
    logMessage(kModule, this, kLogDebug, "saving gateway credentials.");
    // Only a tunnel server or gateway the entry took from the stored ones is stored again: one
    // the entry carries itself is kept with the entry.
    SSHServerSettings* tunnel = connection->sshServerIsStored() ? connection->sshServer() : nullptr;
    RDGServerSettings* gateway = connection->rdGatewayIsStored() ? connection->rdGateway() : nullptr;
    KSmartPtr<VLServerList> list = VLServerList::sharedServerList();
    KSmartPtr<VLServerStorage> storage = list ? list->storage() : nullptr;
    if (!storage)
        return;
    if (tunnel) {
        const KResult stored = storage->storeSSHServer(tunnel);
        if (kFailed(stored))
            logMessage(kModule, this, kLogWarn, "storing the SSH server failed: %s (%d).", resultDescription(stored),
                       stored);
        else
            list->sshServerObservers.notifyAll(list.get());
    }
    if (!gateway)
        return;
    const KResult stored = storage->storeRDGateway(gateway);
    if (kFailed(stored)) {
        logMessage(kModule, this, kLogWarn, "storing the RD gateway failed: %s (%d).", resultDescription(stored),
                   stored);
        return;
    }
    list->rdGatewayObservers.notifyAll(list.get());
}

void VLConnectionDispatcher::keepAcceptedCertificates(VLServerConnection* connection) {
    // When the live settings are the entry itself there is nothing to carry over. Otherwise the
    // two certificate lists, kept under separate keys, are treated alike, one after the other.
    RFBServerSettings* entry = connection->settings();
    KSmartPtr<RFBServerSettings> live = connection->currentSettings();
    if (!entry || !live || live.get() == entry)
        return;
    for (const char* name : {"rdp.certStore", RFBSettings::kAcceptedCertificatesKey})
        keepAcceptedCertificates(entry, live.get(), KString::constantString(name));
}

// Carries one list of accepted certificates from the live session to the record's entry, to a
// saved copy of the stored entry and to the object the list held before. If the stored entry has
// an equal list already, nothing is written, so a session that accepted nothing new causes no
// save.
void VLConnectionDispatcher::keepAcceptedCertificates(RFBServerSettings* entry, RFBServerSettings* live, KString* key) {
    KSmartPtr<KDictionary> accepted = live->dictionaryForKey(key);
    if (!accepted)
        return;
    // The record's copy, for its next attempt (the init dialog's Reconnect).
    entry->setValueForKey(accepted, key);
    // For an entry that is not to be saved, one made from a URL for instance, the acceptance lasts
    // as long as this record.
    if (entry->boolForKey(KSTR("settings.doNotSaveSettings")))
        return;
    KSmartPtr<VLServerList> list = VLServerList::sharedServerList();
    KSmartPtr<VLCommonSettings> found = list ? list->storedServerWithUID(entry->serverUid()) : nullptr;
    RFBServerSettings* stored = kQueryClass<RFBServerSettings>(found.get());
    if (!stored)
        return;
    KSmartPtr<KDictionary> known = stored->dictionaryForKey(key);
    if (known && known->isEqual(accepted.get()))
        return;
    logMessage(kModule, this, kLogDebug, "keeping the server certificates the session accepted with the entry.");
    // Saved as a changed copy: the storage compares what it is given with its own entry, which a
    // change made on that entry itself would leave unwritten.
    KSmartPtr<RFBServerSettings> kept = kQueryClass<RFBServerSettings>(stored->copy());
    if (!kept)
        return;
    kept->setValueForKey(accepted, key);
    KSmartPtr<KMutableSet> changed = list->saveServerSettings(kept);
    // The entry the list held until now, for whoever still holds it.
    stored->setValueForKey(accepted, key);
    list->notifyScannersChanged(changed, true);
}

// Closes the dialog as connectionEstablished does, but saves nothing and needs no viewer. Without
// current settings the report is ignored and the dialog stays.
void VLConnectionDispatcher::connectionFileManagerReady(VLServerConnection* connection) {
    logMessage(kModule, this, kLogDebug, "connection {%p} file manager ready.", static_cast<void*>(connection));
    KSmartPtr<VLConnection> record = connectionForServerConnection(connection);
    if (!record || !connection->currentSettings())
        return;
    logMessage(kModule, this, kLogDebug, "closing initDialog.");
    if (record->initDialogController())
        record->initDialogController()->closeDialog();
    stateChanged(connection);
}

void VLConnectionDispatcher::connectionFocused(VLServerConnection* connection) {
    logMessage(kModule, this, kLogDebug, "connection focused.");
    KSmartPtr<VLConnection> record = connectionForServerConnection(connection);
    // A connection without a record gives null here, which clears the focus.
    setFocusedConnection(record);
    KSmartPtr<VLEventsHelper> events = VLEventsHelper::sharedHelper();
    // The Caps Lock state may have changed while another window had the keyboard, so the session
    // is given the present one.
    if (events)
        connection->setCapsLockState(events->capsLockState());
    logMessage(kModule, this, kLogDebug, "enabling global input lock.");
    if (events)
        events->enableGlobalInputLock();
}

void VLConnectionDispatcher::connectionUnfocused(VLServerConnection* connection) {
    logMessage(kModule, this, kLogDebug, "connection unfocused.");
    logMessage(kModule, this, kLogDebug, "disabling global input lock.");
    if (KSmartPtr<VLEventsHelper> events = VLEventsHelper::sharedHelper())
        events->disableGlobalInputLock();
    KSmartPtr<VLConnection> record = connectionForServerConnection(connection);
    // Cleared only if this record still holds the focus. When the user switches windows, the new
    // one may report its focus before the old one reports the loss; without the test the old one
    // would take the focus away again.
    if (record && record.get() == m_focusedConnection)
        setFocusedConnection(nullptr);
}

void VLConnectionDispatcher::connectionViewerClosed(VLServerConnection* connection, KObject* windowState) {
    logMessage(kModule, this, kLogDebug, "viewer window closed.");
    logMessage(kModule, this, kLogDebug, "disabling global input lock.");
    if (KSmartPtr<VLEventsHelper> events = VLEventsHelper::sharedHelper())
        events->disableGlobalInputLock();
    setFocusedConnection(nullptr);
    KSmartPtr<VLConnection> record = connectionForServerConnection(connection);
    if (!record)
        return;
    // Told before the drop, while the record can still name its viewer.
    if (KSmartPtr<VLMainWindowController> window = VLMainWindowController::sharedController())
        window->viewerWindowClosed(record->viewer());
    // A session that has not failed ends with its window, and its window state goes along to be
    // saved. A failed one stays listed for its dialog, whose Reconnect needs the record, unless
    // the program is ending.
    if (connection->state() != kVLServerConnectionFailed || m_isTerminating) {
        logMessage(kModule, this, kLogDebug, "dropping connection now.");
        dropConnection(record, windowState);
        return;
    }
    logMessage(kModule, this, kLogDebug, "connection was in error state, do nothing.");
    // The viewer is detached before its windows close and then leaves the record. A later attempt
    // gets a new one in connectionCreatingViewer.
    if (VLViewerWithActions* viewer = record->viewer()) {
        connection->detachViewer();
        viewer->closeWindows();
        record->setViewer(nullptr);
    }
}

void VLConnectionDispatcher::connectionViewerError(VLServerConnection* connection, KString* error) {
    logMessage(kModule, this, kLogDebug, "connection {%p} viewer error [%s].", static_cast<void*>(connection),
               error ? KString::UTF8String(error) : "(null)");
    KSmartPtr<VLConnection> record = connectionForServerConnection(connection);
    if (!record)
        return;
    // Closing the viewer may lead to a drop of the session. The retained record outlives that, so
    // its dialog can still be asked for below.
    if (VLViewerWithActions* viewer = record->viewer()) {
        setFocusedConnection(nullptr);
        viewer->closeViewer(false);
    }
    stateChanged(connection);
    if (VLInitDialogController* controller = record->initDialogController())
        controller->showError(error, true);
}

void VLConnectionDispatcher::connectionReleaseGlobalInputLock(VLServerConnection*) {
    logMessage(kModule, this, kLogDebug, "disabling global input lock.");
    if (KSmartPtr<VLEventsHelper> events = VLEventsHelper::sharedHelper())
        events->disableGlobalInputLock();
}

// ---- MVLServerConnectionInitDelegate.

void VLConnectionDispatcher::requestSecurityType(VLServerConnection* connection, KArray* types) {
    logMessage(kModule, this, kLogDebug, "connection {%p} requests security type.", static_cast<void*>(connection));
    KSmartPtr<VLConnection> record = connectionForServerConnection(connection);
    if (!record || !record->initDialogController())
        return;
    // An empty offer leaves nothing to choose from, so the dialog shows an error with Reconnect
    // instead of a question.
    if (!types || types->count() == 0) {
        record->initDialogController()->showError(
            klocalize("The server does not support known security types.",
                      "[Desktop] Init Dialog - Failing if we do not support server offered security"),
            true);
        return;
    }
    // Apple authentication (30): a VNC password the system keeps for the computer's Bonjour
    // service becomes the entry's Apple login.
    bool offersApple = false;
    for (uint64_t i = 0; i < types->count(); ++i)
        if (KNumber* type = kQueryClass<KNumber>(types->objectPointerAtIndex(i)))
            offersApple = offersApple || type->intValue() == 30;
    // Just VNC settings can take the Apple login. For another entry, or without type 30 in the
    // offer, list stays null and the lookup is skipped. A lookup result below 0 leaves the login
    // as it was. The login is set before the request is built from the same connection.
    RFBSettings* vnc = kQueryClass<RFBSettings>(connection->settings());
    KSmartPtr<VLServerList> list = offersApple && vnc ? VLServerList::sharedServerList() : nullptr;
    KSmartPtr<KString> account;
    KSmartPtr<KString> password;
    if (list && list->lookupBonjourVNCPassword(vnc, &account, &password) >= 0)
        vnc->setAppleUsername(account, password);
    connection->askUser(VLRFBRequestAdapter::securityTypeRequest(connection, types));
}

// Neither this method nor the SSH password one looks for a record or a dialog: requestAnswer does
// that for the request and cancels it when nobody can answer. The flag tells the two secrets
// apart, true for the passphrase and false for the password.
void VLConnectionDispatcher::requestSSHKeyPassphrase(VLServerConnection* connection) {
    logMessage(kModule, this, kLogDebug, "connection {%p} requests SSH key passphrase.",
               static_cast<void*>(connection));
    connection->askUser(VLSSHRequestAdapter::secretRequest(connection, true));
}

void VLConnectionDispatcher::requestSSHPassword(VLServerConnection* connection) {
    logMessage(kModule, this, kLogDebug, "connection {%p} requests SSH password.", static_cast<void*>(connection));
    connection->askUser(VLSSHRequestAdapter::secretRequest(connection, false));
}

void VLConnectionDispatcher::requestAMTPassword(VLServerConnection* connection) {
    logMessage(kModule, this, kLogDebug, "connection {%p} requests AMT password.", static_cast<void*>(connection));
}

void VLConnectionDispatcher::requestSessionSelect(VLServerConnection* connection, KString* consoleUser, bool wouldAsk,
                                                  bool wouldLogin) {
    logMessage(kModule, this, kLogDebug, "connection {%p} requests Session Select phase.",
               static_cast<void*>(connection));
    KSmartPtr<VLConnection> record = connectionForServerConnection(connection);
    if (!record || !record->initDialogController())
        return;
    // The user logging in is the entry's Apple login, as the session knows it now.
    KSmartPtr<RFBServerSettings> current = connection->currentSettings();
    // Settings other than VNC, or none at all, give a null login user; the question is asked all
    // the same.
    RFBSettings* vnc = kQueryClass<RFBSettings>(current.get());
    KSmartPtr<KString> loginUser = vnc ? vnc->appleUsername() : nullptr;
    connection->askUser(
        VLRFBRequestAdapter::sessionChoiceRequest(connection, consoleUser, loginUser, wouldAsk, wouldLogin));
}

void VLConnectionDispatcher::requestRDPAuth(VLServerConnection* connection, KString* user, KString* password,
                                            KString* domain) {
    askRDPCredentials(connection, user, password, domain, false);
}

void VLConnectionDispatcher::askRDPCredentials(VLServerConnection* connection, KString* user, KString* password,
                                               KString* domain, bool gateway) {
    // The server's and the gateway's questions log alike.
    logMessage(kModule, this, kLogDebug, "connection {%p} requests RDP Auth.", static_cast<void*>(connection));
    // Both RDP logins take this path, and the gateway flag tells the request which of the two is
    // meant. Without a dialog the question is not made at all.
    KSmartPtr<VLConnection> record = connectionForServerConnection(connection);
    if (!record || !record->initDialogController())
        return;
    RFBServerSettings* settings = connection->settings();
    connection->askUser(VLRDPRequestAdapter::credentialsRequest(connection, user, password, domain, gateway,
                                                                settings && settings->needStoreAuth()));
}

void VLConnectionDispatcher::requestRDPCertificateAcceptance(VLServerConnection* connection, KString* host,
                                                             KObject* certificate, bool flag, int32_t) {
    // The certificate goes through a class query on its way, so an object of another class reaches
    // the request as null. The trailing number of the event has no part in the question.
    logMessage(kModule, this, kLogDebug, "connection {%p} requests RDP certificate acceptance.",
               static_cast<void*>(connection));
    // Nobody to decide refuses the session rather than leaving it waiting (`requestAnswer`).
    connection->askUser(
        VLRDPRequestAdapter::certificateRequest(connection, host, kQueryClass<KSSLCertificate>(certificate), flag));
}

void VLConnectionDispatcher::requestRDPGatewayAuth(VLServerConnection* connection, KString* user, KString* password,
                                                   KString* domain) {
    askRDPCredentials(connection, user, password, domain, true);
}

void VLConnectionDispatcher::rdpLogonNotice(VLServerConnection* connection, int32_t code) {
    logMessage(kModule, this, kLogDebug, "connection {%p} received RDP logon notice %d.",
               static_cast<void*>(connection), code);
    KSmartPtr<VLConnection> record = connectionForServerConnection(connection);
    // A notice of 0 is logged but not shown.
    if (code != 0 && record && record->initDialogController())
        record->initDialogController()->showLogonNotice(code);
}

void VLConnectionDispatcher::requestVLPAuth(VLServerConnection* connection, KArray* types) {
    logMessage(kModule, this, kLogDebug, "connection {%p} requests VLP Auth.", static_cast<void*>(connection));
    KSmartPtr<VLConnection> record = connectionForServerConnection(connection);
    if (!record || !record->initDialogController())
        return;
    // Checked before the question is made, since without a usable type the user would have nothing
    // to choose. This error comes without Reconnect, unlike the one for an empty VNC offer.
    if (!VLPSettings::hasAvailableAuthType(types)) {
        record->initDialogController()->showError(
            localized("No available authentication types", "[VUNE] no avail auth, user is not allowed"), false);
        return;
    }
    connection->askUser(VLVLPRequestAdapter::authRequest(connection, types));
}

void VLConnectionDispatcher::requestVLPSessionSelect(VLServerConnection* connection, KArray* sessions) {
    logMessage(kModule, this, kLogDebug, "connection {%p} requests VLP session select.",
               static_cast<void*>(connection));
    connection->askUser(VLVLPRequestAdapter::sessionRequest(connection, sessions));
}

// The record is kept and its dialog shows the failure, with a reason that may be null. If the user
// then chooses Reconnect, initDialogReconnect clears the login before the next attempt.
void VLConnectionDispatcher::authenticationFailed(VLServerConnection* connection, int32_t code, KString* reason) {
    KSmartPtr<VLConnection> record = connectionForServerConnection(connection);
    if (record && record->initDialogController())
        record->initDialogController()->showAuthError(code, reason);
}

void VLConnectionDispatcher::sessionSelectFailed(VLServerConnection* connection) {
    logMessage(kModule, this, kLogDebug, "connection {%p} Session Select failed", static_cast<void*>(connection));
    KSmartPtr<VLConnection> record = connectionForServerConnection(connection);
    if (record && record->initDialogController())
        record->initDialogController()->sessionSelectFailed();
}

void VLConnectionDispatcher::msrdpDialogVisibilityChanged(VLServerConnection* connection, bool visible) {
    logMessage(kModule, this, kLogDebug, "connection {%p} did change msrdp dialog visibility.",
               static_cast<void*>(connection));
    KSmartPtr<VLConnection> record = connectionForServerConnection(connection);
    if (!record || !record->initDialogController())
        return;
    // The init dialog gives way while the other dialog is visible, and afterwards goes to its
    // authenticating state.
    if (visible)
        record->initDialogController()->hideDialog();
    else
        record->initDialogController()->showAuthenticating();
}

void VLConnectionDispatcher::requestCertificateAcceptance(VLServerConnection* connection, KObject* certificate,
                                                          KString* reason) {
    logMessage(kModule, this, kLogDebug, "connection {%p} requests certificate acceptance.",
               static_cast<void*>(connection));
    KSmartPtr<VLConnection> record = connectionForServerConnection(connection);
    if (!record || !record->initDialogController())
        return;
    // A value the certificate lacks is left out of the dictionary, and an object that is no
    // KSSLCertificate leaves it empty. The question is asked in either case, so the decision stays
    // with the user.
    KSmartPtr<KMutableDictionary> fields = KMutableDictionary::dictionary();
    if (KSSLCertificate* x509 = kQueryClass<KSSLCertificate>(certificate)) {
        if (KSmartPtr<KString> subject = x509->subjectCommonName())
            fields->setObjectForKey(subject, KSTR("subject"));
        if (KSmartPtr<KString> issuer = x509->issuerCommonName())
            fields->setObjectForKey(issuer, KSTR("issuer"));
        if (KSmartPtr<KString> fingerprint = x509->fingerprint())
            fields->setObjectForKey(fingerprint, KSTR("fingerprint"));
    }
    connection->askUser(VLRFBRequestAdapter::certificateRequest(connection, fields, reason));
}

// Puts a question into the dialog of the record. The answer comes back through initDialogAnswer or
// one of the action methods below it, and both ways end in replyToRequest.
void VLConnectionDispatcher::requestAnswer(VLServerConnection* connection, VLSessionRequest* request) {
    logMessage(kModule, this, kLogDebug, "connection {%p} requests %s.", static_cast<void*>(connection),
               request ? request->form().c_str() : "(null)");
    if (!request)
        return;
    KSmartPtr<VLConnection> record = connectionForServerConnection(connection);
    if (!record || !record->initDialogController()) {
        // Nobody can answer: the question is cancelled rather than left waiting.
        request->reply()->cancel();
        return;
    }
    record->initDialogController()->ask(request);
}

// ---- The init dialog's answers.

void VLConnectionDispatcher::initDialogClose(VLInitDialogController* controller) {
    logMessage(kModule, this, kLogDebug, "init dialog: close.");
    dropConnectionOfInitDialog(controller);
}

void VLConnectionDispatcher::initDialogCancel(VLInitDialogController* controller) {
    logMessage(kModule, this, kLogDebug, "init dialog: cancel.");
    dropConnectionOfInitDialog(controller);
}

void VLConnectionDispatcher::dropConnectionOfInitDialog(VLInitDialogController* controller) {
    // Close and Cancel end alike: the session is dropped without a window state. A dialog that
    // belongs to no record is ignored.
    KSmartPtr<VLConnection> record = connectionForInitDialog(controller);
    if (!record)
        return;
    // A certificate still waiting for its answer is refused by the drop (the cancel wakes the
    // connection's thread).
    record->setInitDialogController(nullptr);
    // With the dialog already taken from the record, a report that arrives during the drop finds
    // no dialog to write to.
    dropConnection(record, nullptr);
}

void VLConnectionDispatcher::initDialogReconnect(VLInitDialogController* controller) {
    logMessage(kModule, this, kLogDebug, "init dialog: reconnect.");
    KSmartPtr<VLConnection> record = connectionForInitDialog(controller);
    if (!record)
        return;
    VLServerConnection* server = record->serverConnection();
    if (server && server->state() == kVLServerConnectionAuthenticationFailed) {
        // What the server refused is not offered again.
        logMessage(kModule, this, kLogDebug, "reconnecting after auth fail, clearing auth info.");
        if (KSmartPtr<RFBServerSettings> settings = server->settings()) {
            // Loaded before they are cleared, so that clearing acts on the credentials themselves
            // and not on settings still waiting for them.
            settings->ensureCredentialsLoaded();
            settings->clearAuthInfo();
        }
    }
    // The record keeps its flags and gains the reconnect bit: an observing session goes from 0x4
    // to 0x6. Record and dialog are used again, and no second entry appears in the list.
    establishConnection(record, record->flags() | kVLConnectionFlagReconnect);
}

// From here to initDialogVLPSessionSelected the methods, apart from the retry, pack the dialog's
// input into a VLSessionAnswer and name the action it belongs to; answerDialogAction then finds
// the question. Action and answer have to fit the request that is open, or the answer is ignored.
void VLConnectionDispatcher::initDialogConnect(VLInitDialogController* controller, int32_t securityType,
                                               KString* username, KString* password, bool storeAuth) {
    logMessage(kModule, this, kLogDebug,
               "init dialog: connect, securityType %d, username <REDACTED>, password <REDACTED>, storeAuth %d.",
               securityType, int(storeAuth));
    answerDialogAction(controller, kVLInitDialogActionConnect,
                       VLSessionAnswer::credentials(securityType, username, password, storeAuth));
}

void VLConnectionDispatcher::initDialogSSHKeyPassphraseReady(VLInitDialogController* controller, KString* passphrase,
                                                             bool storeAuth) {
    logMessage(kModule, this, kLogDebug, "init dialog: SSH key passphrase ready");
    // Type 0 and a null user name fill the places a passphrase has no use for; the passphrase
    // itself travels in the password's place.
    answerDialogAction(controller, kVLInitDialogActionSSHKeyPassphrase,
                       VLSessionAnswer::credentials(0, nullptr, passphrase, storeAuth));
}

void VLConnectionDispatcher::initDialogSSHPasswordReady(VLInitDialogController* controller, KString* password,
                                                        bool storeAuth) {
    logMessage(kModule, this, kLogDebug, "init dialog: SSH password ready");
    answerDialogAction(controller, kVLInitDialogActionSSHPassword,
                       VLSessionAnswer::credentials(0, nullptr, password, storeAuth));
}

void VLConnectionDispatcher::initDialogSessionSelectGuest(VLInitDialogController* controller) {
    logMessage(kModule, this, kLogDebug, "init dialog: Session Select: guest.");
    // The guest choice is an answer left at its defaults, while the virtual one sets ownSession.
    answerDialogAction(controller, kVLInitDialogActionSessionGuest, VLSessionAnswer());
}

void VLConnectionDispatcher::initDialogSessionSelectVirtual(VLInitDialogController* controller) {
    logMessage(kModule, this, kLogDebug, "init dialog: Session Select: virtual.");
    VLSessionAnswer answer;
    answer.ownSession = true;
    answerDialogAction(controller, kVLInitDialogActionSessionVirtual, answer);
}

void VLConnectionDispatcher::initDialogSessionSelectRetry(VLInitDialogController* controller) {
    logMessage(kModule, this, kLogDebug, "init dialog: Session Select: retry.");
    // Retry answers no question: it lets the connection go on with its initialisation, and the
    // dialog's state is not changed here.
    if (KSmartPtr<VLConnection> record = connectionForInitDialog(controller))
        record->serverConnection()->continueWithInit();
}

void VLConnectionDispatcher::initDialogRDPAuth(VLInitDialogController* controller, KString* username, KString* password,
                                               KString* domain, bool storeAuth) {
    logMessage(kModule, this, kLogDebug,
               "init dialog: RDP Auth: username <REDACTED>, password <REDACTED>, domain <REDACTED>, storeAuth %d.",
               int(storeAuth));
    VLSessionAnswer answer = VLSessionAnswer::credentials(0, username, password, storeAuth);
    // Set separately, because credentials takes no domain.
    answer.domain = domain;
    answerDialogAction(controller, kVLInitDialogActionRDPAuth, answer);
}

void VLConnectionDispatcher::initDialogCertificateAccepted(VLInitDialogController* controller) {
    logMessage(kModule, this, kLogDebug, "init dialog: RDP Auth: certificate accepted.");
    VLSessionAnswer answer;
    // Acceptance has to be stated in the answer. Closing or cancelling the dialog is the way to
    // refuse, since that drops the session.
    answer.accepted = true;
    answerDialogAction(controller, kVLInitDialogActionCertificateAccepted, answer);
}

void VLConnectionDispatcher::initDialogRDPGatewayAuth(VLInitDialogController* controller, KString* username,
                                                      KString* password, KString* domain, bool storeAuth) {
    logMessage(kModule, this, kLogDebug,
               "init dialog: RDP GW Auth: username <REDACTED>, password <REDACTED>, domain <REDACTED>, storeAuth %d.",
               int(storeAuth));
    VLSessionAnswer answer = VLSessionAnswer::credentials(0, username, password, storeAuth);
    answer.domain = domain;
    answerDialogAction(controller, kVLInitDialogActionRDPGatewayAuth, answer);
}

void VLConnectionDispatcher::initDialogVLPAuthDataReady(VLInitDialogController* controller, int32_t authType,
                                                        KString* username, KString* password, bool storeAuth) {
    logMessage(kModule, this, kLogDebug, "init dialog: VLP Auth: data ready.");
    answerDialogAction(controller, kVLInitDialogActionVLPAuth,
                       VLSessionAnswer::credentials(authType, username, password, storeAuth));
}

void VLConnectionDispatcher::initDialogVLPSessionSelected(VLInitDialogController* controller, KString* sessionID) {
    logMessage(kModule, this, kLogDebug, "init dialog: VLP Auth: session selected.");
    VLSessionAnswer answer;
    answer.sessionID = sessionID;
    answerDialogAction(controller, kVLInitDialogActionVLPSession, answer);
}

void VLConnectionDispatcher::answerDialogAction(VLInitDialogController* controller, int32_t action,
                                                const VLSessionAnswer& answer) {
    KSmartPtr<VLConnection> record = connectionForInitDialog(controller);
    if (!record)
        return;
    // Three cases follow. An open question that expects this action gets the answer. One that
    // expects another action keeps it out, so that accepting a certificate, for example, does not
    // answer a password question. If nothing is open, a request is made for the action from the
    // session's connection.
    KSmartPtr<VLSessionRequest> request = controller->pendingRequest();
    if (request && !request->reply()->isDone() && request->answerAction(answer) != action) {
        // The dialog asks something else: that question keeps waiting for its own answer.
        logMessage(kModule, this, kLogDebug, "init dialog: %s does not take action %d.", request->form().c_str(),
                   action);
        return;
    }
    if (!request || request->reply()->isDone()) {
        // Nothing the dialog shows asks for this answer: it goes to the protocol connection the
        // session holds now, as that protocol's own request would have it.
        const VLInitDialogActionEntry* entry = VLSessionRequestAdapter::dialogAction(action);
        // An action without an entry, or an entry without a maker, leaves request null, and the
        // answer goes nowhere.
        request = entry && entry->request ? entry->request(record->serverConnection()) : nullptr;
    }
    if (request)
        replyToRequest(record, controller, request, answer);
}

// The direct way: the dialog names the request itself, so no action has to be matched. The line
// for the log is worded by the request, as it depends on the kind of answer.
void VLConnectionDispatcher::initDialogAnswer(VLInitDialogController* controller, VLSessionRequest* request,
                                              const VLSessionAnswer& answer) {
    if (!request)
        return;
    logMessage(kModule, this, kLogDebug, "%s", request->logLine(answer).c_str());
    if (KSmartPtr<VLConnection> record = connectionForInitDialog(controller))
        replyToRequest(record, controller, request, answer);
}

void VLConnectionDispatcher::replyToRequest(VLConnection* record, VLInitDialogController* controller,
                                            VLSessionRequest* request, const VLSessionAnswer& answer) {
    // Answering may end the session, and with it the last other owner of the request or the
    // dialog. These references keep both usable until the method returns; the record is held by
    // the callers.
    KSmartPtr<VLSessionRequest> held(request);
    KSmartPtr<VLInitDialogController> heldController(controller);
    // A stored tunnel server or RD Gateway keeps what was typed once the session is live.
    if (answer.save && request->keepsGatewayCredentials())
        record->setFlags(record->flags() | kVLConnectionFlagSaveGatewayCredentials);
    const bool certificate = request->kind() == VLSessionRequestKind::Certificate;
    // The dialog changes its state before the answer goes out, so that what the answer brings
    // about, such as an error or the next question, comes after it and is not covered up. A
    // certificate is the exception and is handled below.
    if (request->followUp() == VLRequestFollowUp::Authenticating)
        controller->showAuthenticating();
    else if (request->followUp() == VLRequestFollowUp::Connecting && !certificate)
        controller->showConnecting();
    request->reply()->answer(answer);
    // An accepted certificate shows the connecting state once the decision went out.
    if (request->followUp() == VLRequestFollowUp::Connecting && certificate)
        controller->showConnecting();
}

// ---- Server actions.

bool VLConnectionDispatcher::hasConnectionForServer(KString* serverUID) {
    // A session whose own state is still 0 counts as well when it has a dialog, because
    // connectionStateForServer then answers 1.
    return connectionStateForServer(serverUID) != 0;
}

// Tells two failures apart: a null name is an invalid argument, and an action that was not
// performed comes back as not found.
KResult VLConnectionDispatcher::performServerAction(KString* name, KDictionary* options) {
    if (!name)
        return KResultInvalidArguments;
    KSmartPtr<VLServerAction> action = kNew<VLServerAction>(name, options);
    return VLServerAction::perform(action, this) ? KResultOK : KResultNotFound;
}

KSmartPtr<KArray> VLConnectionDispatcher::actionsForServers(KArray* serverUIDs) {
    // Null is returned instead of an empty array when no action fits. Otherwise the actions are
    // turned into plain dictionaries with a name and, where the action has one, a serverUID, so
    // that callers need not know VLServerAction.
    KSmartPtr<KArray> actions = VLServerAction::actionsForServers(serverUIDs, true, this);
    if (!actions || actions->count() == 0)
        return nullptr;
    KSmartPtr<KMutableArray> answer = KMutableArray::array();
    for (uint64_t i = 0; i < actions->count(); ++i) {
        VLServerAction* action = kQueryClass<VLServerAction>(actions->objectAtIndex(i));
        if (!action)
            continue;
        KSmartPtr<KMutableDictionary> item = KMutableDictionary::dictionary();
        item->setObjectForKey(action->name(), KSTR("name"));
        if (KSmartPtr<KObject> uid = action->info()->objectForKey(KSTR("serverUID")))
            item->setObjectForKey(uid, KSTR("serverUID"));
        answer->addObject(item);
    }
    return answer;
}

// ---- Live connections.

namespace {

// Two missing uids do not match; otherwise entries without a uid would be taken for the same one.
bool sameUID(KString* first, KString* second) { return first && second && KString::stringsEqual(first, second); }

// The uid comes from the record's own entry and not from the live settings, which may still be
// missing while the session connects. Null when a link on the way is missing.
KSmartPtr<KString> entryUID(VLConnection* record) {
    VLServerConnection* connection = record ? record->serverConnection() : nullptr;
    return connection && connection->settings() ? connection->settings()->serverUid() : nullptr;
}

}  // namespace

KSmartPtr<VLConnection> VLConnectionDispatcher::connectionForViewer(KObject* viewer) {
    for (uint64_t i = 0; viewer && i < m_connections->count(); ++i) {
        VLConnection* record = kQueryClass<VLConnection>(m_connections->objectAtIndex(i));
        // Both sides are compared through object(), because one object can be reached through
        // pointers to different interfaces, and these need not be equal.
        if (record && record->viewer() && record->viewer()->object() == viewer->object())
            return record;
    }
    return nullptr;
}

KSmartPtr<VLConnection> VLConnectionDispatcher::connectionForServerUid(KString* serverUID) {
    // The first match in opening order wins. An entry can have two records at a time, an ordinary
    // session and one for file transfer.
    for (uint64_t i = 0; serverUID && i < m_connections->count(); ++i) {
        VLConnection* record = kQueryClass<VLConnection>(m_connections->objectAtIndex(i));
        if (record && sameUID(entryUID(record), serverUID))
            return record;
    }
    return nullptr;
}

int32_t VLConnectionDispatcher::connectionStateForServer(KString* serverUID) {
    if (!serverUID)
        return 0;
    KSmartPtr<VLServerList> list = VLServerList::sharedServerList();
    for (uint64_t i = 0; i < m_connections->count(); ++i) {
        VLConnection* record = kQueryClass<VLConnection>(m_connections->objectAtIndex(i));
        if (!record)
            continue;
        KSmartPtr<KString> uid = entryUID(record);
        bool matches = sameUID(uid, serverUID);
        // The record's uid may lead to a cloud entry with a uid of its own. A caller that asks
        // with the cloud entry's uid then finds the session too.
        if (!matches && uid && list)
            if (KSmartPtr<VLCommonSettings> cloud = list->cloudSettingsForAddress(uid))
                matches = sameUID(cloud->serverUid(), serverUID);
        if (!matches)
            continue;
        const int32_t state = record->serverConnection()->state();
        // State 0 would read as no session at all. A record that has not moved on from it but has
        // a dialog is therefore reported as 1.
        return state == 0 && record->initDialogController() ? 1 : state;
    }
    return 0;
}

// Looks for a session of this entry that can be brought forward. Without live settings the attempt
// is still under way, and its dialog comes up. With them the viewer does, or the dialog as long as
// there is no viewer. A uid of null matches nothing, and the caller opens a new session.
bool VLConnectionDispatcher::reactivateConnection(RFBServerSettings* settings) {
    KSmartPtr<KString> uid = settings ? settings->serverUid() : nullptr;
    logMessage(kModule, this, kLogDebug, "reactivating connection with serverUid %s.",
               uid ? uid->UTF8String() : "NULL");
    if (!uid)
        return false;
    for (uint64_t i = 0; i < m_connections->count(); ++i) {
        KSmartPtr<VLConnection> record = kQueryClass<VLConnection>(m_connections->objectAtIndex(i));
        if (!record)
            continue;
        KSmartPtr<RFBServerSettings> live = record->serverConnection()->currentSettings();
        if (!live) {
            if (!sameUID(entryUID(record), uid))
                continue;
            logMessage(kModule, this, kLogDebug, "already connecting.");
            if (record->initDialogController())
                record->initDialogController()->showDialog();
            return true;
        }
        // A live file-transfer session does not stand in for an ordinary one, so the search goes
        // on and a second record may be opened beside it. startFileTransferConnection chooses the
        // other way round.
        if (!sameUID(live->serverUid(), uid) || (record->flags() & kVLConnectionFlagFileTransferOnly))
            continue;
        logMessage(kModule, this, kLogDebug, "already connected.");
        if (record->viewer())
            record->viewer()->bringToFront();
        else if (record->initDialogController())
            record->initDialogController()->showDialog();
        return true;
    }
    return false;
}

// A live session opened just for files is used again and shows its file manager; an ordinary
// session of the same entry is passed over. Without a uid there is nothing to compare, and a new
// session is opened.
void VLConnectionDispatcher::startFileTransferConnection(RFBServerSettings* settings) {
    logMessage(kModule, this, kLogDebug, "starting FT connection.");
    if (!settings)
        return;
    KSmartPtr<KString> uid = settings->serverUid();
    for (uint64_t i = 0; uid && i < m_connections->count(); ++i) {
        VLConnection* record = kQueryClass<VLConnection>(m_connections->objectAtIndex(i));
        KSmartPtr<RFBServerSettings> live = record ? record->serverConnection()->currentSettings() : nullptr;
        if (live && sameUID(live->serverUid(), uid) && (record->flags() & kVLConnectionFlagFileTransferOnly)) {
            logMessage(kModule, this, kLogDebug, "already connected.");
            record->serverConnection()->showFileManager();
            return;
        }
    }
    openConnection(settings, kVLConnectionFlagFileTransferOnly);
}

void VLConnectionDispatcher::disconnectFromServer(RFBServerSettings* settings) {
    logMessage(kModule, this, kLogDebug, "disconnecting from server with serverSettings {%p}.",
               static_cast<void*>(settings));
    KSmartPtr<KString> uid = settings ? settings->serverUid() : nullptr;
    KSmartPtr<VLConnection> record = connectionForServerUid(uid);
    if (!record) {
        logMessage(kModule, this, kLogInfo, "connection %K not found!", uid.get());
        return;
    }
    // With a viewer the window's own close is used, so that its window state reaches
    // connectionViewerClosed and is saved with the entry. Without a viewer or a protocol
    // connection there is no such state to wait for, and the record is dropped directly.
    if (!record->serverConnection()->connection() || !record->viewer())
        dropConnection(record, nullptr);
    else
        record->viewer()->close();
}

void VLConnectionDispatcher::updateCategoryInLiveSettings(KString* serverUID, KObject* category) {
    logMessage(kModule, this, kLogDebug, "updating category in live settings.");
    KSmartPtr<VLConnection> record = connectionForServerUid(serverUID);
    // This changes the settings of the running session and not the stored entry. Without a session
    // or its protocol connection there is nothing to update.
    VLRemoteConnection* connection = record ? record->serverConnection()->connection() : nullptr;
    if (!connection)
        return;
    KSmartPtr<RFBServerSettings> live = connection->settings();
    if (!live)
        return;
    // Without a category the entry belongs to no group: an empty list, never a list holding null.
    live->setCategories(category ? KArray::arrayWithObject(category).get() : KMutableArray::array().get());
    connection->applyLiveSettings(live);
}

// With focusedOnly the change goes to the focused session, or nowhere if none has the focus;
// without it, to the sessions in the list. The second argument of changeCapsLockState tells the
// session which of the two cases it is in.
void VLConnectionDispatcher::releaseCapsLockOnAllConnections(bool on, bool focusedOnly, bool passThrough) {
    if (m_connections->count() == 0)
        return;
    if (focusedOnly) {
        if (m_focusedConnection)
            m_focusedConnection->serverConnection()->changeCapsLockState(on, true, passThrough);
        return;
    }
    logMessage(kModule, this, kLogDebug, "releasing caps lock on all connections.");
    for (uint64_t i = 0; i < m_connections->count(); ++i)
        if (VLConnection* record = kQueryClass<VLConnection>(m_connections->objectAtIndex(i)))
            record->serverConnection()->changeCapsLockState(on, false, passThrough);
}

// A press goes to the focused session alone, a release to the whole list. If the focus moves
// between the two, the session that saw the press would otherwise be left with the modifier held
// down.
void VLConnectionDispatcher::modifierChanged(KString* modifier, bool pressed) {
    if (m_connections->count() == 0)
        return;
    logMessage(kModule, this, kLogDebug, "APP: modifier [%K] changed state, pressed %d.", modifier, int(pressed));
    if (pressed) {
        if (m_focusedConnection)
            m_focusedConnection->serverConnection()->changeKeyModifierState(modifier, true);
        return;
    }
    logMessage(kModule, this, kLogDebug, "releasing modifier on all connections.");
    for (uint64_t i = 0; i < m_connections->count(); ++i)
        if (VLConnection* record = kQueryClass<VLConnection>(m_connections->objectAtIndex(i)))
            record->serverConnection()->changeKeyModifierState(modifier, false);
}
