// Keyboard, pointer, scroll and text input, live settings, server scaling and display choice,
// the remote screen lock and Apple trackpad gestures. Each operation runs on the caller's
// thread under the connection mutex and sends through the writer at once (the writer keeps
// messages whole), or leaves its work in a pending field for the loop.
#include "RFBConnection.h"

#include "RFBAppleFileTransferManager.h"
#include "RFBClient.h"
#include "RFBClipboard.h"
#include "RFBNetworkDest.h"
#include "VLAppleDrag.h"
#include "connection/RFBFramebuffer.h"
#include "connection/VLKeyTables.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "crypto/KAESCryptorECB.h"
#include "entries/RFBProtocol.h"
#include "entries/RFBSettings.h"

#include <cmath>

namespace {

const char kModule[] = "RFBConn";

const uint32_t kCapsLock = 0xFFE5;
const uint32_t kShiftL = 65505;
const uint32_t kShiftR = 65506;

double nowSeconds() { return double(monotonicTimeMicroseconds()) / 1e6; }

bool textIs(KString* text, const char* literal) {
    return text && text->compareCString(literal, KStringEncodingUTF8) == 0;
}

bool arrayHoldsKeysym(KArray* array, uint32_t keysym) {
    if (!array)
        return false;
    const uint64_t count = array->count();
    for (uint64_t i = 0; i < count; ++i) {
        KNumber* number = kQueryClass<KNumber>(array->objectPointerAtIndex(i));
        if (number && uint32_t(number->intValue()) == keysym)
            return true;
    }
    return false;
}

bool sameObjects(KObject* a, KObject* b) {
    if (!a || !b)
        return a == b;
    return a->isEqual(b);
}

}  // namespace

// ---- Helpers.

uint32_t RFBConnection::shiftMappedKeysym(uint32_t keysym) {
    if (keysym >= 128)
        return keysym;
    if (!arrayHoldsKeysym(m_pressedModifierKeysyms.get(), kShiftL) &&
        !arrayHoldsKeysym(m_pressedModifierKeysyms.get(), kShiftR))
        return keysym;
    uint16_t shifted = 0;
    if (shiftedCharacter(uint16_t(keysym), &shifted) == KResultOK)
        return shifted;
    return keysym;
}

uint32_t RFBConnection::inputTimeDelta() {
    const double now = nowSeconds();
    const double delta = m_lastInputEventTime > 0 ? now - m_lastInputEventTime : 0;
    m_lastInputEventTime = now;
    return delta > 0 ? uint32_t(std::lround(delta)) : 0;
}

KResult RFBConnection::typeThroughKeymap(KString* text, KString* layout, bool pcKeyboard) {
    if (!m_keymap)
        return KResultFail;
    KSmartPtr<KArray> entries = m_keymap->keymapEntriesForString(text, layout, pcKeyboard);
    if (!entries)
        return KResultFail;
    KResult result = KResultOK;
    const uint64_t count = entries->count();
    for (uint64_t i = 0; i < count && result >= 0; ++i)
        result = sendKeyCombination(kQueryClass<KArray>(entries->objectPointerAtIndex(i)));
    return result;
}

// ---- Keyboard.

KResult RFBConnection::sendKeyEvent(uint32_t keysym, bool down, uint16_t keyboardType, uint16_t keyCode) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_lastActivity = monotonicTimeMicroseconds();
    KSmartPtr<RFBNetworkDest> dest;
    if (const KResult r = connectedDest(dest); r < 0)
        return r;
    KSmartPtr<RFBSettings> settings = rfbSettings();
    const int32_t securityType = settings ? settings->securityType() : 0;
    if (securityType == RFBSecurityAppleDH || securityType == RFBSecurityAppleAskUser ||
        securityType == RFBSecurityAppleAskUserEncrypted) {
        const uint32_t timeDelta = inputTimeDelta();
        uint16_t kbd = keyboardType;
        uint16_t code = keyCode;
        if (kbd == 0) {
            uint32_t mac = 0;
            if (macVirtualKeyCodeForKeysym(keysym, &mac) == KResultOK) {
                kbd = 44;
                code = uint16_t(mac);
            } else {
                // The key itself stays out of the log: it may be part of a password.
                logMessage(kModule, this, kLogDebug, "failed to convert xKeysym [<REDACTED>] to mac virtual key code");
            }
        }
        const uint32_t key = shiftMappedKeysym(keysym);
        logMessage(kModule, this, kLogDebug, "Sending encrypted key <REDACTED>, %s, td %d, kbd %d, keyCode <REDACTED>.",
                   down ? "down" : "up", int(timeDelta), int(kbd));
        KSmartPtr<KAESCryptorECB> cipher = m_client ? m_client->cipher() : nullptr;
        return dest->sendEncryptedKeyEvent(cipher.get(), down, key, kbd, code, timeDelta);
    }
    logMessage(kModule, this, kLogDebug, "Sending plain key <REDACTED>, %s.", down ? "down" : "up");
    return dest->sendKeyEvent(keysym, down);
}

KResult RFBConnection::sendKeyEventWithCharacters(uint32_t keysym, KString* characters, bool down, bool skip) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_reconnect.isReconnecting())
        return KResultRFBReconnecting;
    KSmartPtr<RFBSettings> settings = rfbSettings();
    KSmartPtr<KString> serverType = settings ? settings->serverType() : nullptr;
    if (isAppleServer()) {
        if (keysym == 0xFF63)
            keysym = 0xFF6A;
        else if (keysym == 0xFF50)
            keysym = 0xFF58;
    } else if (textIs(serverType.get(), "ultra")) {
        keysym = shiftMappedKeysym(keysym);
    } else if (characters && characters->length() > 0) {
        KSmartPtr<KString> mode = settings ? settings->vncKeyboardMode() : nullptr;
        const bool unicode = textIs(serverType.get(), "x11vnc") || textIs(serverType.get(), "realvnc") ||
                             textIs(mode.get(), "vnc.keyboardModeUnicode");
        if (unicode) {
            if (skip)
                return KResultOK;
            uint32_t fromCharacter = 0;
            if (keysymForCharacter(characters->characterAtIndex(0), &fromCharacter) == KResultOK)
                keysym = fromCharacter;
        }
    }
    return sendKeyEvent(keysym, down, 0, 0);
}

KResult RFBConnection::sendXKeysym(uint16_t keysym, KObject* object, bool down, int32_t argument) {
    return sendKeyEventWithCharacters(keysym, kQueryClass<KString>(object), down, argument != 0);
}

KResult RFBConnection::changeCapsLockState(bool down, bool active, bool) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_reconnect.isReconnecting())
        return KResultRFBReconnecting;
    if (isAppleServer()) {
        // Apple servers take Caps Lock as a state, not as a key that toggles.
        if (active && !m_capsLockActive) {
            m_capsLockActive = true;
            return sendKeyEvent(kCapsLock, true, 0, 0);
        }
        if (!active && m_capsLockActive) {
            m_capsLockActive = false;
            return sendKeyEvent(kCapsLock, false, 0, 0);
        }
        return KResultOK;
    }
    m_capsLockActive = active;
    return sendKeyEvent(kCapsLock, down, 0, 0);
}

KResult RFBConnection::sendString(KString* text, int32_t, int32_t) { return sendString(text, nullptr); }

KResult RFBConnection::sendString(KString* text, KString* layout) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_lastActivity = monotonicTimeMicroseconds();
    if (m_reconnect.isReconnecting())
        return KResultRFBReconnecting;
    if (!text)
        return KResultInvalidArguments;
    // The text is what the user pastes or types: its length goes to the log, never the text.
    logMessage(kModule, this, kLogDebug, "sendString (len %d) [%K]", int(text->length()),
               static_cast<KObject*>(layout));
    KSmartPtr<RFBSettings> settings = rfbSettings();
    KSmartPtr<KString> entryLayout = settings ? settings->serverKeyboardLayout() : nullptr;
    if (!layout)
        layout = entryLayout.get();
    if (isAppleServer()) {
        if (settings && settings->appleKeyboardModeSendClipboard() && !modifierKeysDown()) {
            KSmartPtr<RFBClipboard> clipboard = kNew<RFBClipboard>(true, m_clipboardExchange.isRichSupported());
            clipboard->setString(text);
            KSmartPtr<KData> scrap = clipboard->appleScrapFlavors();
            KSmartPtr<RFBNetworkDest> dest = m_dest;
            if (scrap && dest) {
                KResult r = dest->sendClipboardSend(scrap.get(), false);
                if (r >= 0)
                    r = sendShortcut(KSTR("paste"), layout);
                return r;
            }
            // Without the scrap form the text is typed instead, so it still arrives.
        }
        return typeThroughKeymap(text, layout, usesWindowsKeymap());
    }
    KSmartPtr<KString> serverType = settings ? settings->serverType() : nullptr;
    const bool unicode = textIs(serverType.get(), "x11vnc") || textIs(serverType.get(), "realvnc");
    const uint64_t length = text->length();
    bool anySent = false;
    for (uint64_t i = 0; i < length; ++i) {
        uint32_t unit = text->characterAtIndex(i);
        if (!unicode)
            unit = shiftMappedKeysym(unit);
        uint32_t keysym = 0;
        if (keysymForCharacter(uint16_t(unit), &keysym) != KResultOK)
            continue;
        KResult r = sendKeyEvent(keysym, true, 0, 0);
        if (r >= 0)
            r = sendKeyEvent(keysym, false, 0, 0);
        if (r < 0) {
            if (unicode || anySent)
                return r;
            break;
        }
        anySent = true;
    }
    if (unicode || anySent)
        return KResultOK;
    return typeThroughKeymap(text, layout, true);
}

// ---- Pointer.

KResult RFBConnection::sendPointerEvent(uint8_t buttons, int64_t x, int64_t y, bool) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_lastActivity = monotonicTimeMicroseconds();
    if (m_reconnect.isReconnecting())
        return KResultRFBReconnecting;
    m_reconnected = false;
    KIntRect desktop{0, 0, 0, 0};
    if (m_renderer)
        desktop = m_renderer->desktopRect();
    else if (m_framebuffer)
        desktop = fullFramebufferRect();
    if (desktop.width > 0)
        x = x < 0 ? 0 : (x > desktop.width - 1 ? desktop.width - 1 : x);
    if (desktop.height > 0)
        y = y < 0 ? 0 : (y > desktop.height - 1 ? desktop.height - 1 : y);
    m_lastButtonMask = buttons;
    m_pointerPosition = KIntPoint{x, y};
    uint8_t mask = buttons;
    if (isAppleServer())
        mask = uint8_t((mask & ~0x06) | ((mask & 0x02) << 1) | ((mask & 0x04) >> 1));
    KSmartPtr<RFBNetworkDest> dest = m_dest;
    if (!dest)
        return KResultNotConnected;
    KSmartPtr<RFBSettings> settings = rfbSettings();
    const int32_t securityType = settings ? settings->securityType() : 0;
    if (securityType == RFBSecurityAppleDH || securityType == RFBSecurityAppleAskUserEncrypted) {
        const uint32_t timeDelta = inputTimeDelta();
        KSmartPtr<KAESCryptorECB> cipher = m_client ? m_client->cipher() : nullptr;
        return dest->sendEncryptedPointerEvent(cipher.get(), mask, x, y, timeDelta);
    }
    return dest->sendPointerEvent(mask, x, y);
}

KResult RFBConnection::sendScrollEvent(int64_t x, int64_t y, bool continuous, float, float delta) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_lastActivity = monotonicTimeMicroseconds();
    if (m_reconnect.isReconnecting())
        return KResultRFBReconnecting;
    const uint8_t plain = m_lastButtonMask;
    const uint8_t up = uint8_t(plain | 0x08);
    const uint8_t downMask = uint8_t(plain | 0x10);
    int64_t steps;
    if (continuous) {
        const float s = m_scrollRemainder + delta;
        const int64_t n = int64_t(s / 10);
        m_scrollRemainder = s - float(n) * 10;
        if (n == 0)
            return KResultOK;
        steps = n;
    } else {
        steps = delta > 0 ? 1 : (delta < 0 ? -1 : 0);
    }
    const uint8_t wheel = steps > 0 ? up : (steps < 0 ? downMask : plain);
    const int64_t repeat = steps == 0 ? 1 : (steps < 0 ? -steps : steps);
    for (int64_t i = 0; i < repeat; ++i) {
        KResult r = sendPointerEvent(wheel, x, y, false);
        if (r >= 0)
            r = sendPointerEvent(plain, x, y, false);
        if (r < 0)
            return r;
    }
    return KResultOK;
}

// ---- Settings and screen.

void RFBConnection::applyLiveSettings(RFBServerSettings* settings) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    logMessage(kModule, this, kLogDebug, "applyLiveSettings");
    KSmartPtr<KObject> copy = settings ? settings->copy() : nullptr;
    m_pendingSettings = KSmartPtr<RFBServerSettings>(kQueryClass<RFBServerSettings>(copy));
    wakeLoop();
}

KResult RFBConnection::setServerScale(int32_t, double scale) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    KSmartPtr<RFBSettings> settings = rfbSettings();
    if (!settings || !settings->isAppleServer() || settings->isAppleServer10_4() ||
        !settings->isAppleServerScalingEnabled())
        return KResultOK;
    if (scale > 1.0)
        scale = 1.0;
    if ((m_serverScale < 1.0 && scale == 1.0) || std::fabs(m_serverScale - scale) > 0.00001) {
        m_serverScale = scale;
        logMessage(kModule, this, kLogDebug, "scheduling server scale change to %f", scale);
        m_scaleToSend = scale;
        m_serverScalePending = true;
        wakeLoop();
    }
    return KResultOK;
}

KResult RFBConnection::sendServerScale(double scale) {
    if (scale > 0.95)
        scale = 1.0;
    KSmartPtr<RFBSettings> settings = rfbSettings();
    KSmartPtr<RFBNetworkDest> dest = m_dest;
    if (!dest)
        return KResultNotConnected;
    if (settings && settings->isAppleServer10_4()) {
        m_serverScalePending = false;
        m_autoUpdatesOn = false;
        return unlocked([&] { return dest->sendSetServerScaling(scale); });
    }
    KSmartPtr<KString> serverType = settings ? settings->serverType() : nullptr;
    if (textIs(serverType.get(), "ultra")) {
        m_serverScalePending = false;
        return unlocked([&] { return dest->sendUltraSetScaleFactor(2); });
    }
    m_serverScalePending = false;
    const double displayScale = m_framebuffer ? m_framebuffer->scale() : 1.0;
    if (std::fabs(scale - displayScale) > 0.0001 || (scale == 1.0 && displayScale < 1.0)) {
        KResult r = unlocked([&] { return dest->sendSetServerScaling(scale); });
        if (r >= 0)
            m_serverScaleInProgress = true;
        return r;
    }
    return KResultOK;
}

KResult RFBConnection::setDisplay(uint32_t displayId) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    KSmartPtr<RFBNetworkDest> dest;
    if (const KResult r = connectedDest(dest); r < 0)
        return r;
    if (displayId == 0xFFFFFFFFu)
        return dest->sendSetDisplay(0, true);
    return dest->sendSetDisplay(displayId, false);
}

KResult RFBConnection::applySettingsInternal() {
    KSmartPtr<RFBServerSettings> newer = m_pendingSettings;
    m_pendingSettings = nullptr;
    KSmartPtr<RFBSettings> newRFB(newer ? kQueryClass<RFBSettings>(newer) : nullptr);
    KSmartPtr<RFBSettings> active = rfbSettings();
    logMessage(kModule, this, kLogDebug, "applySettingsInternal(): active {0x%x}, new {0x%x}.",
               unsigned(uintptr_t(active.get())), unsigned(uintptr_t(newer.get())));
    if (!newRFB || !active)
        return KResultOK;
    auto copyKey = [&](const char* key) { active->setValueForKey(newRFB->valueForKey(KSTR(key)).get(), KSTR(key)); };
    copyKey("name");
    copyKey("serverKeyboardLayout");
    copyKey("droid.keyboardType");
    active->setHostOS(newRFB->storedHostOS().get());
    copyKey("macAddress");
    copyKey("categories");

    const bool clipboardAllowed = isClipboardAllowed();
    KSmartPtr<KMutableArray> oldEncodings = encodingsForSettings(active.get(), clipboardAllowed);
    const int32_t oldServerBpp = serverBppForSettings(active.get());
    const int32_t oldFramebufferBpp = framebufferBppForSettings(active.get());
    KSmartPtr<KString> oldDisplayType = active->appleDisplayType();
    const bool oldScaling = active->isAppleServerScalingEnabled();
    const bool oldAutoUpdate = active->isAppleAutoUpdateFramebuffer();
    const bool apple = active->isAppleServer();

    copyKey(apple ? "apple.qualityLevel" : "generic.preferredEncodings");
    copyKey("generic.preferredBpp");
    copyKey("apple.displayType");
    copyKey("apple.serverScalingEnabled");
    copyKey("apple.autoUpdateFramebuffer");
    copyKey("privacy.storeThumbnail");
    copyKey("hideLocalCursor");
    copyKey("alwaysShowCursor");

    KResult result = KResultOK;
    KSmartPtr<KMutableArray> newEncodings = encodingsForSettings(active.get(), clipboardAllowed);
    if (!sameObjects(oldEncodings.get(), newEncodings.get())) {
        logMessage(kModule, this, kLogDebug, "applySettingsInternal(): encodings changed.");
        result = applyEncodingsChange();
        if (result < 0)
            return result;
    }
    KSmartPtr<RFBNetworkDest> dest = m_dest;
    if (oldAutoUpdate != active->isAppleAutoUpdateFramebuffer() && m_autoUpdatesOn && dest) {
        const KIntRect full = fullFramebufferRect();
        result = unlocked([&] { return dest->sendAutoFramebufferUpdate(false, full); });
        if (result < 0)
            return result;
        m_autoUpdatesOn = false;
    }
    if (oldServerBpp != serverBppForSettings(active.get())) {
        result = applyPixelFormat();
        if (result < 0)
            return result;
    }
    if (isCancelled())
        return KResultCancelled;
    const int32_t newFramebufferBpp = framebufferBppForSettings(active.get());
    if (oldFramebufferBpp != newFramebufferBpp && m_client) {
        requestFullUpdate();
        KSmartPtr<RFBClient> client = m_client;
        result = unlocked([&] { return client->setFramebufferBpp(newFramebufferBpp); });
        if (result < 0)
            return result;
    }
    if (isCancelled())
        return KResultCancelled;
    KSmartPtr<KString> newDisplayType = active->appleDisplayType();
    if (!sameObjects(oldDisplayType.get(), newDisplayType.get()) && dest) {
        m_autoUpdatesOn = false;
        const uint16_t command = textIs(newDisplayType.get(), "apple.hardwareDisplay") ? 1 : 0;
        result = unlocked([&] { return dest->sendChangeSessionVisibility2(command); });
        if (result < 0)
            return result;
    }
    const uint32_t newDisplayId = newRFB->activeDisplayID();
    if (newDisplayId != active->activeDisplayID()) {
        requestFullUpdate();
        m_serverScaleInProgress = true;
        active->setActiveDisplayID(newDisplayId);
        result = setDisplay(newDisplayId);
        if (result < 0)
            return result;
    }
    // A failed scale request does not end the update: the entry still takes the settings that
    // follow and the settings-changed observers hear of them; the loop notices a broken stream.
    if (oldScaling != active->isAppleServerScalingEnabled()) {
        const bool scales = apple && !active->isAppleServer10_4();
        result = sendServerScale(scales && active->isAppleServerScalingEnabled() ? m_serverScale : 1.0);
    }
    if (isCancelled())
        return KResultCancelled;
    if (active->isClipboardAutoSyncEnabled() != newRFB->isClipboardAutoSyncEnabled() ||
        active->appleKeyboardModeSendClipboard() != newRFB->appleKeyboardModeSendClipboard()) {
        copyKey("clipboard.isAutoSyncEnabled");
        copyKey("apple.keyboardModeSendClipboard");
        result = applyClipboardMode(false);
        if (!active->isClipboardAutoSyncEnabled())
            result = sendEmptyPromises();
    }
    if (isCancelled())
        return KResultCancelled;
    KSmartPtr<KDictionary> appSettings = active->appSpecificSettings();
    KSmartPtr<KDictionary> newAppSettings = newRFB->appSpecificSettings();
    if (!appSettings || !sameObjects(appSettings.get(), newAppSettings.get()))
        active->setAppSpecificSettings(newAppSettings.get());
    settingsObservers.perform(this);
    return result;
}

// ---- Screen lock.

bool RFBConnection::isScreenLockingSupported() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_client && m_client->isCommandSupported(RFBClientAppleChangeSessionVisibility);
}

bool RFBConnection::isScreenLockStateKnown() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_lockStateKnown;
}

bool RFBConnection::isScreenLocked() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_locked;
}

KResult RFBConnection::setScreenLocked(bool locked, KString* message) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_client && !m_client->isCommandSupported(RFBClientAppleChangeSessionVisibility))
        return KResultFail;
    if (locked == m_locked) {
        logMessage(kModule, this, kLogDebug, "screen is already locked or unlocked");
        return KResultOK;
    }
    m_lockMessage = message;
    KSmartPtr<RFBNetworkDest> dest = m_dest;
    if (m_state == stateRunning && dest) {
        logMessage(kModule, this, kLogDebug, "applying locked or unlocked state");
        m_locked = locked;
        m_lockChangePending = false;
        m_lockStateKnown = false;
        return dest->sendChangeSessionVisibility(locked ? 0 : 1, message);
    }
    logMessage(kModule, this, kLogDebug, "delaying locked or unlocked state");
    m_lockChangePending = true;
    m_pendingLocked = locked;
    return KResultOK;
}

KResult RFBConnection::screenLockDidChange(bool locked) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (isCancelled())
        return KResultOK;
    if (m_lockChangePending && locked != m_pendingLocked) {
        logMessage(kModule, this, kLogDebug, "lock state pending, reapplying %d", int(m_pendingLocked));
        m_lockChangePending = false;
        m_lockStateKnown = false;
        KSmartPtr<RFBNetworkDest> dest = m_dest;
        if (!dest)
            return KResultNotConnected;
        KSmartPtr<KString> message(kQueryClass<KString>(m_lockMessage));
        return dest->sendChangeSessionVisibility(m_pendingLocked ? 0 : 1, message.get());
    }
    m_lockChangePending = false;
    m_lockStateKnown = true;
    m_locked = locked;
    m_screenLockObservers.perform(this, locked);
    return KResultOK;
}

// ---- Apple trackpad gestures.

bool RFBConnection::areGesturesSupported() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_client && m_client->isCommandSupported(RFBClientAppleGestureEvent);
}

template <class Send>
KResult RFBConnection::sendGesture(Send&& send) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_reconnect.isReconnecting())
        return KResultRFBReconnecting;
    KSmartPtr<RFBNetworkDest> dest = m_dest;
    if (!m_client || !m_client->isCommandSupported(RFBClientAppleGestureEvent) || !dest)
        return KResultFail;
    return send(dest.get());
}

KResult RFBConnection::sendGestureStart(uint32_t subtype, int64_t x, int64_t y) {
    return sendGesture([&](RFBNetworkDest* d) { return d->sendGestureStart(subtype, x, y); });
}

KResult RFBConnection::sendGestureLookup(int64_t x, int64_t y) {
    return sendGesture([&](RFBNetworkDest* d) { return d->sendGestureLookup(x, y); });
}

KResult RFBConnection::sendGestureMagnify(int64_t x, int64_t y, double zoom) {
    return sendGesture([&](RFBNetworkDest* d) { return d->sendGestureMagnify(x, y, zoom); });
}

KResult RFBConnection::sendGesturePageSwipe(const RFBAppleGesturePageSwipe& gesture) {
    return sendGesture([&](RFBNetworkDest* d) { return d->sendGesturePageSwipe(gesture); });
}

KResult RFBConnection::sendGestureRotation(int64_t x, int64_t y, double rotation) {
    return sendGesture([&](RFBNetworkDest* d) { return d->sendGestureRotation(x, y, rotation); });
}

KResult RFBConnection::sendGestureKind8(const RFBAppleGestureKind8& gesture) {
    return sendGesture([&](RFBNetworkDest* d) { return d->sendGestureKind8(gesture); });
}

KResult RFBConnection::sendGestureKind11(const RFBAppleGestureKind11& gesture) {
    return sendGesture([&](RFBNetworkDest* d) { return d->sendGestureKind11(gesture); });
}

KResult RFBConnection::sendGestureSmartMagnify(int64_t x, int64_t y) {
    return sendGesture([&](RFBNetworkDest* d) { return d->sendGestureSmartMagnify(x, y); });
}

KResult RFBConnection::sendGestureEnd(uint32_t subtype, int64_t x, int64_t y) {
    return sendGesture([&](RFBNetworkDest* d) { return d->sendGestureEnd(subtype, x, y); });
}

// ---- Apple drag and drop.

KSmartPtr<VLAppleDrag> RFBConnection::appleDrag() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_appleDrag)
        m_appleDrag = kNew<VLAppleDrag>();
    return m_appleDrag;
}

KResult RFBConnection::startDragFromServer() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_reconnect.isReconnecting())
        return KResultRFBReconnecting;
    KSmartPtr<RFBSettings> settings = rfbSettings();
    if (!settings || !settings->isDraggingAvailable() || !m_dest)
        return KResultOK;
    return m_dest->sendDragEvent(appleDrag()->startDragSession());
}

KResult RFBConnection::dropOnServer() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_reconnect.isReconnecting())
        return KResultRFBReconnecting;
    KSmartPtr<RFBSettings> settings = rfbSettings();
    if (!settings || !settings->isDraggingAvailable() || !m_dest)
        return KResultFail;
    KSmartPtr<VLAppleDrag> drag = appleDrag();
    // The items go as Apple scrap data; without it there is nothing the server could take.
    KSmartPtr<KData> scrap = drag->contents()->appleScrapFlavors();
    if (!scrap) {
        logMessage(kModule, this, kLogInfo, "drop not possible: the items have no Apple scrap form");
        return KResultFail;
    }
    return m_dest->sendDropEvent(drag->startDropSession(), scrap);
}

KResult RFBConnection::dropFilesOnServer(KArray* paths) {
    if (!paths || paths->count() == 0)
        return KResultFail;
    KLocker<KRecursiveMutex> lock(m_mutex);
    KSmartPtr<VLAppleDrag> drag = appleDrag();
    // The drop carries the files alone; the server's later file request takes them from the
    // items' paths.
    drag->contents()->clear();
    drag->contents()->setFileURLs(paths);
    drag->setDroppedFiles({});
    return dropOnServer();
}

KResult RFBConnection::sendEmptyDrop() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_reconnect.isReconnecting())
        return KResultRFBReconnecting;
    KSmartPtr<RFBSettings> settings = rfbSettings();
    if (!settings || !settings->isDraggingAvailable() || !m_dest)
        return KResultOK;
    return m_dest->sendDropEvent(appleDrag()->sessionID(), nullptr);
}

KResult RFBConnection::retrieveFilesFromServer(const std::vector<std::string>& serverPaths,
                                               const std::string& localFolder) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_reconnect.isReconnecting())
        return KResultRFBReconnecting;
    KSmartPtr<RFBSettings> settings = rfbSettings();
    if (settings && settings->isDraggingAvailable() && m_fileTransferManager)
        m_fileTransferManager->retrieveFilesFromServer(serverPaths, localFolder);
    return KResultOK;
}
