/*
 * Runs a window of live remote screens, one tile per server, and turns tile events and window
 * actions into each other. A tile's position in m_connections is also its item index in the
 * window, so the renderer, status, title and queued requests of a tile are found through that
 * number. Tiles report progress, errors and questions; the controller shows them as item status,
 * records an action number in the tile's info, and queues questions as pending requests. start()
 * loads settings, opens the window and makes the tiles; connecting begins on a later turn. Once
 * m_dying is set, events and window actions are ignored.
 */
#include "dispatcher/VLMultiViewerController.h"

#include "application/KAppSettings.h"
#include "connection/MVLPRenderer.h"
#include "connection/MVLPWindowedRenderer.h"
#include "connection/MVLScreenLocking.h"
#include "connection/VLPLayer.h"
#include "connection/VLRemoteConnection.h"
#include "core/KClassFactory.h"
#include "core/KLog.h"
#include "core/KMainThread.h"
#include "core/KNumber.h"
#include "core/KRecursiveMutex.h"
#include "core/KResult.h"
#include "core/KSelector.h"
#include "core/KSet.h"
#include "core/KString.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "dispatcher/VLMultiViewerConnection.h"
#include "dispatcher/VLMultiViewerFront.h"
#include "dispatcher/VLRFBRequestAdapter.h"
#include "dispatcher/VLSSHRequestAdapter.h"
#include "dispatcher/VLVLPRequestAdapter.h"
#include "entries/RFBServerSettings.h"
#include "entries/RFBSettings.h"
#include "entries/VLPProtocol.h"
#include "entries/VLPSettings.h"
#include "forms/VLKeyStrings.h"
#include "imaging/KBitmap.h"
#include "requesters/VLSessionRequest.h"
#include "serverlist/VLCloudSettings.h"
#include "serverlist/VLServerList.h"
#include "shell/VLDispatcher.h"
#include "system/KLocalize.h"

namespace {

const char* const kModule = "MVController";
const char* const kStatusContext = "[Desktop] MultiViewer - item status string";

// The seven settings of the multi-viewer, in the order they are read, with their kinds.
enum SettingKind { kDouble, kBool, kInt };
// The kind picks the typed getter used when the key is read from the application settings, and so
// the sort of KNumber that ends up in m_settings.
struct SettingName {
    const char* key;
    SettingKind kind;
};
// A key added here is loaded by start() and passed to the window, but settingChanged() needs a
// branch of its own before a change to it is written back to the application settings.
const SettingName kSettingNames[] = {
    {"multiViewerGridItemWidth", kDouble},    {"multiViewerSlideshowPeriod", kDouble},
    {"multiViewerShowServerInfo", kBool},     {"multiViewerServerTitleType", kInt},
    {"multiViewerShowUserIcon", kBool},       {"multiViewerImageQuality", kInt},
    {"multiViewerMoveMouseOnConnect", kBool},
};

KSmartPtr<KString> status(const char* text) { return klocalize(text, kStatusContext); }

// Gates both ways a server can get a tile: the constructor's list and servers dropped on the
// window. Anything but these two connection types is refused and logged by the caller.
bool isTileConnectionType(RFBServerSettings* settings) {
    KSmartPtr<KString> type = settings ? settings->stringForKey(KSTR("connectionType")) : nullptr;
    return KString::stringsEqual(type, KSTR("connectionTypeVNC")) ||
           KString::stringsEqual(type, KSTR("connectionTypeVLP"));
}

// A null dictionary, a missing key and a value that is not a KNumber all read as false, so callers
// need no checks of their own.
bool appBool(KDictionary* settings, const char* key) {
    KNumber* value = kQueryClass<KNumber>(settings ? settings->objectForKey(KSTR(key)) : nullptr);
    return value && value->boolValue();
}

// Falls back to 0 for a null dictionary, a missing key or a value of another class. It reads tile
// info as well as settings, so 0 has to remain a sensible default for both: title type 0 shows the
// name, and action 0 means that a double click does nothing.
int32_t appInt(KDictionary* settings, const char* key) {
    KNumber* value = kQueryClass<KNumber>(settings ? settings->objectForKey(KSTR(key)) : nullptr);
    return value ? value->intValue() : 0;
}

// The offered types in their order, without the one never offered to the user.
KSmartPtr<KArray> offeredWithout(KArray* types, int32_t excluded) {
    // The result is a new array and is never null: a null list gives an empty one. With 32
    // excluded, the types 2, 32, 30 come out as 2, 30; entries that are not numbers are left out
    // too.
    KSmartPtr<KMutableArray> available = KMutableArray::array();
    for (uint64_t i = 0; types && i < types->count(); ++i) {
        KNumber* type = kQueryClass<KNumber>(types->objectPointerAtIndex(i));
        if (type && type->intValue() != excluded)
            available->addObject(type);
    }
    return available;
}

}  // namespace

// Only sorts the servers; no tile or window exists until start(). Entries of another class are
// skipped silently, those with an unsuitable connection type are logged, and the rest keep their
// order, which later becomes the order of the tiles. The current request index of -1 stands for no
// request being shown.
VLMultiViewerController::VLMultiViewerController(KArray* servers)
    : m_servers(KMutableArray::array()),
      m_connections(KMutableArray::array()),
      m_dying(false),
      m_useTheseCredentials(true),
      m_currentRequestIndex(-1),
      m_pendingRequests(KMutableArray::array()),
      m_settings(KMutableDictionary::dictionary()) {
    logMessage(kModule, this, kLogDebug, "constructor.");
    for (uint64_t i = 0; servers && i < servers->count(); ++i) {
        RFBServerSettings* entry = kQueryClass<RFBServerSettings>(servers->objectPointerAtIndex(i));
        if (!entry)
            continue;
        if (isTileConnectionType(entry)) {
            m_servers->addObject(entry);
            continue;
        }
        KSmartPtr<KString> type = entry->stringForKey(KSTR("connectionType"));
        logMessage(kModule, this, kLogDebug, "bad conn type: %K.", type.get());
    }
}

VLMultiViewerController::~VLMultiViewerController() {
    logMessage(kModule, this, kLogDebug, "dtor {%p}.", static_cast<void*>(this));
    // Set before the tiles are dropped, so that an event raised while they shut down is turned
    // away by tileForEvent() instead of reaching a half-destroyed controller.
    m_dying = true;
    for (uint64_t i = 0; i < m_connections->count(); ++i) {
        if (VLMultiViewerConnection* tile =
                kQueryClass<VLMultiViewerConnection>(m_connections->objectPointerAtIndex(i)))
            tile->drop();
    }
    // The local pointer keeps the window object alive after the member is cleared. After
    // viewerWantsToClose() the member is already null and this block is skipped.
    if (KSmartPtr<VLMultiViewerFront> front = m_qtFront) {
        m_qtFront = nullptr;
        // The front may outlive us (its window holds it until deleted): it must not report here.
        front->setDelegate(nullptr);
        front->stop();
    }
}

// ---- Start.

bool VLMultiViewerController::start() {
    logMessage(kModule, this, kLogDebug, "starting.");
    KSmartPtr<KAppSettings> app = KAppSettings::defaultSettings();
    // Without application settings each value still gets an entry, as 0.0, false or 0, so
    // m_settings holds all the keys before the window or a tile reads from it.
    for (const SettingName& name : kSettingNames) {
        KSmartPtr<KString> key = KSTR(name.key);
        KSmartPtr<KNumber> value;
        switch (name.kind) {
        case kDouble:
            value = KNumber::numberWithDouble(app ? app->doubleForKey(key) : 0.0);
            break;
        case kBool:
            value = KNumber::numberWithBool(app && app->boolForKey(key));
            break;
        case kInt:
            value = KNumber::numberWithInt(app ? app->intForKey(key) : 0);
            break;
        }
        m_settings->setObjectForKey(value, key);
    }

    // The window is created by type name through the class factory and used only through the
    // VLMultiViewerFront interface. An object that does not offer this interface counts as no
    // window.
    KSmartPtr<KObject> object = KClassFactory::shared()->createInstance(true, VLQtMultiViewer_statics::typeNameVal, 0);
    m_qtFront = kQueryClass<VLMultiViewerFront>(object);
    if (!m_qtFront) {
        logMessage(kModule, this, kLogWarn, "no multi-viewer window.");
        return false;
    }
    m_qtFront->setDelegate(this);

    // Works on a copy so that the item count, which is no setting, does not end up in m_settings.
    // The window learns the count on activation, because titles and statuses are then set by
    // index.
    KSmartPtr<KMutableDictionary> activation = kQueryClass<KMutableDictionary>(m_settings->mutableCopy());
    activation->setObjectForKey(KNumber::numberWithInt(int32_t(m_servers->count())), KSTR("initialItemsCount"));
    if (!m_qtFront->activate(activation)) {
        logMessage(kModule, this, kLogDebug, "viewer failed to activate.");
        // The same shutdown order as in the destructor: clear the member, cut the delegate, then
        // stop, so that the stopping window cannot call back into the controller.
        KSmartPtr<VLMultiViewerFront> front = m_qtFront;
        m_qtFront = nullptr;
        front->setDelegate(nullptr);
        front->stop();
        return false;
    }

    for (uint64_t i = 0; i < m_servers->count(); ++i) {
        RFBServerSettings* entry = kQueryClass<RFBServerSettings>(m_servers->objectPointerAtIndex(i));
        KSmartPtr<KString> name = entry->name();
        logMessage(kModule, this, kLogDebug, "creating connection to %K.", name.get());
        KSmartPtr<VLMultiViewerConnection> tile = makeTile(entry);
        m_connections->addObject(tile);
        const int32_t index = int32_t(i);
        m_qtFront->setItemTitle(index, itemTitle(entry));
        setItemStatus(index, status("Connecting..."), true, false);
    }
    // With true, a list that yielded no tile at all is explained by the kind of connection, not
    // just by the absence of computers.
    updateEmptyLabel(true);
    // On the next turn, so that the window is drawn before any connection starts.
    performSelectorOnMainThreadAfterDelay(kBind(this, &VLMultiViewerController::establishConnections).get(), 0.0);
    return true;
}

void VLMultiViewerController::establishConnections() {
    logMessage(kModule, this, kLogDebug, "establishing connections.");
    // This runs from a delayed call, and the user may have closed the window in between.
    if (m_dying)
        return;
    for (uint64_t i = 0; i < m_connections->count(); ++i) {
        KSmartPtr<VLMultiViewerConnection> tile = connectionAtIndex(int32_t(i));
        // Tiles may have been started before this turn came, for instance by a drop on the window.
        // They already have a connection and must not be started twice; cancelled ones stay as
        // they are.
        if (!tile || tile->connection() || tile->isCancelled())
            continue;
        // The renderer before the start: the tile hands it to the connection it makes, so the
        // session's first layers reach the tile however fast the session comes up.
        attachRenderer(int32_t(i), tile);
        tile->establish();
    }
}

// Used for first connections, dropped servers and reconnects alike. The tile takes the image
// quality in force at this moment, reports to this controller and starts with action 0. It is not
// started here: the caller first has to put it in m_connections and attach a renderer.
KSmartPtr<VLMultiViewerConnection> VLMultiViewerController::makeTile(RFBServerSettings* settings) {
    KSmartPtr<VLMultiViewerConnection> tile =
        kNew<VLMultiViewerConnection>(static_cast<MVLMultiViewerConnectionDelegate*>(this), settings, imageQuality());
    setAction(tile, 0);
    return tile;
}

// The renderer belongs to the window item at this index, not to the tile, so a replacement tile at
// the same index draws into the same item. Without a window the tile is given a null renderer.
void VLMultiViewerController::attachRenderer(int32_t index, VLMultiViewerConnection* connection) {
    KSmartPtr<MVLPWindowedRenderer> renderer = m_qtFront ? m_qtFront->rendererAtIndex(index) : nullptr;
    connection->setRenderer(renderer.get());
}

int32_t VLMultiViewerController::imageQuality() { return appInt(m_settings, "multiViewerImageQuality"); }

// ---- Tiles.

KSmartPtr<VLMultiViewerConnection> VLMultiViewerController::connectionAtIndex(int32_t index) {
    // The sign is tested first, because a negative index cast to unsigned would become a huge
    // number. An index out of range gives null, which callers treat as no such tile.
    if (index < 0 || uint64_t(index) >= m_connections->count())
        return nullptr;
    return kQueryClass<VLMultiViewerConnection>(m_connections->objectPointerAtIndex(uint64_t(index)));
}

// Compares by identity, not by server. A tile that was removed, or replaced by reconnect(), is
// therefore not found and gives -1, even if a new tile shows the same server.
int32_t VLMultiViewerController::indexOfConnection(VLMultiViewerConnection* connection) {
    for (uint64_t i = 0; connection && i < m_connections->count(); ++i) {
        if (m_connections->objectPointerAtIndex(i) == connection)
            return int32_t(i);
    }
    return -1;
}

KSmartPtr<RFBServerSettings> VLMultiViewerController::tileSettings(VLMultiViewerConnection* connection) {
    if (!connection)
        return nullptr;
    // The settings of a running connection win, as they may hold more than the entry the tile was
    // made from. Before the connection exists the tile's own entry is used.
    KSmartPtr<RFBServerSettings> settings = connection->connection() ? connection->connection()->settings() : nullptr;
    return settings ? settings : KSmartPtr<RFBServerSettings>(connection->serverSettings());
}

// The number tells what the tile is ready for: 0 while it is connecting or waiting, 1 when its
// picture is live, 2 after a failure. updateItemActions() and itemDoubleClicked() decide by it, so
// it has to be set before the item's actions are refreshed.
void VLMultiViewerController::setAction(VLMultiViewerConnection* connection, int32_t action) {
    if (connection)
        connection->info()->setObjectForKey(KNumber::numberWithInt(action), KSTR("action"));
}

int32_t VLMultiViewerController::actionOf(VLMultiViewerConnection* connection) {
    return connection ? appInt(connection->info(), "action") : 0;
}

// Text, spinner and error mark are set together so that no mark of the previous state remains.
// Work in progress passes busy, a failure passes failed, and a live tile passes neither.
void VLMultiViewerController::setItemStatus(int32_t index, KString* text, bool busy, bool failed) {
    if (!m_qtFront)
        return;
    m_qtFront->setItemStatusText(index, text);
    m_qtFront->setItemSpinnerVisible(index, busy);
    m_qtFront->setItemErrorVisible(index, failed);
}

void VLMultiViewerController::updateItemActions(int32_t index) {
    KSmartPtr<VLMultiViewerConnection> tile = connectionAtIndex(index);
    if (!tile || !m_qtFront)
        return;
    // Each action needs the one before it: the first asks for a live picture, the second also for
    // a session not forced to observe, the third also for screen locking support. A live session
    // with free control but no locking gives true, true, false. With no connection object,
    // observing does not count as forced, but the tile still has to be live.
    const bool connected = actionOf(tile) == 1;
    VLRemoteConnection* connection = tile->connection();
    const bool notForced = !connection || !connection->isObserveModeForced();
    KSmartPtr<MVLScreenLocking> locking = tile->screenLocking();
    const bool lockable = locking && locking->isScreenLockingSupported();
    m_qtFront->setItemActions(connected, connected && notForced, connected && notForced && lockable, index);
}

// Besides the label, this brings the window's item count in line with m_connections, so it has to
// run after tiles were added or removed. The flag matters only when no tile is left: it picks
// which of the two texts explains the empty window.
void VLMultiViewerController::updateEmptyLabel(bool someRefused) {
    if (!m_qtFront)
        return;
    if (m_connections->count() > 0)
        m_qtFront->setMessage(nullptr);
    else
        m_qtFront->setMessage(klocalize(
            someRefused ? "No suitable computers. You can only observe via VUNE or VNC connections." : "No computers",
            "[Desktop] MultiViewer - error label"));
    m_qtFront->setItemCount(int32_t(m_connections->count()), false);
}

KSmartPtr<KString> VLMultiViewerController::itemTitle(RFBServerSettings* settings) {
    if (!settings)
        return nullptr;
    // The type is read from m_settings on each call, so a changed setting must be stored there
    // before titles are rebuilt. 0 gives the server's name, any other value its address.
    return appInt(m_settings, "multiViewerServerTitleType") == 0 ? settings->name() : settings->address();
}

KSmartPtr<KString> VLMultiViewerController::errorText(int32_t code, KString* description) {
    KSmartPtr<KMutableString> cleaned;
    if (description && description->length() > 0) {
        cleaned = kQueryClass<KMutableString>(description->mutableCopy());
        // Makes the description fit on one line: "Login\r\nfailed" becomes "Login failed".
        // Removing the carriage returns first keeps a CR LF pair from leaving a stray character. A
        // description that ends up empty is passed on as null.
        cleaned->replaceOccurrencesOfString(KSTR("\r"), KSTR(""), 0);
        cleaned->replaceOccurrencesOfString(KSTR("\n"), KSTR(" "), 0);
    }
    return VLKeyStrings::localizedErrorMessage(code, cleaned && cleaned->length() > 0 ? cleaned.get() : nullptr);
}

// Replaces the tile with a new one at the same index instead of restarting the old one. The stored
// login data is cleared in either case; the flag also removes the reference to the common
// credential, so that the next attempt does not pick it up again.
void VLMultiViewerController::reconnect(int32_t index, bool clearCommonCredential) {
    logMessage(kModule, this, kLogDebug, "reconnecting.");
    KSmartPtr<VLMultiViewerConnection> old = connectionAtIndex(index);
    if (!old)
        return;
    setItemStatus(index, status("Reconnecting..."), true, false);
    // Fetched before the drop, while the old tile can still lead to its connection's settings. The
    // new tile is built from this same object, including the cleared login data.
    KSmartPtr<RFBServerSettings> settings = tileSettings(old);
    if (settings) {
        settings->clearAuthInfo();
        if (clearCommonCredential)
            settings->setValueForKey(nullptr, KSTR("commonCredentialUID"));
    }
    old->drop();
    KSmartPtr<VLMultiViewerConnection> tile = makeTile(settings);
    // The new tile takes its place before it is started, because events from a tile that is not in
    // m_connections are ignored. From here on, late events of the old tile no longer find an index
    // and cannot overwrite the new status.
    m_connections->replaceObjectAtIndexWithObject(uint64_t(index), tile);
    // The renderer before the start, as in establishConnections.
    attachRenderer(index, tile);
    tile->establish();
    updateItemActions(index);
}

// ---- Delegate operations.

int32_t VLMultiViewerController::tileForEvent(VLMultiViewerConnection* connection) {
    if (m_dying) {
        logMessage(kModule, this, kLogDebug, "controller is dying, ignore.");
        return -1;
    }
    return indexOfConnection(connection);
}

// The shared path for events with a fixed status text. The returned index lets callers that go on
// to build a request stop when it is negative. The action is stored before updateItemActions(),
// which reads it back from the tile.
int32_t VLMultiViewerController::showTileEvent(VLMultiViewerConnection* connection, const char* logText,
                                               const char* statusText, bool busy, bool failed, int32_t action) {
    logMessage(kModule, this, kLogDebug, "%s", logText);
    const int32_t index = tileForEvent(connection);
    if (index < 0)
        return index;
    setItemStatus(index, status(statusText), busy, failed);
    setAction(connection, action);
    updateItemActions(index);
    return index;
}

void VLMultiViewerController::connectionError(VLMultiViewerConnection* connection, int32_t code, KString* description) {
    logMessage(kModule, this, kLogDebug, "connection: error: %d.", code);
    const int32_t index = tileForEvent(connection);
    if (index < 0)
        return;
    // Action 2 below lets a double click on the failed item start a new attempt; until then the
    // error text stays in place.
    setItemStatus(index, errorText(code, description), false, true);
    setAction(connection, 2);
    updateItemActions(index);
}

// A rejected login is not shown as a failure: the tile is replaced and connects again at once,
// with its login data cleared. Only the two codes about the common credential also detach that
// credential from the entry; after other codes the entry keeps it.
void VLMultiViewerController::connectionAuthError(VLMultiViewerConnection* connection, int32_t code,
                                                  KString* /*description*/) {
    logMessage(kModule, this, kLogDebug, "connection: auth error: %d.", code);
    const int32_t index = tileForEvent(connection);
    if (index < 0)
        return;
    // -2062: the common credential failed; -2061: it cannot be used.
    reconnect(index, code == KResultRFBCommonCredentialFailed || code == KResultRFBCredentialNoMatch);
}

void VLMultiViewerController::connectionInitDone(VLMultiViewerConnection* connection) {
    showTileEvent(connection, "connection: init done.", "Receiving screen", true, false, 0);
}

void VLMultiViewerController::connectionFramebufferProgress(VLMultiViewerConnection* connection, int32_t percent) {
    logMessage(kModule, this, kLogDebug, "connection: fb fetching progress: %d %%.", percent);
    const int32_t index = tileForEvent(connection);
    if (index < 0)
        return;
    // The text is localized as a format first and the number filled in afterwards, so one
    // translation serves all percentages. With 40 the English text reads "Receiving: 40 %...".
    setItemStatus(index, KString::stringWithFormat(status("Receiving: %d %%...").get(), int(percent)), true, false);
    setAction(connection, 0);
    updateItemActions(index);
}

// The point at which a tile becomes live: spinner off, action 1, and the window's actions enabled
// as far as the session permits. The status line now shows the user name, if
// connectionAppleUserInfoReceived() has stored one in the tile's info.
void VLMultiViewerController::connectionFramebufferValidated(VLMultiViewerConnection* connection) {
    logMessage(kModule, this, kLogDebug, "connection: fb validated.");
    const int32_t index = tileForEvent(connection);
    if (index < 0)
        return;
    setItemStatus(index, connection->info()->stringForKey(KSTR("username")), false, false);
    setAction(connection, 1);
    updateItemActions(index);
    if (appBool(m_settings, "multiViewerMoveMouseOnConnect"))
        connection->moveMouseToWakeScreensaver();
    // The session may have learnt things about the entry (its server type, its displays).
    VLRemoteConnection* live = connection->connection();
    KSmartPtr<RFBServerSettings> learnt = live ? live->settings() : nullptr;
    KSmartPtr<VLServerList> list = VLServerList::sharedServerList();
    // Writes what was learnt back to the server list and tells the scanners which entries changed.
    // This is skipped if the connection has gone or there is no list.
    if (learnt && list) {
        KSmartPtr<KMutableSet> changed = list->saveServerSettings(learnt);
        list->notifyScannersChanged(changed, true);
    }
}

void VLMultiViewerController::connectionAutoreconnectStarted(VLMultiViewerConnection* connection) {
    showTileEvent(connection, "connection: autoreconnect started.", "Reconnecting...", true, false, 0);
}

// Restores the live state that the start of the autoreconnect took away by setting action 0.
// Unlike the first validated picture, it neither moves the mouse nor saves the entry.
void VLMultiViewerController::connectionAutoreconnectFinished(VLMultiViewerConnection* connection) {
    logMessage(kModule, this, kLogDebug, "connection: autoreconnect finished.");
    const int32_t index = tileForEvent(connection);
    if (index < 0)
        return;
    setItemStatus(index, connection->info()->stringForKey(KSTR("username")), false, false);
    setAction(connection, 1);
    updateItemActions(index);
}

// Questions from a tile follow one pattern: show the waiting status, build a typed request, wrap
// it with the tile's index in a dictionary, add what its dialog needs, and queue it. The filtered
// list goes into both the typed request and the dictionary, so the two offer the same choices.
void VLMultiViewerController::connectionRequestSecurityType(VLMultiViewerConnection* connection, KArray* types) {
    const int32_t index = showTileEvent(connection, "connection: requesting security type.",
                                        "Waiting for authentication", true, false, 0);
    if (index < 0)
        return;
    // 32 is never offered to the user.
    KSmartPtr<KArray> available = offeredWithout(types, 32);
    KSmartPtr<VLSessionRequest> typed = VLRFBRequestAdapter::securityTypeRequest(connection, available);
    // The multi-viewer's credential dialog offers no save switch for VNC and VUNE logins: the
    // answer's "storeAuth" stays off.
    typed->setSaving(false, false);
    KSmartPtr<KMutableDictionary> request = newRequest(connection, index, kMultiViewerRequestSecurity, typed);
    request->setObjectForKey(available, KSTR("availableTypes"));
    request->setObjectForKey(tileSettings(connection), KSTR("settings"));
    addPendingRequest(request);
}

void VLMultiViewerController::connectionSessionSelectWaiting(VLMultiViewerConnection* connection) {
    showTileEvent(connection, "connection: sesssel waiting.", "Waiting for session selection", true, false, 0);
}

void VLMultiViewerController::connectionRequestSessionSelect(VLMultiViewerConnection* connection,
                                                             KString* userOnConsole, bool wouldAsk, bool wouldLogin) {
    const int32_t index =
        showTileEvent(connection, "connection: requesting sesssel.", "Waiting for session selection", true, false, 0);
    if (index < 0)
        return;
    KSmartPtr<RFBServerSettings> settings = tileSettings(connection);
    // Only VNC settings carry an Apple user name. For other settings, or when none is stored, an
    // empty string takes its place, so "userLoggingIn" is present in each of these requests.
    RFBSettings* vnc = kQueryClass<RFBSettings>(settings.get());
    KSmartPtr<KString> appleUser = vnc ? vnc->appleUsername() : nullptr;
    if (!appleUser)
        appleUser = KSTR("");
    KSmartPtr<VLSessionRequest> typed =
        VLRFBRequestAdapter::sessionChoiceRequest(connection, userOnConsole, appleUser, wouldAsk, wouldLogin);
    KSmartPtr<KMutableDictionary> request = newRequest(connection, index, kMultiViewerRequestSessionSelect, typed);
    // The key is left out when no console user was reported, so whoever reads the request has to
    // expect it to be absent.
    if (userOnConsole)
        request->setObjectForKey(userOnConsole, KSTR("userOnConsole"));
    request->setObjectForKey(KNumber::numberWithBool(wouldAsk), KSTR("wouldAsk"));
    request->setObjectForKey(KNumber::numberWithBool(wouldLogin), KSTR("wouldLogin"));
    request->setObjectForKey(appleUser, KSTR("userLoggingIn"));
    addPendingRequest(request);
}

void VLMultiViewerController::connectionSessionSelectFailed(VLMultiViewerConnection* connection) {
    showTileEvent(connection, "connection: sesssel failed.", "Failed to select a session", false, true, 2);
}

void VLMultiViewerController::connectionSSHEstablishing(VLMultiViewerConnection* connection) {
    showTileEvent(connection, "connection: ssh establishing.", "Establishing SSH tunnel", true, false, 0);
}

// Serves both SSH questions, which differ only in the request kind and in the flag given to the
// adapter. The entry's wish to store the login goes into the typed request and into the
// dictionary, so both start out the same; without settings it is off.
void VLMultiViewerController::addSSHRequest(VLMultiViewerConnection* connection, int32_t index, bool passphrase) {
    KSmartPtr<RFBServerSettings> settings = tileSettings(connection);
    const bool store = settings && settings->sshTunnelNeedStoreAuth();
    KSmartPtr<VLSessionRequest> typed = VLSSHRequestAdapter::secretRequest(connection, passphrase);
    // The save switch starts as the entry's tunnel says.
    typed->setSaving(true, store);
    KSmartPtr<KMutableDictionary> request = newRequest(
        connection, index, passphrase ? kMultiViewerRequestSSHKeyPassphrase : kMultiViewerRequestSSHPassword, typed);
    request->setObjectForKey(KNumber::numberWithBool(store), KSTR("storeAuth"));
    addPendingRequest(request);
}

void VLMultiViewerController::connectionRequestSSHKeyPassphrase(VLMultiViewerConnection* connection) {
    const int32_t index = showTileEvent(connection, "connection: ssh requesting key passphrase.",
                                        "Waiting for SSH key passphrase", true, false, 0);
    if (index >= 0)
        addSSHRequest(connection, index, true);
}

void VLMultiViewerController::connectionRequestSSHPassword(VLMultiViewerConnection* connection) {
    const int32_t index =
        showTileEvent(connection, "connection: ssh requesting password.", "Waiting for SSH password", true, false, 0);
    if (index >= 0)
        addSSHRequest(connection, index, false);
}

// The VLP counterpart of the security type question, with a different type held back. Saving is
// switched off here as well.
void VLMultiViewerController::connectionRequestVLPAuthType(VLMultiViewerConnection* connection, KArray* types) {
    const int32_t index = showTileEvent(connection, "connection: requesting vlp auth type.",
                                        "Waiting for authentication", true, false, 0);
    if (index < 0)
        return;
    // 3 is never offered to the user.
    KSmartPtr<KArray> available = offeredWithout(types, 3);
    KSmartPtr<VLSessionRequest> typed = VLVLPRequestAdapter::authRequest(connection, available);
    typed->setSaving(false, false);
    KSmartPtr<KMutableDictionary> request = newRequest(connection, index, kMultiViewerRequestVLPAuth, typed);
    request->setObjectForKey(available, KSTR("availableTypes"));
    request->setObjectForKey(tileSettings(connection), KSTR("settings"));
    addPendingRequest(request);
}

void VLMultiViewerController::connectionRequestVLPSessionSelect(VLMultiViewerConnection* connection, KArray* sessions) {
    const int32_t index = showTileEvent(connection, "connection: requesting vlp sesssel.",
                                        "Waiting for session selection", true, false, 0);
    if (index < 0)
        return;
    // The adapter turns the raw sessions into items, and the dictionary takes those items instead
    // of the raw list, so a chosen position means the same in both. If there are no items, an
    // empty array is stored, so "sessions" is never missing.
    KSmartPtr<VLSessionRequest> typed = VLVLPRequestAdapter::sessionRequest(connection, sessions);
    KSmartPtr<KMutableDictionary> request = newRequest(connection, index, kMultiViewerRequestVLPSessionSelect, typed);
    // The sessions as the requester shows them.
    request->setObjectForKey(typed->items() ? KSmartPtr<KArray>(typed->items())
                                            : KSmartPtr<KArray>(KMutableArray::array()),
                             KSTR("sessions"));
    addPendingRequest(request);
}

// Takes questions that already come as a typed request, so nothing is built or filtered here. A
// null request or a notice leaves the tile's status and action untouched.
void VLMultiViewerController::connectionRequestAnswer(VLMultiViewerConnection* connection, VLSessionRequest* typed) {
    if (!typed)
        return;
    // A notice asks nothing: the tile's own status says how it goes.
    if (typed->kind() == VLSessionRequestKind::Notice)
        return;
    const int32_t index =
        showTileEvent(connection, "connection: requesting answer.",
                      typed->kind() == VLSessionRequestKind::SessionChoice ? "Waiting for session selection"
                                                                           : "Waiting for authentication",
                      true, false, 0);
    if (index < 0) {
        // The request arrived with its reply attached, and no dialog will ever answer it for a
        // tile that is gone. Cancelling tells the asking side so, instead of leaving it waiting.
        if (typed->reply())
            typed->reply()->cancel();
        return;
    }
    addPendingRequest(newRequest(connection, index, kMultiViewerRequestOther, typed));
}

// Leaves status text and action as they are: a reload only marks the item as waiting for a
// picture, and a live tile stays usable.
void VLMultiViewerController::connectionFramebufferReloadStarted(VLMultiViewerConnection* connection) {
    logMessage(kModule, this, kLogDebug, "connection: fb reload started.");
    const int32_t index = tileForEvent(connection);
    if (index < 0 || !m_qtFront)
        return;
    m_qtFront->setItemWaitingForPicture(index);
}

void VLMultiViewerController::connectionAppleUserInfoReceived(VLMultiViewerConnection* connection, KString* userName,
                                                              KBitmap* picture) {
    logMessage(kModule, this, kLogDebug, "connection: Apple UserInfo received.");
    const int32_t index = tileForEvent(connection);
    if (index < 0)
        return;
    // A missing name keeps the one stored earlier. The name is kept in the tile's info, from where
    // the status line takes it when the picture is validated or an autoreconnect ends.
    if (userName)
        connection->info()->setObjectForKey(userName, KSTR("username"));
    if (m_qtFront)
        m_qtFront->setItemIcon(index, picture);
}

// ---- The window's actions.

void VLMultiViewerController::itemSelectionChanged(int32_t index) {
    logMessage(kModule, this, kLogDebug, "viewer: item selection changed.");
    if (m_dying || !m_qtFront)
        return;
    // A negative index means that nothing is selected: all the item actions and the remove button
    // are switched off.
    if (index < 0) {
        m_qtFront->setItemActions(false, false, false, -1);
        m_qtFront->setRemoveButtonEnabled(false);
        return;
    }
    updateItemActions(index);
    m_qtFront->setRemoveButtonEnabled(true);
}

// Opens a separate session next to the tile, which goes on watching. The three window actions map
// to the flags like this: observe is true, false; control is false, false; curtain is false, true.
void VLMultiViewerController::openSession(int32_t index, bool observe, bool curtain) {
    KSmartPtr<VLMultiViewerConnection> tile = connectionAtIndex(index);
    KSmartPtr<RFBServerSettings> live = tileSettings(tile);
    // A copy: the tile keeps watching with its own settings.
    KSmartPtr<RFBServerSettings> settings = live ? kQueryClass<RFBServerSettings>(live->copy()) : nullptr;
    if (!settings)
        return;
    // The two asking types are removed from the copy, so the new session starts without a preset
    // authentication type; other types are kept. As this is a copy, the tile's own setting does
    // not change.
    if (kQueryClass<VLPSettings>(settings.get())) {
        const int32_t authType = settings->intForKey(KSTR("vlp.authType"));
        if (authType == VLPAuthAskObserve || authType == VLPAuthAskControl)
            settings->setValueForKey(nullptr, KSTR("vlp.authType"));
    }
    KSmartPtr<VLDispatcher> dispatcher = VLDispatcher::sharedDispatcher();
    VLConnectionDispatcher* connections = kQueryClass<VLConnectionDispatcher>(dispatcher.get());
    if (!connections) {
        logMessage(kModule, this, kLogWarn, "no dispatcher to open the session.");
        return;
    }
    connections->establishConnectionWithArguments(settings, observe, curtain, false);
}

void VLMultiViewerController::itemObserve(int32_t index) {
    logMessage(kModule, this, kLogDebug, "viewer: item observe: %d.", index);
    if (!m_dying)
        openSession(index, true, false);
}

void VLMultiViewerController::itemControl(int32_t index) {
    logMessage(kModule, this, kLogDebug, "viewer: item control: %d.", index);
    if (!m_dying)
        openSession(index, false, false);
}

void VLMultiViewerController::itemCurtain(int32_t index) {
    logMessage(kModule, this, kLogDebug, "viewer: item curtain: %d.", index);
    if (!m_dying)
        openSession(index, false, true);
}

// Takes a tile out and moves all that refers to later tiles down by one, since indices are
// positions. Removing tile 1 of 0 to 3 cancels the requests of 1, turns those of 2 and 3 into 1
// and 2, and changes a current request index of 3 to 2.
void VLMultiViewerController::itemRemove(int32_t index) {
    logMessage(kModule, this, kLogDebug, "viewer: item remove: %d.", index);
    if (m_dying || index < 0)
        return;
    KSmartPtr<VLMultiViewerConnection> tile = connectionAtIndex(index);
    if (!tile)
        return;
    tile->drop();
    m_connections->removeObjectAtIndex(uint64_t(index));
    // Requests of the removed tile go; those of later tiles follow their tile down.
    const bool shownGone = m_currentRequestIndex == index;
    // Requests to be removed are only collected and cancelled in the first pass, so that
    // m_pendingRequests keeps its positions while it is walked.
    KSmartPtr<KMutableArray> gone = KMutableArray::array();
    for (uint64_t i = 0; i < m_pendingRequests->count(); ++i) {
        KMutableDictionary* request = kQueryClass<KMutableDictionary>(m_pendingRequests->objectPointerAtIndex(i));
        const int32_t at = request ? request->intForKey(KSTR("index")) : -1;
        if (at == index) {
            gone->addObject(request);
            cancelRequest(request);
        } else if (at > index)
            request->setObjectForKey(KNumber::numberWithInt(at - 1), KSTR("index"));
    }
    // Goes from the end to the start, so that a removal does not shift entries still to be
    // examined.
    for (uint64_t i = m_pendingRequests->count(); i > 0; --i) {
        if (gone->containsObject(m_pendingRequests->objectPointerAtIndex(i - 1)))
            m_pendingRequests->removeObjectAtIndex(i - 1);
    }
    if (shownGone)
        m_currentRequestIndex = -1;
    else if (m_currentRequestIndex > index)
        m_currentRequestIndex -= 1;
    // Runs only after the remaining requests and the current index have been corrected, because
    // the next request is looked up by its tile's index. If no request was removed, the queue
    // needs no new turn.
    if (gone->count() > 0) {
        processPendingRequests();
        updateManyRequestsPending();
    }
    updateEmptyLabel(false);
}

void VLMultiViewerController::itemDoubleClicked(int32_t index) {
    logMessage(kModule, this, kLogDebug, "viewer: item double-clicked.");
    if (m_dying)
        return;
    KSmartPtr<VLMultiViewerConnection> tile = connectionAtIndex(index);
    if (!tile)
        return;
    // A live tile toggles the zoom and a failed one tries again, keeping its common credential.
    // With action 0 the tile is still connecting or waiting for an answer, and the click is
    // ignored so that the attempt under way is not cut off.
    switch (actionOf(tile)) {
    case 1:
        if (m_qtFront)
            m_qtFront->toggleZoom();
        break;
    case 2:
        reconnect(index, false);
        break;
    default:
        break;
    }
}

// The scale is given per item but sent per display, so it goes out once for each layer that the
// item's renderer holds. Without a tile or renderer there are no layers and nothing is sent.
void VLMultiViewerController::itemScaleChanged(int32_t index, float scale) {
    logMessage(kModule, this, kLogDebug, "viewer: item scale changed.");
    if (m_dying || !m_qtFront)
        return;
    KSmartPtr<VLMultiViewerConnection> tile = connectionAtIndex(index);
    KSmartPtr<MVLPWindowedRenderer> renderer = tile ? m_qtFront->rendererAtIndex(index) : nullptr;
    KSmartPtr<KArray> layers = renderer ? renderer->layers() : nullptr;
    for (uint64_t i = 0; layers && i < layers->count(); ++i) {
        VLPLayer* layer = kQueryClass<VLPLayer>(layers->objectPointerAtIndex(i));
        if (!layer)
            continue;
        int32_t displayID = 0;
        {
            // The lock is held only while the display number is read and is released before the
            // tile is called, so the layer is not blocked while the scale is being sent.
            KLocker<KRecursiveMutex> lock(layer->lockObject());
            displayID = layer->displayID();
        }
        tile->setServerScale(displayID, scale);
    }
}

void VLMultiViewerController::droppedServers(KArray* uids) {
    logMessage(kModule, this, kLogDebug, "viewer: dropped servers.");
    if (m_dying || !m_qtFront)
        return;
    // Collects the servers that have a tile when the drop arrives; dropped uids among them are
    // skipped, so that no second tile opens for them.
    KSmartPtr<KMutableArray> present = KMutableArray::array();
    for (uint64_t i = 0; i < m_connections->count(); ++i) {
        KSmartPtr<VLMultiViewerConnection> tile = connectionAtIndex(int32_t(i));
        KSmartPtr<KString> uid = tile && tile->serverSettings() ? tile->serverSettings()->serverUid() : nullptr;
        if (uid)
            present->addObject(uid);
    }
    KSmartPtr<VLServerList> list = VLServerList::sharedServerList();
    for (uint64_t i = 0; uids && i < uids->count(); ++i) {
        KString* uid = kQueryClass<KString>(uids->objectPointerAtIndex(i));
        if (!uid || present->containsObject(uid))
            continue;
        KSmartPtr<VLCommonSettings> common = list ? list->serverWithUID(uid) : nullptr;
        if (!common) {
            logMessage(kModule, this, kLogWarn, "common settings not found: %K!", uid);
            continue;
        }
        // A uid can lead to a direct entry or to a cloud entry. The cloud entry is replaced by its
        // preferred connection settings, and the type check below then applies to both. A server
        // that fails at any step is logged and skipped, and the others still get their tiles.
        KSmartPtr<RFBServerSettings> settings = kQueryClass<RFBServerSettings>(common.get());
        if (!settings) {
            if (VLCloudSettings* cloud = kQueryClass<VLCloudSettings>(common.get()))
                settings = cloud->preferredConnectionSettings();
        }
        if (!settings) {
            logMessage(kModule, this, kLogWarn, "settings not found: %K!", uid);
            continue;
        }
        if (!isTileConnectionType(settings)) {
            KSmartPtr<KString> type = settings->stringForKey(KSTR("connectionType"));
            logMessage(kModule, this, kLogDebug, "bad conn type: %K.", type.get());
            continue;
        }
        KSmartPtr<VLMultiViewerConnection> tile = makeTile(settings);
        m_connections->addObject(tile);
        // The new tile is the last one, and the window must know the larger count before the item
        // is addressed by index. With three tiles present, the new one gets index 3 and the count
        // becomes 4.
        const int32_t index = int32_t(m_connections->count() - 1);
        m_qtFront->setItemCount(int32_t(m_connections->count()), true);
        m_qtFront->setItemTitle(index, itemTitle(settings));
        setItemStatus(index, status("Connecting..."), true, false);
        // The renderer before the start, as in establishConnections.
        attachRenderer(index, tile);
        tile->establish();
    }
    // Clears the label if the drop put a first tile into an empty window.
    updateEmptyLabel(false);
}

void VLMultiViewerController::settingChanged(KString* key, KNumber* value) {
    if (m_dying || !key || !value)
        return;
    // Stored before anything else, because itemTitle() below and tiles made later read from
    // m_settings, not from the application settings.
    m_settings->setObjectForKey(value, key);
    KSmartPtr<KAppSettings> app = KAppSettings::defaultSettings();
    const auto is = [key](const char* name) { return KString::stringsEqual(key, KSTR(name)); };
    if (is("multiViewerGridItemWidth") || is("multiViewerSlideshowPeriod")) {
        if (app)
            app->setDoubleForKey(value->doubleValue(), key);
    } else if (is("multiViewerShowServerInfo") || is("multiViewerShowUserIcon") ||
               is("multiViewerMoveMouseOnConnect")) {
        if (app)
            app->setBoolForKey(value->boolValue(), key);
    } else if (is("multiViewerServerTitleType")) {
        if (app)
            app->setIntForKey(value->intValue(), key);
        // Titles are computed once and handed to the window, so a change of the title type has to
        // be pushed out again for the items.
        for (uint64_t i = 0; m_qtFront && i < m_connections->count(); ++i) {
            KSmartPtr<VLMultiViewerConnection> tile = connectionAtIndex(int32_t(i));
            if (tile && tile->connection())
                m_qtFront->setItemTitle(int32_t(i), itemTitle(tile->connection()->settings()));
        }
    } else if (is("multiViewerImageQuality")) {
        if (app)
            app->setIntForKey(value->intValue(), key);
        // Running tiles are told directly, while tiles made later take the new quality from
        // m_settings through imageQuality().
        for (uint64_t i = 0; i < m_connections->count(); ++i) {
            if (KSmartPtr<VLMultiViewerConnection> tile = connectionAtIndex(int32_t(i)))
                tile->setQualityLevel(value->intValue());
        }
    }
    if (app)
        app->synchronize();
}

// The window is closing itself, so it is only detached here, not stopped. m_dying is set before
// the dispatcher is called, so a second request to close and late tile events have no effect; the
// tiles are dropped when the controller is destroyed.
void VLMultiViewerController::viewerWantsToClose() {
    logMessage(kModule, this, kLogDebug, "viewer: want to close.");
    if (m_dying)
        return;
    // The dispatcher may hold the last reference.
    KSmartPtr<VLMultiViewerController> self(this);
    m_dying = true;
    if (KSmartPtr<VLMultiViewerFront> front = m_qtFront) {
        m_qtFront = nullptr;
        front->setDelegate(nullptr);
    }
    if (KSmartPtr<VLDispatcher> dispatcher = VLDispatcher::sharedDispatcher())
        dispatcher->removeMultiViewerController(this);
}
