// What the viewer changes while a session runs (observe mode, the remote OS, the display, the
// colour depth, scaling, quality levels, display modes, clipboard sync, cursor options, sound),
// and the keyboard profile the session's key mapping and shortcuts use. Main thread only.
#include "dispatcher/VLServerConnection.h"

#include "connection/MVLRemoteConnectionVLP.h"
#include "connection/VLRemoteConnection.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KLogText.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "entries/RDPSettings.h"
#include "entries/RFBServerSettings.h"
#include "entries/RFBSettings.h"
#include "entries/VLPSettings.h"
#include "keyboard/VLKeyMapper.h"
#include "serverlist/VLServerList.h"
#include "shell/VLViewerWithActions.h"
#include "system/KLocalize.h"
#include "system/KNotification.h"

namespace {

const char* kModule = "ServerConnection";

// A null text is logged as the word NULL, so the %s in the messages gets a real C string. The
// returned string is a temporary that lives until the whole logMessage call ends, which is why
// callers may pass its c_str() directly.
std::string textOrNull(KString* text) { return text ? logSafeText(text) : std::string("NULL"); }

// Views the settings as one concrete class. The result is a bare pointer into the object the
// caller already holds, so it must not outlive that smart pointer. Null settings give null without
// a query, so a caller needs a single test for both "no session" and "another kind of session".
template <class Settings>
Settings* as(RFBServerSettings* settings) {
    return settings ? kQueryClass<Settings>(static_cast<MObject*>(settings)) : nullptr;
}

// Flips the stored flag and returns the new value. It only changes the settings object; the caller
// still has to hand that object to applyLiveSettings for the session to take it up.
bool toggleBool(RFBServerSettings* settings, const char* key) {
    const bool value = !settings->boolForKey(KSTR(key));
    settings->setBoolForKey(value, KSTR(key));
    return value;
}

}  // namespace

// The setters below start here. Without a connection the result is null and they return at once,
// so a setter that gets past its null test may use m_connection without testing it again.
KSmartPtr<RFBServerSettings> VLServerConnection::liveSettingsForChange() {
    return m_connection ? m_connection->settings() : nullptr;
}

void VLServerConnection::setServerOS(KString* os) {
    KSmartPtr<RFBServerSettings> live = liveSettingsForChange();
    // A second view of the same object, not a copy: what is written through vnc is what goes out
    // when live is applied below. Other settings classes end the call here with nothing changed.
    RFBSettings* vnc = as<RFBSettings>(live);
    if (!vnc)
        return;
    logMessage(kModule, this, kLogDebug, "setting Server OS to %s.", textOrNull(os).c_str());
    vnc->setHostOS(os);
    m_connection->applyLiveSettings(live);
}

void VLServerConnection::setDisplay(uint32_t index) {
    KSmartPtr<RFBServerSettings> live = liveSettingsForChange();
    if (!live)
        return;
    logMessage(kModule, this, kLogDebug, "setting display to %u.", index);
    // The selection is made on the base class, so this works without asking which protocol the
    // settings belong to.
    live->selectDisplayAtIndex(index);
    m_connection->applyLiveSettings(live);
}

void VLServerConnection::setBPP(int32_t bpp) {
    KSmartPtr<RFBServerSettings> live = liveSettingsForChange();
    RFBSettings* vnc = as<RFBSettings>(live);
    if (!vnc)
        return;
    logMessage(kModule, this, kLogDebug, "setting BPP to %d.", bpp);
    vnc->setPreferredBpp(KNumber::numberWithInt(bpp));
    m_connection->applyLiveSettings(live);
}

void VLServerConnection::setAppleServerScaling() {
    KSmartPtr<RFBServerSettings> live = liveSettingsForChange();
    RFBSettings* vnc = as<RFBSettings>(live);
    if (!vnc)
        return;
    // There is no argument because the call is a toggle: the new state is the opposite of what the
    // live settings hold now, and calling twice restores the first state.
    const bool enabled = !vnc->isAppleServerScalingEnabled();
    logMessage(kModule, this, kLogDebug, "setting Apple Server Scaling to %d.", int(enabled));
    vnc->setAppleServerScalingEnabled(enabled);
    m_connection->applyLiveSettings(live);
}

void VLServerConnection::setAppleQuality(KString* level) {
    KSmartPtr<RFBServerSettings> live = liveSettingsForChange();
    RFBSettings* vnc = as<RFBSettings>(live);
    if (!vnc)
        return;
    logMessage(kModule, this, kLogDebug, "setting Apple Quality to %s.", textOrNull(level).c_str());
    vnc->setAppleQualityLevel(level);
    m_connection->applyLiveSettings(live);
}

void VLServerConnection::setRDPScale(KString* profile) {
    KSmartPtr<RFBServerSettings> live = liveSettingsForChange();
    // The cast serves only as a test that this is an RDP session. The value itself goes in through
    // the base class under its key.
    if (!as<RDPSettings>(live))
        return;
    logMessage(kModule, this, kLogDebug, "setting RDP scale to %s.", textOrNull(profile).c_str());
    live->setValueForKey(profile, KSTR("rdp.desktopScaleProfile"));
    m_connection->applyLiveSettings(live);
}

void VLServerConnection::setVUNEQuality(KString* level) {
    KSmartPtr<RFBServerSettings> live = liveSettingsForChange();
    if (!live)
        return;
    logMessage(kModule, this, kLogDebug, "setting VUNE Quality to %s.", textOrNull(level).c_str());
    live->setValueForKey(level, KSTR("vlp.qualityLevel"));
    m_connection->applyLiveSettings(live);
}

void VLServerConnection::setDisplayMode(int32_t display, KObject* mode) {
    KSmartPtr<RFBServerSettings> live = liveSettingsForChange();
    if (!as<VLPSettings>(live))
        return;
    // Each mode is kept under a key derived from the display number. When there is no key for the
    // number, the settings stay as they are and nothing is applied, so a mode cannot end up under
    // a null key.
    KSmartPtr<KString> key = VLPSettings::displayModeIDKey(display);
    if (!key) {
        logMessage(kModule, this, kLogWarn, "no display mode key for display %d.", display);
        return;
    }
    logMessage(kModule, this, kLogDebug, "setting Display Mode: %d: %K.", display, mode);
    live->setValueForKey(mode, key);
    m_connection->applyLiveSettings(live);
}

void VLServerConnection::setClipboardAutoSyncEnabled(bool on) {
    KSmartPtr<RFBServerSettings> live = liveSettingsForChange();
    if (!live)
        return;
    logMessage(kModule, this, kLogDebug, "setting clipboardAutoSyncEnabled to %d.", int(on));
    live->setClipboardAutoSyncEnabled(on);
    m_connection->applyLiveSettings(live);
}

// Works out the new value from the live settings rather than from a copy kept here, so it also
// follows a change made through setClipboardAutoSyncEnabled.
void VLServerConnection::toggleClipboardAutoSync() {
    KSmartPtr<RFBServerSettings> live = liveSettingsForChange();
    if (!live)
        return;
    const bool on = !live->isClipboardAutoSyncEnabled();
    logMessage(kModule, this, kLogDebug, "setting clipboardAutoSyncEnabled to %d.", int(on));
    live->setClipboardAutoSyncEnabled(on);
    m_connection->applyLiveSettings(live);
}

void VLServerConnection::setHideLocalCursor() {
    KSmartPtr<RFBServerSettings> live = liveSettingsForChange();
    if (!live)
        return;
    // Read before the toggle, for the log only. toggleBool reads the same key again and stores the
    // same inverse: with the flag at false, both give true. Moved below the toggle, this line
    // would log the opposite of what was stored.
    const bool on = !live->boolForKey(KSTR("hideLocalCursor"));
    logMessage(kModule, this, kLogDebug, "setting hideLocalCursor to %d.", int(on));
    toggleBool(live, "hideLocalCursor");
    m_connection->applyLiveSettings(live);
}

void VLServerConnection::setAlwaysShowCursor() {
    KSmartPtr<RFBServerSettings> live = liveSettingsForChange();
    if (!live)
        return;
    const bool on = !live->boolForKey(KSTR("alwaysShowCursor"));
    logMessage(kModule, this, kLogDebug, "setting alwaysShowCursor to %d.", int(on));
    toggleBool(live, "alwaysShowCursor");
    m_connection->applyLiveSettings(live);
}

void VLServerConnection::setSoundEnabled() {
    KSmartPtr<RFBServerSettings> live = liveSettingsForChange();
    // Sound is switched for VLP settings only; for the other classes the call ends before anything
    // is logged or written.
    if (!as<VLPSettings>(live))
        return;
    const bool on = !live->boolForKey(KSTR("vlp.enableSound"));
    logMessage(kModule, this, kLogDebug, "setting sound: %d.", int(on));
    toggleBool(live, "vlp.enableSound");
    m_connection->applyLiveSettings(live);
}

// The flag gates input here; a VUNE server is told as well, so that it shows the session as watched.
void VLServerConnection::setObserveMode(bool on) {
    logMessage(kModule, this, kLogDebug, "setting observeMode to %d.", int(on));
    // While the mode is forced, the requested value is dropped: m_observeMode keeps its value and
    // the server is not told. The flag tested is the one from the last updateDesktopFlags, and the
    // refresh at the end serves the next call.
    if (m_observeModeForced) {
        logMessage(kModule, this, kLogDebug, "observeMode forced to 1!");
    } else {
        m_observeMode = on;
        if (m_connection && m_vlp)
            m_vlp->setObserveMode(on);
    }
    updateDesktopFlags();
}

void VLServerConnection::updateDesktopFlags() {
    logMessage(kModule, this, kLogDebug, "updating desktop specific flags.");
    // With no connection to ask, or after deactivation, the forced flag keeps its last value
    // instead of being reset.
    if (m_state == kVLServerConnectionDeactivated || !m_connection)
        return;
    m_observeModeForced = m_connection->isObserveModeForced();
}

// Picks the profile name from the kind of session and the remote system, then lets
// updateKeyboardProfile load what belongs to that name. With no settings at all it returns early
// and an earlier name stays in force.
void VLServerConnection::setUpKeyboardProfile() {
    KSmartPtr<RFBServerSettings> live = currentSettings();
    if (!live)
        live = m_settings;
    if (!live)
        return;
    KSmartPtr<KString> hostOS;
    // Settings marked as a subsetting take the remote system from the server list entry found by
    // their serverUid. If the list, the uid, the entry or its value is absent, hostOS stays null
    // and the settings' own value is used below.
    if (live->boolForKey(KSTR("settings.isSubsetting"))) {
        KSmartPtr<VLServerList> list = VLServerList::sharedServerList();
        KSmartPtr<KString> uid = live->stringForKey(KSTR("serverUid"));
        KSmartPtr<VLCommonSettings> stored = list && uid ? list->cloudSettingsForAddress(uid) : nullptr;
        hostOS = stored ? stored->hostOS() : nullptr;
    }
    if (!hostOS)
        hostOS = live->hostOS();
    KSmartPtr<KString> type = live->stringForKey(KSTR("connectionType"));
    // The name that remains when no case below matches, for example for RFB settings whose server
    // is not an Apple one. The connection type is tested first, so it wins over the class of the
    // settings. A VLP connection with host OS "macosx" gives macVUNE; with another value or none
    // it gives winVUNE.
    const char* profile = "other";
    RFBSettings* vnc = as<RFBSettings>(live);
    if (type && KString::stringsEqual(type, KSTR("connectionTypeVLP")))
        profile = hostOS && KString::stringsEqual(hostOS, KSTR("macosx")) ? "macVUNE" : "winVUNE";
    else if (vnc && vnc->isAppleServer())
        profile = "macSS";
    else if (as<RDPSettings>(live))
        profile = "winRDP";
    m_keyboardProfileName = KString::stringWithUTF8String(profile);
    logMessage(kModule, this, kLogDebug, "set up keyboard profile: [%s].", profile);
    updateKeyboardProfile();
}

// Loads mode and modifier map again for the name already chosen. It does not choose a name, so a
// change in the kind of session needs setUpKeyboardProfile.
void VLServerConnection::updateKeyboardProfile() {
    if (!m_keyboardProfileName)
        return;
    KSmartPtr<VLKeyMapper> mapper = VLKeyMapper::sharedInstance();
    if (!mapper)
        return;
    // Stored before the connection is tested, so keyboardModeTitle can show the right mode even
    // when there is no session to receive the modifier map.
    m_keyboardMode = mapper->modeForProfile(m_keyboardProfileName);
    logMessage(kModule, this, kLogDebug, "updating keyboard profile: [%s], mode: %d.",
               m_keyboardProfileName->UTF8String(), m_keyboardMode);
    if (!m_connection)
        return;
    KSmartPtr<KMutableDictionary> map = mapper->modifiersForProfile(m_keyboardProfileName);
    logMessage(kModule, this, kLogDebug, "modifier map: %K", static_cast<KObject*>(map.get()));
    m_connection->setKeyboardProfile(map);
}

// Turns the mode last read by updateKeyboardProfile into a translated title. A mode outside 0 to 2
// is logged and gives null, so callers must be ready for no title.
KSmartPtr<KString> VLServerConnection::keyboardModeTitle() {
    switch (m_keyboardMode) {
    case 0:
        return klocalize("Smart", "[Desktop] Viewer - keyboard mode");
    case 1:
        return klocalize("Raw", "[Desktop] Viewer - keyboard mode");
    case 2:
        return klocalize("Raw, all shortcuts", "[Desktop] Viewer - keyboard mode");
    default:
        logMessage(kModule, this, kLogWarn, "unknown keyboard mode [%d].", m_keyboardMode);
        return nullptr;
    }
}

// Null here can mean either that the session lacks the focus or that the mode is unknown.
KSmartPtr<KString> VLServerConnection::focusedKeyboardModeTitle() { return m_hasFocus ? keyboardModeTitle() : nullptr; }

void VLServerConnection::refreshViewerAndKeyboard() {
    // An active session is left alone; the refresh is for a viewer that exists while its session
    // is not active.
    if (!m_viewer || m_sessionActive)
        return;
    m_viewer->refreshConnectionActions();
    updateKeyboardProfile();
}

void VLServerConnection::onAppSettingsChanged(KNotification*) {
    logMessage(kModule, this, kLogDebug, "notification: app settings changed.");
    // The mapper's modes and modifiers are read again before the viewer is told, so the viewer
    // finds the new keyboard mode when it reacts.
    updateKeyboardProfile();
    if (m_viewer)
        m_viewer->appSettingsChanged();
}
