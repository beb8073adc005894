/*
 * Runs one RDP connection on its own thread: threadMain prepares an attempt, connects, pumps the
 * session, and then finishes or tries again as the reconnect policy decides. The owner's calls
 * come from other threads and mostly store state or queue events under m_mutex, then signal
 * m_waker or broadcast m_requestCondition. The core calls back for settings, credentials,
 * certificates and display set-up, and a question to the owner blocks the connection thread until
 * an answer or a cancel. The mutex is let go around transport and channel calls, so state must be
 * checked again after it is taken back. An attempt's objects are dropped by releaseSession and
 * rebuilt by prepareSession, while the saved cookie, the security fallbacks and the owner's sizes
 * outlive it.
 */
#include "RDPConnection.h"

#include "RDPCache.h"
#include "RDPCertStore.h"
#include "RDPClipboardEvent.h"
#include "RDPColor.h"
#include "RDPDeviceChannel.h"
#include "RDPInputTranslator.h"
#include "RDPSoundChannel.h"

#include "application/KDeviceInfo.h"
#include "connection/MVLAgentClient.h"
#include "core/KClassFactory.h"
#include "core/KDictionary.h"
#include "core/KInputStream.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KOutputStream.h"
#include "core/KThread.h"
#include "entries/RDGServerSettings.h"
#include "forms/VLKeyStrings.h"
#include "net/KSocket.h"
#include "streams/KByteReader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kModule[] = "RDPConnection";

// The core's connect result that leaves the detail in its connect error code.
const KResult kConnectResultSeeErrorCode = kRDPConnectResultSeeErrorCode;

bool textEquals(KString* text, const char* literal) { return KString::stringsEqual(text, KSTR(literal)); }

// An empty string becomes a null KString, so the owner and the core see a missing user name,
// password or domain as null and not as "".
KSmartPtr<KString> stringOf(const std::string& text) {
    return text.empty() ? nullptr : KString::stringWithUTF8String(text.c_str());
}

}  // namespace

// Builds an idle connection without a thread, a session or a waker: start makes the thread,
// prepareSession the instance and preConnect the waker. The observer lists share m_mutex, the lock
// that also guards the state. The raw pointers m_colorConversion and m_cache begin as null because
// releaseSession and the destructor test or free them even when no session was ever made.
RDPConnection::RDPConnection()
    : m_credentialsRequestObservers(m_mutex),
      m_certificateRequestObservers(m_mutex),
      m_thirdObservers(m_mutex),
      m_gatewayCredentialsRequestObservers(m_mutex),
      m_logonNoticeObservers(m_mutex),
      m_gatewayMessageObservers(m_mutex),
      m_extendedInputEnabledObservers(m_mutex),
      m_clipboardRequestObservers(m_mutex),
      m_clipboardSentResultObservers(m_mutex),
      m_clipboardPromiseObservers(m_mutex),
      m_clipboardReceivingObservers(m_mutex),
      m_clipboardReceivedObservers(m_mutex),
      m_autofitSizeRequestObservers(m_mutex),
      m_fullscreenSizeRequestObservers(m_mutex),
      m_workAreaRequestObservers(m_mutex),
      m_monitorLayoutRequestObservers(m_mutex),
      m_requestCondition(kNew<KCondition>()),
      m_pauseCondition(kNew<KCondition>()),
      m_rail(kNew<RDPRailSession>()),
      m_eventQueue(KMutableArray::array()),
      m_state(stateIdle),
      m_cancelled(false),
      m_reconnecting(false),
      m_sessionActive(false),
      m_firstFrameDone(false),
      m_authenticationFailed(false),
      m_logonRefused(false),
      m_finished(false),
      m_savedCookie{},
      m_lastButtonMask(0),
      m_viewWidth(0),
      m_viewHeight(0),
      m_desktopScale(1.0),
      m_deviceScale(1.0),
      m_paintCount(0),
      m_desktopSize{0, 0},
      m_colorConversion(nullptr),
      m_cache(nullptr),
      m_workArea{0, 0, 0, 0},
      m_displayControlReady(false),
      m_resizePending(false),
      m_credentialsAnswered(false),
      m_certificatePending(false),
      m_certificateDecided(false),
      m_certificateAccepted(false),
      m_sizeAnswered(false),
      m_firstFrameContinued(false) {
    logMessage(kModule, this, kLogDebug, "RDPConnection");
}

// The name is compared as a pointer, not as text, so the interface is found through its own
// staticTypeName. The window operations are answered by the RemoteApp session object that this
// connection owns, and the pointer handed out lives no longer than m_rail.
void* RDPConnection::queryClass(const char* name) {
    if (name == MVLWindowOperations::staticTypeName)
        return static_cast<MVLWindowOperations*>(m_rail.get());
    return KInheritsImplementsN::queryClass(name);
}

// cancel comes first so that waits end and observers are gone before the session's objects are
// dropped. The colour conversion is freed here and not in releaseSession because it is kept from
// one attempt to the next.
RDPConnection::~RDPConnection() {
    cancel();
    KLocker<KRecursiveMutex> lock(m_mutex);
    releaseSession();
    color_conv_free(m_colorConversion);
    m_colorConversion = nullptr;
    logMessage(kModule, this, kLogDebug, "dtor");
}

// Gives the settings as RDP settings, or null when there are none or they are of another kind. The
// pointer is borrowed from m_settings and no reference is added, so it is good only while
// m_settings keeps its object. No lock is taken here either.
RDPSettings* RDPConnection::entrySettings() {
    return m_settings ? kQueryClass<RDPSettings>(static_cast<MObject*>(m_settings.get())) : nullptr;
}

// ---- Base operations.

bool RDPConnection::isCancelled() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_cancelled;
}

// Empties the lists this class adds, then lets the base class empty its own. cancel calls this, so
// a question that counts its observers afterwards finds nobody to ask.
void RDPConnection::removeAllObservers() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_credentialsRequestObservers.removeAllObservers();
    m_certificateRequestObservers.removeAllObservers();
    m_thirdObservers.removeAllObservers();
    m_gatewayCredentialsRequestObservers.removeAllObservers();
    m_logonNoticeObservers.removeAllObservers();
    m_gatewayMessageObservers.removeAllObservers();
    m_extendedInputEnabledObservers.removeAllObservers();
    m_clipboardRequestObservers.removeAllObservers();
    m_clipboardSentResultObservers.removeAllObservers();
    m_clipboardPromiseObservers.removeAllObservers();
    m_clipboardReceivingObservers.removeAllObservers();
    m_clipboardReceivedObservers.removeAllObservers();
    m_autofitSizeRequestObservers.removeAllObservers();
    m_fullscreenSizeRequestObservers.removeAllObservers();
    m_workAreaRequestObservers.removeAllObservers();
    m_monitorLayoutRequestObservers.removeAllObservers();
    // The RemoteApp window lists stay: the connection thread calls them without a lock, and the
    // window owner's observers hold it only weakly, so a late event reaches nobody.
    VLRemoteConnection::removeAllObservers();
}

bool RDPConnection::supportsSettings(RFBServerSettings* settings) {
    return settings && kQueryClass<RDPSettings>(static_cast<MObject*>(settings)) != nullptr;
}

// Ends the connection from any state, once; a second call returns at the first test. The flag is
// set before anything is woken, because each woken wait looks at m_cancelled to decide whether to
// go on. The call does not wait for the thread: the thread sees the flag, closes its session
// itself and then sets m_finished.
void RDPConnection::cancel() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_cancelled)
        return;
    logMessage(kModule, this, kLogDebug, "Cancelling RDP...");
    m_cancelled = true;
    if (m_connector)
        m_connector->cancel();
    if (m_agentClient)
        m_agentClient->cancel();
    if (m_instance)
        m_instance->abort();
    if (m_thread)
        m_thread->cancel();
    // The handle wait cannot be cancelled by itself: the waker ends it.
    if (m_waker)
        m_waker->signal();
    if (m_renderer)
        m_renderer->removeAllLayers();
    // Observers go before the state changes and the waits end, so the connection thread, once it
    // runs again, finds empty lists and reports nothing to an owner that has cancelled.
    removeAllObservers();
    m_state = stateCancelled;
    // Both conditions are needed: questions to the owner and the reconnect delay wait on
    // m_requestCondition, a paused loop on m_pauseCondition.
    m_requestCondition->broadcast();
    m_pauseCondition->broadcast();
    logMessage(kModule, this, kLogDebug, "Cancelled RDP");
}

// Starts the connection thread. A call while m_thread is set fails, as does one after cancel, and
// settings that are not RDP settings are refused before a thread is made. The new thread blocks on
// m_mutex in threadMain until this method returns.
KResult RDPConnection::start() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_thread || m_cancelled)
        return KResultFail;
    if (!entrySettings())
        return KResultInvalidArguments;
    m_thread = KThread::threadWithSelector(kBind(this, &RDPConnection::threadMain), "RDPConnection", true);
    if (!m_thread)
        return KResultFail;
    m_thread->start();
    return KResultOK;
}

// Lets the waits for credentials, sizes and the first frame go on. A pending certificate or
// gateway consent question is left undecided: its waiter wakes, finds its own flag still false and
// waits again.
KResult RDPConnection::continueWithInit() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_credentialsAnswered = true;
    m_sizeAnswered = true;
    m_firstFrameContinued = true;
    m_requestCondition->broadcast();
    return KResultOK;
}

// Only asks for the pause: the state becomes statePauseRequested and the waker ends the loop's
// handle wait, then runLoop itself moves on to statePaused. In any state but stateRunning the call
// does nothing, so a second pause has no effect.
void RDPConnection::pause() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_state != stateRunning)
        return;
    m_state = statePauseRequested;
    m_paused = true;
    if (m_waker)
        m_waker->signal();
}

// Accepts both pause states, so a resume that comes before the loop has noticed the request simply
// takes it back. The activity time is set to now, otherwise the time spent paused would count
// towards the idle limit on the loop's next pass.
void RDPConnection::resume() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_state != statePauseRequested && m_state != statePaused)
        return;
    m_state = stateRunning;
    m_paused = false;
    m_lastActivity = monotonicTimeMicroseconds();
    m_pauseCondition->broadcast();
}

// Leaves the settings for the connection thread, which takes them in applyPendingLiveSettings
// between two reads of the transport. Two calls before that pass leave just the later settings to
// be applied.
void RDPConnection::applyLiveSettings(RFBServerSettings* settings) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_pendingLiveSettings = settings;
    if (m_waker)
        m_waker->signal();
}

// Hands out a copy, so what the caller changes in it does not reach the running session; changes
// go through applyLiveSettings.
KSmartPtr<RFBServerSettings> RDPConnection::settings() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_settings)
        return nullptr;
    KSmartPtr<KObject> copy = m_settings->copy();
    return KSmartPtr<RFBServerSettings>(copy ? kQueryClass<RFBServerSettings>(copy) : nullptr);
}

KSmartPtr<KObject> RDPConnection::lastError() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return KSmartPtr<KObject>(m_errorDescription.get());
}

bool RDPConnection::isObserveOnly() { return false; }

// The answer comes from what the server announced, so it is false until an instance exists and can
// differ from one attempt to the next.
bool RDPConnection::supportsHorizontalScroll() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_instance && m_instance->settings()->serverSupportsHorizontalWheel;
}

bool RDPConnection::supportsSmoothScroll() { return true; }

bool RDPConnection::canInjectInput() { return true; }

// Names the codec for connectionInfo. An unknown id gives null, and the codec is then left out of
// the information.
const char* RDPConnection::graphicsCodecName(int32_t codecId) {
    switch (codecId) {
    case RDPGFX_CODECID_UNCOMPRESSED:
        return "uncompressed";
    case RDPGFX_CODECID_CAVIDEO:
        return "cavideo";
    case RDPGFX_CODECID_CLEARCODEC:
        return "clear";
    case RDPGFX_CODECID_PLANAR:
        return "planar";
    case RDPGFX_CODECID_AVC420:
        return "avc420";
    case RDPGFX_CODECID_ALPHA:
        return "alpha";
    case RDPGFX_CODECID_AVC444:
        return "avc444";
    case RDPGFX_CODECID_AVC444V2:
        return "avc444v2";
    default:
        return nullptr;
    }
}

// Collects what can be told about the running session. Outside stateRunning, which includes both
// pause states, the result is null and not an empty dictionary. A fact that is not known is left
// out, so a reader must expect missing keys.
KSmartPtr<KDictionary> RDPConnection::connectionInfo() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_state != stateRunning || !m_instance)
        return nullptr;
    KSmartPtr<KMutableDictionary> info = KMutableDictionary::dictionary();
    const rdpSettings* core = m_instance->settings();
    const char* encryption = nullptr;
    // Through an RD gateway the session travels inside the gateway's TLS, whatever security the
    // server behind it negotiated.
    const char* gatewayLayer = m_instance->gatewayTransportName();
    // Standard RDP security is described by its encryption method, and the first match from 128
    // bit downwards wins: flags for both 128 and 56 bit give "128 bit". With encryption on but
    // none of the four flags set, encryption stays null and the key is omitted. Any other
    // protocol, or a gateway, counts as TLS.
    if (core->selectedProtocol == kRDPProtocolRDP && !gatewayLayer) {
        if (!core->encryptionEnabled)
            encryption = "None";
        else if (core->encryptionMethods & kRDPEncryptionMethod128)
            encryption = "128 bit";
        else if (core->encryptionMethods & kRDPEncryptionMethod56)
            encryption = "56 bit";
        else if (core->encryptionMethods & kRDPEncryptionMethod40)
            encryption = "40 bit";
        else if (core->encryptionMethods & kRDPEncryptionMethodFIPS)
            encryption = "FIPS";
    } else {
        encryption = "TLS";
    }
    if (encryption)
        info->setObjectForKey(KString::stringWithUTF8String(encryption), KSTR("kRemoteConnectionEncryption"));
    const bool cloud = textEquals(entrySettings() ? entrySettings()->useAgentKind().get() : nullptr, "agent.useCloud");
    // The session's own streams: on the cloud route the relay's, not those of the agent's path.
    KSmartPtr<KInputStream> transportInput = cloud ? m_agentRelayInput : nullptr;
    // Falls back to the connector's stream when the route is not the cloud one, or when the
    // relay's stream has not been stored yet.
    if (!transportInput && m_connector)
        transportInput = m_connector->inputStream();
    if (transportInput) {
        // The byte counts come from the socket found under the stream; when the stream leads to no
        // socket, both totals are left out.
        if (KSmartPtr<KSocket> socket = socketOfInputStream(transportInput.get())) {
            info->setObjectForKey(KNumber::numberWithUnsignedLongLong(socket->bytesRead()),
                                  KSTR("kRemoteConnectionTotalBytesIn"));
            info->setObjectForKey(KNumber::numberWithUnsignedLongLong(socket->bytesWritten()),
                                  KSTR("kRemoteConnectionTotalBytesOut"));
        }
    }
    if (cloud) {
        if (KSmartPtr<KString> transport = transportName())
            info->setObjectForKey(transport, KSTR("kRemoteConnectionTransport"));
    } else {
        info->setObjectForKey(gatewayLayer ? KString::stringWithUTF8String(gatewayLayer)
                                           : KSmartPtr<KString>(KSTR("TCP")),
                              KSTR("kRemoteConnectionRDPTransportLayer"));
    }
    if (m_gfxPlugin)
        if (const char* codec = graphicsCodecName(m_gfxPlugin->lastCodecId()))
            info->setObjectForKey(KString::stringWithUTF8String(codec), KSTR("kRemoteConnectionRDPEGFXCodec"));
    return KSmartPtr<KDictionary>(info.get());
}

// ---- Input. Only queued here; the connection thread sends.

KResult RDPConnection::inputAllowed() {
    // The shared gate of the input methods, called with m_mutex held. During a reconnect the
    // caller gets its own code for that, before the test of the session: m_sessionActive is false
    // then as well, and the answer would otherwise be KResultNotReady. A zero result also promises
    // a non-null m_instance, which the callers use without another test.
    if (m_reconnecting)
        return KResultRFBReconnecting;
    if (!m_sessionActive || !m_instance)
        return KResultNotReady;
    return KResultOK;
}

// Adds one event and wakes the loop. No lock is taken here: the send methods that lead to it hold
// m_mutex. Before the first preConnect there is no waker, and the event just stays in the queue.
void RDPConnection::queueMouseEvent(bool extended, uint16_t flags, uint16_t x, uint16_t y) {
    m_eventQueue->addObject(kNew<RDPMouseEvent>(extended, flags, x, y).get());
    if (m_waker)
        m_waker->signal();
}

void RDPConnection::queueUnicodeEvent(uint16_t code, bool down) {
    m_eventQueue->addObject(kNew<RDPUnicodeEvent>(code, down).get());
    if (m_waker)
        m_waker->signal();
}

void RDPConnection::queueKeyEvent(uint32_t scancode, bool down) {
    m_eventQueue->addObject(kNew<RDPKeybEvent>(scancode, down).get());
    if (m_waker)
        m_waker->signal();
}

// Puts translated events into the connection's queue in their given order, which matters because a
// press must reach the server before its release. An event of another kind than mouse, key or
// Unicode is passed over.
void RDPConnection::queueEvents(const RDPEventList& events) {
    for (const KSmartPtr<RDPEvent>& event : events) {
        if (const RDPMouseEvent* mouse = kQueryClass<RDPMouseEvent>(event))
            queueMouseEvent(mouse->extended, mouse->flags, mouse->x, mouse->y);
        else if (const RDPKeybEvent* key = kQueryClass<RDPKeybEvent>(event))
            queueKeyEvent(key->scancode, key->down);
        else if (const RDPUnicodeEvent* unicode = kQueryClass<RDPUnicodeEvent>(event))
            queueUnicodeEvent(unicode->code, unicode->down);
    }
}

// Picks the Shift keys out of the pressed modifiers: 0xFFE1 and 0xFFE2 are the X keysyms of the
// left and right Shift. Both text paths pass the result to withShiftReleased along with the typed
// events. With no modifier list the result is empty.
std::vector<uint32_t> RDPConnection::heldShiftKeysyms() {
    std::vector<uint32_t> held;
    const uint64_t count = m_pressedModifierKeysyms ? m_pressedModifierKeysyms->count() : 0;
    for (uint64_t i = 0; i < count; i++) {
        KNumber* number = kQueryClass<KNumber>(m_pressedModifierKeysyms->objectPointerAtIndex(i));
        const uint32_t keysym = number ? uint32_t(number->intValue()) : 0;
        if (keysym == 0xFFE1 || keysym == 0xFFE2)
            held.push_back(keysym);
    }
    return held;
}

// Translates a keysym into scancode events and queues them. The translation fills a local list
// first, so a keysym without a translation returns its error with nothing queued.
KResult RDPConnection::sendKeyEvent(uint32_t keysym, bool down, uint16_t, uint16_t) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (const KResult allowed = inputAllowed(); allowed < 0)
        return allowed;
    RDPEventList events;
    // Keys are what the user types, passwords among them: the log names no key.
    if (const KResult found = RDPInputTranslator::keyEvents(keysym, down, &events); found < 0) {
        logMessage(kModule, this, kLogDebug, "failed to find virtual keycode for a key");
        return found;
    }
    queueEvents(events);
    return KResultOK;
}

KResult RDPConnection::sendXKeysym(uint16_t keysym, KObject* text, bool down, int32_t) {
    KString* characters = text ? kQueryClass<KString>(static_cast<MObject*>(text)) : nullptr;
    return sendKeyEventWithText(keysym, characters, down);
}

// Sends a key as its character or as a scancode. The character goes out as Unicode input when
// sendsKeyAsText says so from the server's support, the entry's keyboard mode, held modifiers, the
// keysym's exclusion and whether there is text. Otherwise sendKeyEvent gets the keysym; the mutex
// is recursive, so the nested call may lock it again.
KResult RDPConnection::sendKeyEventWithText(uint32_t keysym, KString* text, bool down) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (const KResult allowed = inputAllowed(); allowed < 0)
        return allowed;
    RDPSettings* entry = entrySettings();
    const bool unicodeMode =
        entry && textEquals(entry->stringForKey(KSTR("rdp.keyboardMode")).get(), "vnc.keyboardModeUnicode");
    // The branch reads the first character without looking at text again. It relies on
    // sendsKeyAsText answering false when its last argument, which says there is text, is false.
    if (RDPInputTranslator::sendsKeyAsText(m_instance->settings()->serverSupportsUnicodeInput, unicodeMode,
                                           modifierKeysDown(), isTextKeysymExcluded(keysym),
                                           text && text->length() > 0)) {
        RDPEventList typed;
        // The text's first character: a character beyond the 16-bit range goes as its surrogate pair,
        // never as half of it.
        const uint16_t first = text->characterAtIndex(0);
        typed.push_back(kNew<RDPUnicodeEvent>(first, down));
        // U+1F600 is stored as 0xD83D and 0xDE00: the first lies in the high surrogate range, the
        // second in the low one, so two events are queued for the press and two for the release.
        // For "a", 0x0061 is outside the range and one event is enough. Characters after the first
        // are not sent from here.
        if (first >= 0xD800 && first < 0xDC00 && text->length() > 1) {
            const uint16_t second = text->characterAtIndex(1);
            if (second >= 0xDC00 && second < 0xE000)
                typed.push_back(kNew<RDPUnicodeEvent>(second, down));
        }
        RDPEventList events;
        RDPInputTranslator::withShiftReleased(heldShiftKeysyms(), typed, &events);
        queueEvents(events);
        return KResultOK;
    }
    // The keysym is cut to its low 16 bits for the scancode path.
    return sendKeyEvent(keysym & 0xFFFF, down, 0, 0);
}

KResult RDPConnection::sendString(KString* text, int32_t, int32_t) { return sendString(text, nullptr, false); }

// Types a whole string, either as key combinations looked up in the keymap or as Unicode events.
// The choice is typesStringAsKeys' own, from the server's support, the keyboard mode, held
// modifiers and whether the caller wants the modifiers to apply. A null text is refused, but only
// after the session test, so without a session the caller gets KResultNotReady.
KResult RDPConnection::sendString(KString* text, KString* layout, bool modifiersApply) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (const KResult allowed = inputAllowed(); allowed < 0)
        return allowed;
    if (!text)
        return KResultInvalidArguments;
    RDPSettings* entry = entrySettings();
    const bool unicodeMode =
        entry && textEquals(entry->stringForKey(KSTR("rdp.keyboardMode")).get(), "vnc.keyboardModeUnicode");
    const bool modifiers = modifierKeysDown();
    if (RDPInputTranslator::typesStringAsKeys(m_instance->settings()->serverSupportsUnicodeInput, unicodeMode,
                                              modifiers, modifiersApply)) {
        // The layout the caller names wins; without one, the entry's server layout is used.
        // entryLayout is a local reference so that the raw pointer taken from it stays good for
        // the lookup.
        KSmartPtr<KString> entryLayout = entry ? entry->serverKeyboardLayout() : nullptr;
        if (!layout)
            layout = entryLayout.get();
        // With a modifier held the text is looked up in lower case: "C" typed while Ctrl is down
        // is looked up as "c". Without a modifier the text is looked up as it stands.
        KSmartPtr<KString> typed = modifiers ? text->lowercaseString() : KSmartPtr<KString>(text);
        KSmartPtr<KArray> keys = m_keymap ? m_keymap->keymapEntriesForString(typed.get(), layout, true) : nullptr;
        return sendKeyCombination(keys.get());
    }
    // The text is passed on as 16-bit units, so a character beyond that range takes two entries:
    // "a" and U+1F600 together give three units.
    std::vector<uint16_t> units;
    for (uint64_t i = 0; i < text->length(); i++)
        units.push_back(text->characterAtIndex(i));
    RDPEventList typed;
    RDPInputTranslator::textEvents(units.data(), units.size(), &typed);
    RDPEventList events;
    RDPInputTranslator::withShiftReleased(heldShiftKeysyms(), typed, &events);
    queueEvents(events);
    return KResultOK;
}

// Sends a position and the state of the buttons. The caller gives the whole button mask each time,
// and the mask of the previous call is kept so that pointerEvents can work out what changed: from
// 1 to 5, bit 0 stays and bit 2 is new.
KResult RDPConnection::sendPointerEvent(uint8_t buttons, int64_t x, int64_t y, bool) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (const KResult allowed = inputAllowed(); allowed < 0)
        return allowed;
    int64_t width = m_desktopSize.width;
    int64_t height = m_desktopSize.height;
    // The renderer's rectangle is preferred to the size noted at connect. An empty rectangle is
    // ignored, and m_desktopSize is used then.
    if (m_renderer) {
        const KIntRect desktop = m_renderer->desktopRect();
        if (desktop.width > 0 && desktop.height > 0) {
            width = desktop.width;
            height = desktop.height;
        }
    }
    // Clamping must come before the casts to 16 bits below: an x of 65546 cast as it stands would
    // become 10, at the other side of the desktop.
    RDPInputTranslator::clampToDesktop(&x, &y, width, height);
    m_pointerPosition = KIntPoint{x, y};
    RDPEventList events;
    RDPInputTranslator::pointerEvents(m_lastButtonMask, buttons, uint16_t(x), uint16_t(y), &events);
    // Stored after the translation, which still needs the old mask. prepareSession sets it back to
    // 0, so a new attempt starts with no button held.
    m_lastButtonMask = buttons;
    queueEvents(events);
    return KResultOK;
}

// Translates a scroll into wheel events. Whether the server takes horizontal wheel events is
// passed on to the translator; a server that does not is no error here, and vertical movement
// still goes through.
KResult RDPConnection::sendScrollEvent(int64_t x, int64_t y, bool, float dx, float dy) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (const KResult allowed = inputAllowed(); allowed < 0)
        return allowed;
    const bool horizontal = m_instance->settings()->serverSupportsHorizontalWheel;
    if (!horizontal)
        logMessage(kModule, this, kLogDebug, "server does not support horizontal scroll");
    RDPEventList events;
    RDPInputTranslator::scrollEvents(x, y, dx, dy, horizontal, &events);
    queueEvents(events);
    return KResultOK;
}

// ---- Answers of the owner.

void RDPConnection::answerRequest() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // Going on past a certificate question accepts the certificate.
    if (m_certificatePending && !m_certificateDecided) {
        m_certificateDecided = true;
        m_certificateAccepted = true;
    }
    // The three flags are set whichever question is open. That does no harm to a later one, since
    // each question clears its flag before it is asked. Gateway consent is not touched and needs
    // answerGatewayConsent.
    m_credentialsAnswered = true;
    m_sizeAnswered = true;
    m_firstFrameContinued = true;
    m_requestCondition->broadcast();
}

// Counts only while a certificate question is open, and the first answer stands. An answer that
// comes early or late is dropped, so it cannot decide the question for another certificate.
void RDPConnection::setCertificateAccepted(bool accepted) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_certificatePending && !m_certificateDecided) {
        m_certificateDecided = true;
        m_certificateAccepted = accepted;
    }
    m_requestCondition->broadcast();
}

// Like the certificate answer, this one counts just once and only while the question is open; the
// flags are cleared and read by gatewayMessage.
void RDPConnection::answerGatewayConsent(bool agreed) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_consentPending && !m_consentDecided) {
        m_consentDecided = true;
        m_consentAgreed = agreed;
    }
    m_requestCondition->broadcast();
}

// Shows the owner a message from the RD gateway. Plain messages are passed on and reported as
// accepted at once. A consent message blocks the calling thread until answerGatewayConsent or a
// cancel, and the result tells whether the connection may go on.
bool RDPConnection::gatewayMessage(int32_t kind, const std::string& text) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    KSmartPtr<KString> message = KString::stringWithUTF8String(text.c_str());
    if (kind != gatewayConsentMessage) {
        m_gatewayMessageObservers.perform(static_cast<VLRemoteConnection*>(this), kind, message.get());
        return true;
    }
    // Without an observer nobody could ever answer, and the wait would last until a cancel, so the
    // terms count as refused.
    if (m_cancelled || m_gatewayMessageObservers.count() == 0) {
        logMessage(kModule, this, kLogInfo, "the RD gateway's terms refused, nobody to ask");
        return false;
    }
    // The flags are set before the observers run. An observer may answer from inside its own call,
    // as the mutex is recursive, and clearing the flags afterwards would lose that answer.
    m_consentPending = true;
    m_consentDecided = false;
    m_consentAgreed = false;
    m_gatewayMessageObservers.perform(static_cast<VLRemoteConnection*>(this), kind, message.get());
    waitForAnswer(m_consentDecided);
    m_consentPending = false;
    logMessage(kModule, this, kLogInfo, "the RD gateway's terms %s",
               !m_cancelled && m_consentAgreed ? "accepted" : "refused");
    // The cancel is tested as well as the answer: an owner may agree and cancel before this thread
    // runs again, and the connection must not go on then.
    return !m_cancelled && m_consentAgreed;
}

// Writes the answer into the settings, where authenticate and applyGatewaySettings read it back
// after their wait; the values are not handed to the waiter directly. The flag is set even when
// there are no settings, so the waiter wakes in any case.
void RDPConnection::setCredentials(KString* username, KString* password, KString* domain, bool store) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_settings) {
        m_settings->setValueForKey(username, KSTR("rdp.username"));
        m_settings->setValueForKey(password, KSTR("rdp.password"));
        m_settings->setValueForKey(domain, KSTR("rdp.domain"));
        m_settings->setNeedStoreAuth(store);
    }
    m_credentialsAnswered = true;
    m_requestCondition->broadcast();
}

void RDPConnection::setPerformanceProfile(KString* name) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_performanceProfile = name;
    if (m_waker)
        m_waker->signal();
}

// Stores the answer in the gateway's settings under their own keys. It raises the same flag as
// setCredentials, so either call ends a wait for either question; the waiter then reads the
// settings that belong to its own question.
void RDPConnection::setGatewayCredentials(KString* username, KString* password, KString* domain) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_gatewaySettings) {
        m_gatewaySettings->setValueForKey(username, KSTR("rdp.tsgUsername"));
        m_gatewaySettings->setValueForKey(password, KSTR("rdp.tsgPassword"));
        m_gatewaySettings->setValueForKey(domain, KSTR("rdp.tsgDomain"));
    }
    m_credentialsAnswered = true;
    m_requestCondition->broadcast();
}

bool RDPConnection::isExtendedInputEnabled() { return false; }

KObject* RDPConnection::extendedInput() { return nullptr; }

// Takes the owner's view size and scales. The size is kept twice: the view members feed the size
// rules, and the settings keys are what desktopSizeAndScale reads back after an autofit question.
// All is stored before the flag, so a woken waiter finds the new values.
void RDPConnection::setDesktopSize(int64_t width, int64_t height, double desktopScale, double deviceScale) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_viewWidth = width;
    m_viewHeight = height;
    m_desktopScale = desktopScale;
    m_deviceScale = deviceScale;
    if (m_settings) {
        m_settings->setLongLongForKey(width, KSTR("rdp.desktopWidth"));
        m_settings->setLongLongForKey(height, KSTR("rdp.desktopHeight"));
    }
    m_sizeAnswered = true;
    m_requestCondition->broadcast();
}

// The answer to the work area question in railWorkArea. It shares m_sizeAnswered with the desktop
// size and display configuration answers, so any of the three ends a wait for the others.
void RDPConnection::setWorkArea(const KIntRect& rectangle) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_workArea = rectangle;
    m_sizeAnswered = true;
    m_requestCondition->broadcast();
}

// Keeps the monitors' configuration, which postConnect turns into layers when several monitors are
// in use.
void RDPConnection::setDisplayConfiguration(KObject* configuration) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_displayConfiguration = configuration;
    m_sizeAnswered = true;
    m_requestCondition->broadcast();
}

// ---- Clipboard: RDPConnectionClipboard.cpp.

// ---- Pointer callbacks of the core, called by the pointer cache's functions bound in
// post-connect. pointerSet shows a shape (RDPConnectionDisplay.cpp); the viewer keeps the last
// image for the hidden and the default pointer.

void RDPConnection::pointerNew(rdpPointer*) {}

void RDPConnection::pointerFree(rdpPointer*) {}

void RDPConnection::pointerSetNull() { logMessage(kModule, this, kLogDebug, "pointerSetNull"); }

void RDPConnection::pointerSetDefault() { logMessage(kModule, this, kLogDebug, "pointerSetDefault"); }

// ---- Session facts.

int32_t RDPConnection::state() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_state;
}

int64_t RDPConnection::paintCount() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_paintCount;
}

KIntSize RDPConnection::desktopSize() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_desktopSize;
}

// True once the connection thread has released its last session. After a cancel this can come
// noticeably later than stateCancelled, since the thread still has to close its channels and
// disconnect.
bool RDPConnection::isFinished() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_finished;
}

int64_t RDPConnection::reconnectAttempts() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_reconnect.attempts();
}

// The sentence about a changed certificate, or null when the certificate asked about last was new
// to the store. It is set before the certificate observers run, so they can read it from within
// their call.
KSmartPtr<KString> RDPConnection::certificateChange() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_certificateChange;
}

// Replaces the delay between two attempts. threadMain calls the waiter on the connection thread
// with m_mutex held and goes on as soon as it returns.
void RDPConnection::setReconnectWaiter(std::function<void(RDPConnection*, double)> waiter) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_reconnectWaiter = std::move(waiter);
}

void RDPConnection::waitForReconnect(double seconds) {
    // Answers broadcast the same condition: only a cancel or the end of the time ends the wait.
    const int64_t end = monotonicTimeMicroseconds() + int64_t(seconds * 1e6);
    // The time left is worked out again after each wake-up. With a delay of 3 seconds and an
    // answer's broadcast after 1, the next wait takes about 2 seconds instead of starting over.
    // The mutex must be held, as the wait lets it go and takes it back.
    for (;;) {
        const int64_t left = end - monotonicTimeMicroseconds();
        if (left <= 0 || m_cancelled)
            return;
        waitConditionWithTimeout(m_requestCondition.get(), m_mutex, double(left) / 1e6);
    }
}

// Blocks until the flag or a cancel is set. The flag comes by reference because another thread
// changes the member while the wait has let the mutex go; a copy would stay false. The loop is
// needed since one condition serves all the questions. Callers must look at m_cancelled
// afterwards, as the wait also ends with no answer.
void RDPConnection::waitForAnswer(const bool& answered) {
    while (!answered && !m_cancelled)
        waitConditionWithTimeout(m_requestCondition.get(), m_mutex, -1);
}

// ---- Auto-reconnect cookie.

bool RDPConnection::haveSavedCookie() const { return KByteReader(m_savedCookie).u32leAt(0) != 0; }

// Takes a cookie kept from an earlier connection. The buffer is cleared first, so null data
// removes the saved cookie, data that is too short is followed by zeros and data that is too long
// is cut to the buffer's size.
void RDPConnection::setAutoReconnectCookie(KData* data) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    std::memset(m_savedCookie, 0, sizeof m_savedCookie);
    if (data && data->bytes())
        std::memcpy(m_savedCookie, data->bytes(), size_t(std::min<uint64_t>(data->length(), sizeof m_savedCookie)));
}

// Gives the cookie of the current attempt's instance, not the saved one, so the result is null
// once the session has been released. A first field of zero means that the server has sent none: a
// real cookie begins with its length of 28, in bytes 1C 00 00 00.
KSmartPtr<KData> RDPConnection::autoReconnectCookie() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_instance)
        return nullptr;
    const uint8_t* cookie = m_instance->settings()->autoReconnectCookie;
    if (KByteReader(cookie, 28).u32leAt(0) == 0)
        return nullptr;
    return KData::dataWithBytes(cookie, 28);
}

// ---- Codes.

KResult RDPConnection::logonNoticeCode(int32_t message, uint32_t failure) {
    // The first value chooses the case, and the second counts only when the first is 0. For
    // example (0, 1) gives KResultRDPLogonUpdatePassword. A type of 0xFFFFFFFE arrives here as -2
    // after logonError's cast and gives KResultRDPLogonSessionContinue, whatever the second value
    // is.
    switch (message) {
    case 0:
        switch (failure) {
        case 0:
            return KResultRDPLogonBadPassword;
        case 1:
            return KResultRDPLogonUpdatePassword;
        case 2:
            return KResultRDPLogonFailedOther;
        case 3:
            return KResultRDPLogonWarning;
        default:
            return KResultOK;
        }
    case -7:
        return KResultRDPLogonDisconnectRefused;
    case -6:
        return KResultRDPLogonNoPermission;
    case -5:
        return KResultRDPLogonBumpOptions;
    case -4:
        return KResultRDPLogonReconnectOptions;
    case -3:
        return KResultRDPLogonSessionTerminate;
    case -2:
        return KResultRDPLogonSessionContinue;
    default:
        return KResultRDPLogonUnknown;
    }
}

// The server's own reason comes before the result of the loop: error info 3 gives
// KResultRDPIdleTimeout even when the transport reported an error too. A value without a case,
// such as 6, leaves the decision to the result.
KResult RDPConnection::sessionEndCode(uint32_t errorInfo, KResult result) {
    // The codes whose sentences (VLKeyStrings) say what MS-RDPBCGR says of the value.
    switch (errorInfo) {
    case 0x00000001:  // ERRINFO_RPC_INITIATED_DISCONNECT
        return KResultRDPAdminDisconnected;
    case 0x00000002:  // ERRINFO_RPC_INITIATED_LOGOFF
        return KResultRDPAdminLoggedOff;
    case 0x00000003:  // ERRINFO_IDLE_TIMEOUT
        return KResultRDPIdleTimeout;
    case 0x00000004:  // ERRINFO_LOGON_TIMEOUT
        return KResultRDPLogonTimeout;
    case 0x00000005:  // ERRINFO_DISCONNECTED_BY_OTHERCONNECTION
        return KResultRDPDisconnectedByOtherConnection;
    case 0x00000007:  // ERRINFO_SERVER_DENIED_CONNECTION
        return KResultRDPServerDeniedConnection;
    case 0x00000009:  // ERRINFO_SERVER_INSUFFICIENT_PRIVILEGES
        return KResultRDPInsufficientPrivileges;
    case 0x0000000A:  // ERRINFO_SERVER_FRESH_CREDENTIALS_REQUIRED
        return KResultRDPFreshCredentialsRequired;
    case 0x0000000B:  // ERRINFO_RPC_INITIATED_DISCONNECT_BYUSER
        return KResultRDPAdminDisconnectOwnSession;
    case 0x0000000C:  // ERRINFO_LOGOFF_BY_USER
        return KResultRDPLoggedOutByUser;
    default:
        break;
    }
    // A disconnect ultimatum alone (xrdp's when it is stopped), or the connection closed without
    // an error: the server ended the session, whatever reason code the ultimatum carries.
    return result == KResultOK ? KResultRDPServerDisconnected : result;
}

// Turns a RemoteApp launch failure into the code shown for it. It is meant for failures: 0, which
// is success in MS-RDPERP, has no case and would come out as KResultFail.
KResult RDPConnection::railExecResultCode(uint16_t execResult) {
    switch (execResult) {
    case 3:
        return KResultRDPRemoteAppNotAllowed;
    case 5:
        return KResultRDPRemoteAppFileNotFound;
    case 6:
        return KResultRDPRemoteAppFailed;
    case 7:
        return KResultRDPRemoteAppSessionLocked;
    default:
        return KResultFail;
    }
}

// Picks the one code that ends a session, in order of weight: a requested stop, then a RemoteApp
// session whose windows are gone, then the server's reason. With error info 0, a zero result and
// no programs left, the end is normal and stays KResultOK; the same values on a desktop session
// become KResultRDPServerDisconnected.
KResult RDPConnection::sessionResult(bool stopRequested, KResult stopCode, uint32_t errorInfo, KResult result,
                                     bool programsGone) {
    // The refusal is why the session ends: the server's logoff that follows it must not hide it.
    if (stopRequested)
        return stopCode;
    if (errorInfo == 0 && result == KResultOK && programsGone)
        return result;
    return sessionEndCode(errorInfo, result);
}

// Maps the core's connect error to a result the owner can show. runSession asks only when the
// connect result itself says nothing precise, so a more exact code is not replaced.
KResult RDPConnection::resultForConnectError(int32_t connectError) {
    switch (connectError) {
    case kRDPConnectErrorPreConnectFailed:
    case kRDPConnectErrorConnectUndefined:
    case kRDPConnectErrorPostConnectFailed:
        return KResultRFBConnectError;
    case kRDPConnectErrorTLSConnectFailed:
        return KResultRDPTLSConnectError;
    // A refused login is an authentication failure whichever layer noticed it.
    case kRDPConnectErrorAuthenticationFailed:
        return KResultRFBAuthFailed;
    case kRDPConnectErrorInsufficientPrivileges:
        return KResultRDPGatewayConnectFailed;
    case kRDPConnectErrorConnectCancelled:
        return KResultRDPSessionLicensingFailed;
    default:
        return KResultFail;
    }
}

// Of the logon notices, these two mean that the user was turned away. The others, such as a
// warning or a password to be updated, do not by themselves make the session count as failed to
// authenticate.
bool RDPConnection::isLogonRefused(KResult noticeCode) {
    return noticeCode == KResultRDPLogonBadPassword || noticeCode == KResultRDPLogonFailedOther;
}

void RDPConnection::logonError(uint32_t data, uint32_t type) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    logMessage(kModule, this, kLogDebug, "logon error %d:%d", int32_t(type), int32_t(data));
    // The LOGON_MSG_* values travel in ErrorNotificationType, the LOGON_FAILED_* ones in
    // ErrorNotificationData.
    const KResult code = logonNoticeCode(int32_t(type), data);
    // The refusal is only noted here and the session goes on. runSession looks at the flag when
    // the connect fails or the session breaks, and reports an authentication failure then.
    if (isLogonRefused(code))
        m_logonRefused = true;
    m_logonNoticeObservers.perform(static_cast<VLRemoteConnection*>(this), int32_t(code));
}

// ---- The thread.

void RDPConnection::threadMain() {
    // The mutex is held from here to the end except where a step lets it go. Those steps unlock it
    // once, so this must be the thread's only hold on it; a second one would keep other threads
    // out during a blocking read.
    KLocker<KRecursiveMutex> lock(m_mutex);
    for (;;) {
        prepareSession();
        // prepareSession has just made a new instance with empty settings, so the cookie is copied
        // in between that and the connect. A first attempt goes without it, even if the owner has
        // set one.
        if (m_reconnecting && haveSavedCookie())
            std::memcpy(m_instance->settings()->autoReconnectCookie, m_savedCookie, sizeof m_savedCookie);
        const KResult result = runSession();
        const KResult code = RDPReconnectPolicy::sessionCode(result);
        // The cookie is saved before the loop turns, because the next prepareSession drops this
        // instance along with its settings. An attempt that got no cookie leaves the older one in
        // place.
        if (m_instance) {
            const uint8_t* cookie = m_instance->settings()->autoReconnectCookie;
            // A cookie the server sent begins with its non-zero length field.
            if (KByteReader(cookie, 4).u32leAt(0) != 0) {
                logMessage(kModule, this, kLogDebug, "updating reconnect cookie");
                std::memcpy(m_savedCookie, cookie, sizeof m_savedCookie);
            }
        }
        const bool allowed = (uint32_t(m_options) & kOptionReconnect) != 0;
        // The policy gets everything that speaks for or against another attempt. The two finishing
        // answers differ in whether errorObservers hear of it; any other answer goes on to the
        // wait and a new attempt.
        const RDPReconnectPolicy::Decision decision =
            m_reconnect.decide(code, m_authenticationFailed, m_cancelled, allowed, haveSavedCookie());
        if (decision == RDPReconnectPolicy::decisionFinish) {
            performSelectorsWithObjectAndCode(errorObservers, this, code);
            break;
        }
        if (decision == RDPReconnectPolicy::decisionFinishSilently)
            break;

        logMessage(kModule, this, kLogInfo, "************** RECONNECTING %d **********", int(m_reconnect.attempts()));
        // The owner is told once, at the first attempt of a series. m_reconnecting also makes the
        // input methods answer KResultRFBReconnecting and keeps postConnect from announcing an
        // authenticated session again.
        if (!m_reconnecting) {
            m_reconnecting = true;
            performSelectorsWithObject(reconnectStartObservers, this);
        }
        const double wait = m_reconnect.nextWait();
        if (wait > 0) {
            logMessage(kModule, this, kLogInfo, "*** WAITING %2.2f SEC BEFORE RECONNECT ***", wait);
            if (m_reconnectWaiter)
                m_reconnectWaiter(this, wait);
            else
                waitForReconnect(wait);
        }
        // The wait lets the mutex go, so a cancel may have come meanwhile; without this test a
        // cancelled connection would still make a new connector.
        if (m_cancelled)
            break;
        m_reconnect.attemptStarted();
        // The next prepareSession does not touch the connector, so the used one has to be replaced
        // here before the loop starts again.
        renewConnector();
    }
    // Released before the flag is set, so an owner that sees isFinished finds the session's
    // objects already gone.
    releaseSession();
    m_finished = true;
}

// Replaces the connector with a new one for the same target. The instance is aborted before its
// connector is cancelled, so it must still be the old instance: callers run this before
// prepareSession. The new connector is told whether this is a reconnect, which connectInstance
// passes on when it opens the connection.
void RDPConnection::renewConnector() {
    if (m_connector) {
        if (m_instance)
            m_instance->abort();
        m_connector->cancel();
        m_connector = nullptr;
    }
    m_connector = VLRemoteConnector::connectorWithSettings(m_settings, m_sshTunnelServer, m_hosts, m_options);
    if (m_connector)
        m_connector->setReconnecting(m_reconnecting);
}

// Says whether a refused connect is worth another try and notes the way to ask next. Each way is
// taken only while its flag is unset, which bounds runSession's retry loop. prepareSession does
// not clear the flags, so later reconnects begin with the way already found.
bool RDPConnection::takeSecurityRetry(rdpInstance* instance) {
    if (m_cancelled || !instance)
        return false;
    switch (instance->securityRetry()) {
    case rdpInstance::kRetryStandardSecurity:
        if (m_standardSecurityOnly)
            return false;
        logMessage(kModule, this, kLogInfo, "the server allows standard RDP security alone: connecting again with it");
        m_standardSecurityOnly = true;
        return true;
    case rdpInstance::kRetryBareNtlm:
        if (m_bareNtlm)
            return false;
        logMessage(kModule, this, kLogInfo, "connecting again with NTLM messages outside SPNEGO");
        m_bareNtlm = true;
        return true;
    case rdpInstance::kRetryNone:
        break;
    }
    return false;
}

// Drops all that belongs to one attempt and can be called when there is nothing to drop. It runs
// at the start of prepareSession, at the end of the thread and in the destructor. m_mutex must be
// held.
void RDPConnection::releaseSession() {
    endPaintLock();
    // The handlers go first because they point at the renderer, the cache and the pipeline dropped
    // below; an update arriving in between would otherwise reach objects that are gone.
    if (m_instance) {
        rdpUpdate* update = m_instance->update();
        update->BeginPaint.clear();
        update->EndPaint.clear();
        update->DesktopResize.clear();
        update->altsec.FrameMarker.clear();
        update->SurfaceFrameMarker.clear();
        update->pointer = rdpPointerUpdate{};
    }
    // The renderer goes with its session; the frame buffer keeps showing a copy of the last
    // picture until the next attempt's renderer replaces it.
    if (m_frameBuffer && m_frameBitmap) {
        // The frame buffer has its own lock, taken inside the connection's, because others read
        // its bitmap. A bitmap without pixels or with an empty size leaves the frame buffer
        // without a picture.
        KLocker<KRecursiveMutex> frameLock(m_frameBuffer->mutex());
        const KIntSize size = m_frameBitmap->size();
        KSmartPtr<KBitmap> last =
            m_frameBitmap->pixels() && size.width > 0 && size.height > 0
                ? KBitmap::bitmapWithPixels(m_frameBitmap->format(), size.width, size.height,
                                            m_frameBitmap->bytesPerRow(), false, m_frameBitmap->pixels(), true)
                : nullptr;
        m_frameBuffer->setBitmap(last.get());
        m_frameBitmap = nullptr;
    }
    detachGraphicsPipeline();
    m_rail->detach();
    m_rail->setSystemParamsAnswer(nullptr);
    m_rail->setStopRequest(nullptr);
    if (m_frameSource)
        m_frameSource->detach();
    m_frameSource = nullptr;
    // The core's context also points at the cache, so that pointer is cleared before the cache is
    // freed. The instance must therefore still exist here, which is why it is dropped last.
    if (m_cache) {
        if (m_instance && m_instance->context())
            m_instance->context()->cache = nullptr;
        caches_free(m_cache);
        delete m_cache;
        m_cache = nullptr;
    }
    m_instance = nullptr;
}

// Builds a fresh instance and channel manager and sets the per-attempt state back to its start.
// Whatever is not reset here is carried over on purpose by its users: the cookie, the reconnect
// state, the security fallbacks and the view size.
void RDPConnection::prepareSession() {
    releaseSession();
    m_lastButtonMask = 0;
    m_channels = kNew<RDPChanMan>();
    m_instance = kNew<rdpInstance>();
    m_instance->setOps(static_cast<MRDPOps*>(this));
    m_instance->appendLogonErrorCallback(
        [this](rdpInstance*, uint32_t data, uint32_t type) { logonError(data, type); });
    m_instance->contextNew(128);
    // The core's C-style callbacks get just a context, so the context has to know its connection
    // before the connect begins.
    if (rdpContext* context = m_instance->context())
        context->connection = this;
    rdpSettings* core = m_instance->settings();
    core->softwareGdi = true;
    if (RDPSettings* entry = entrySettings())
        core->ignoreCertificate = RDPSettingsMapping::ignoresCertificate(entry, uint32_t(m_options));
    if (uint32_t(m_options) & RDPSettingsMapping::kOptionFrameMarker)
        core->frameMarkerCommandEnabled = true;
    // A new queue drops input meant for the earlier session, so keys typed before the break are
    // not sent to the new one.
    m_eventQueue = KMutableArray::array();
    resetClipboardState();
    m_firstFrameDone = false;
    m_sessionActive = false;
    m_authenticationFailed = false;
    m_logonRefused = false;
    m_stopRequested = false;
    m_stopCode = KResultOK;
    m_paintCount = 0;
    // A cancel during the previous attempt stays visible: the state is not taken back to idle
    // then.
    m_state = m_cancelled ? int32_t(stateCancelled) : int32_t(stateIdle);
}

// Gets the two streams that carry RDP on the cloud route: connect the path, greet the agent, then
// ask it to relay to the RDP port. It is called with m_mutex let go, since each of those steps can
// block, and locks it just to read or publish members.
KResult RDPConnection::openAgentRelay(VLRemoteConnector* connector, KSmartPtr<KInputStream>* input,
                                      KSmartPtr<KOutputStream>* output) {
    MVLAgentClient* client = nullptr;
    KSmartPtr<KObject> held;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        // A client that has already greeted the agent over this same connector is used again, and
        // only a new relay is started. held keeps the client alive while the mutex is free, as
        // m_agentClient is a raw pointer.
        if (m_agentConnector.get() == connector && m_agentClient) {
            client = m_agentClient;
            held = m_agentClientObject;
        }
    }
    if (!client) {
        // A new path: its client speaks the version exchange once. The session's certificate is
        // not checked on this route, so the path's key must guard it: the client asks for the
        // stream encryption wherever the path has a key and is not direct TCP.
        const KResult connected = connector->connect();
        if (connected < 0) {
            logMessage(kModule, this, kLogInfo, "the path to the agent failed with %d", int(connected));
            return connected;
        }
        held = KClassFactory::shared()->createInstance(false, MVLAgentClient::kFactoryName, 0);
        client = held ? kQueryClass<MVLAgentClient>(held) : nullptr;
        if (!client) {
            logMessage(kModule, this, kLogWarn, "cloud agent route without an agent client");
            return KResultNotImplemented;
        }
        KSmartPtr<KObject> path = connector->cloudConnection();
        client->setTransport(connector->inputStream().get(), connector->outputStream().get(), path.get());
        {
            KLocker<KRecursiveMutex> lock(m_mutex);
            if (m_agentClient)
                m_agentClient->cancel();
            m_agentClientObject = held;
            m_agentClient = client;
            m_agentConnector = connector;
            // Checked under the same lock that publishes the client. A cancel that came earlier
            // found no client to stop, so it is made good here; one that comes later finds
            // m_agentClient and cancels it itself.
            if (m_cancelled) {
                client->cancel();
                return KResultCancelled;
            }
        }
        const KResult greeted = client->hello(true);
        if (greeted < 0) {
            logMessage(kModule, this, kLogInfo, "the agent's hello failed with %d", int(greeted));
            // The agent's server ended the stream it was to relay: the session reports the relay
            // to the RDP service as failed.
            return greeted == KResultCancelled ? greeted : KResultEndOfStream;
        }
    }
    const int64_t port = m_settings ? m_settings->port() : 3389;
    // The port must fit in 16 bits: 3390 is used as it is, while 0 and 70000 are replaced by 3389.
    // The log line below still shows the port as the settings have it.
    const KResult relayed = client->startRelay(uint16_t(port > 0 && port <= 65535 ? port : 3389), false, input, output);
    if (relayed < 0) {
        logMessage(kModule, this, kLogInfo, "the relay to port %d failed with %d", int(port), int(relayed));
        // All failures but a cancel become KResultEndOfStream, the one value that runSession turns
        // into KResultRDPRelayStartFailed on this route.
        return relayed == KResultCancelled ? relayed : KResultEndOfStream;
    }
    return KResultOK;
}

// Opens the transport and runs the core's connect over it, called with m_mutex let go. The cloud
// route gives the core the relay's streams; the other routes leave it to take them from the
// connector.
KResult RDPConnection::connectInstance(rdpInstance* instance, VLRemoteConnector* connector, double timeoutSeconds) {
    RDPSettings* entry = entrySettings();
    if (entry && textEquals(entry->useAgentKind().get(), "agent.useCloud")) {
        KSmartPtr<KInputStream> input;
        KSmartPtr<KOutputStream> output;
        const KResult relayed = openAgentRelay(connector, &input, &output);
        if (relayed < 0)
            return relayed;
        {
            // Stored before the connect so that connectionInfo counts the bytes of the relay's
            // stream. The lock is taken here because the caller does not hold it.
            KLocker<KRecursiveMutex> lock(m_mutex);
            m_agentRelayInput = input;
        }
        return instance->connect(connector, timeoutSeconds, input.get(), output.get());
    }
    // With a gateway the core opens the connector only when the server bypasses the gateway.
    if (!connector->inputStream() && !m_gatewaySettings) {
        const KResult opened = connector->openConnection(connector->isReconnecting());
        if (opened < 0)
            return opened;
    }
    return instance->connect(connector, timeoutSeconds);
}

// Reports a refused logon to the owner and marks the attempt. A saved common credential gets its
// own code, so the owner can tell which credentials to correct.
KResult RDPConnection::reportAuthenticationFailure() {
    const KResult code = m_commonCredential ? KResultRFBCommonCredentialFailed : KResultRFBAuthFailed;
    m_authenticationFailed = true;
    // The sentence the owner shows for the code, not the code's name.
    m_errorDescription = VLKeyStrings::localizedErrorMessage(code, nullptr);
    performSelectorsWithObjectAndCode(authObservers, this, code);
    reportConnectionEvent(0, "LOGIN_FAILED");
    // The real code has already gone to authObservers, so the caller gets a cancellation instead;
    // m_authenticationFailed tells the reconnect policy in threadMain what really happened.
    return KResultCancelled;
}

// Runs one attempt from connect to disconnect and returns its result. It is entered and left with
// m_mutex held once, and lets it go around the blocking calls.
KResult RDPConnection::runSession() {
    // Local references keep both objects alive while the mutex is free, when other threads may
    // change the members.
    KSmartPtr<rdpInstance> instance = m_instance;
    KSmartPtr<VLRemoteConnector> connector = m_connector;
    if (!connector)
        return KResultFail;
    m_mutex.unlock();
    KResult result = connectInstance(instance.get(), connector.get(), 30.0);
    m_mutex.lock();
    // A server that refused the way it was asked may take another on a new connection: standard
    // security, then NTLM without SPNEGO, each tried once.
    while (result < 0 && takeSecurityRetry(instance.get())) {
        // Channels are closed before the transport is cut, so their plugins stop while the
        // instance still exists. The order after that is fixed too: renewConnector aborts the old
        // instance and prepareSession then replaces it.
        closeChannels(instance.get());
        m_mutex.unlock();
        instance->disconnect(false);
        m_mutex.lock();
        renewConnector();
        prepareSession();
        // The locals must follow the members, otherwise the next connect would run on the instance
        // and connector just given up.
        instance = m_instance;
        connector = m_connector;
        if (!connector || m_cancelled)
            return m_cancelled ? KResultCancelled : KResultFail;
        m_mutex.unlock();
        result = connectInstance(instance.get(), connector.get(), 30.0);
        m_mutex.lock();
    }
    if (result < 0) {
        // A connection cancelled while its channels connected has started their workers.
        closeChannels(instance.get());
        // These two results carry no detail of their own, so the core's connect error code is
        // asked; any other result is already exact and is kept.
        if (result == kConnectResultSeeErrorCode || result == KResultFail)
            result = resultForConnectError(instance->connectErrorCode());
        logMessage(kModule, this, kLogInfo, "connect failed with %s", resultDescription(result));
        // A logon the server refused is an authentication failure however the connection ended.
        if (result == KResultRFBAuthFailed || (m_logonRefused && !m_cancelled))
            return reportAuthenticationFailure();
        RDPSettings* entry = entrySettings();
        if (result == KResultEndOfStream && entry && textEquals(entry->useAgentKind().get(), "agent.useCloud")) {
            reportConnectionEvent(0, "RelayRDPStartFail", KSTR("FAILED"));
            return KResultRDPRelayStartFailed;
        }
        if (!m_cancelled) {
            // An error kept by the instance is closer to the cause than the connect result, so
            // both its code and its text replace what was found so far. Without a text, the
            // result's own description is used.
            if (instance->lastError() < 0) {
                result = instance->lastError();
                m_errorDescription = instance->errorText();
            }
            if (!m_errorDescription)
                m_errorDescription = KString::stringWithUTF8String(resultDescription(result));
            logMessage(kModule, this, kLogInfo, "RDPResult %d", int(result));
            reportConnectionEvent(
                0, "LOGON_ERROR",
                KString::stringWithFormat(KSTR("RDPResult %d, desc %K").get(), int(result), m_errorDescription.get()));
            return result;
        }
        logMessage(kModule, this, kLogDebug, "connection was cancelled, finishing");
        reportConnectionEnd();
        return KResultCancelled;
    }
    // From here the connect has succeeded, and the end of the connection must be reported on the
    // way out as well.
    reportConnectionEvent(0, nullptr);
    // The entry's MAC address is learnt by the connector, from a direct connection only: the
    // transport's peer here may be an SSH tunnel's local end, a proxy, the RD gateway or the
    // relay, whose address would replace the computer's own and misdirect Wake-on-LAN.

    const int64_t now = monotonicTimeMicroseconds();
    // Kept from the first successful attempt, so the start time covers the whole connection across
    // reconnects, while the activity time begins anew with each session.
    if (m_sessionStartTime == 0)
        m_sessionStartTime = now;
    m_lastActivity = now;
    if (m_state != stateCancelled)
        m_state = stateRunning;
    // In proxy mode this thread does not read the session: it hands over through
    // framebufferObservers and then just sleeps until a cancel. Broadcasts meant for other waits
    // wake it for a moment, hence the loop.
    if (uint32_t(m_options) & kOptionProxyMode) {
        logMessage(kModule, this, kLogDebug, "RDPProxy mode, forced validateFB callback");
        performSelectorsWithObject(framebufferObservers, this);
        while (!m_cancelled)
            waitConditionWithTimeout(m_requestCondition.get(), m_mutex, -1);
    } else {
        result = runLoop();
        // An end the user asked for is a cancellation; any other is the server's.
        if (!m_cancelled) {
            const uint32_t errorInfo = instance->serverErrorInfo();
            // A remote program's session ends without a reason once its last window is gone
            // (closed by the user or by the program itself): a normal end.
            const bool programsGone = instance->settings()->remoteApplicationMode && m_rail->localWindows().empty();
            // For example, a loop that ended with KResultOK and error info 5 becomes
            // KResultRDPDisconnectedByOtherConnection here. After a cancel none of this is asked,
            // and the loop's result stays as it is.
            const KResult ended = sessionResult(m_stopRequested, m_stopCode, errorInfo, result, programsGone);
            if (m_stopRequested) {
                logMessage(kModule, this, kLogInfo, "the session stopped: %d", int(ended));
                result = ended;
                m_errorDescription = VLKeyStrings::localizedErrorMessage(ended, nullptr);
            } else if (ended != result) {
                logMessage(kModule, this, kLogInfo, "the server ended the session (error info 0x%x): %d",
                           unsigned(errorInfo), int(ended));
                result = ended;
                if (ended == KResultRDPServerDisconnected)
                    m_errorDescription = VLKeyStrings::localizedErrorMessage(ended, nullptr);
            }
        }
    }
    // A session whose logon the server refused and that then broke failed to authenticate.
    if (result < 0 && m_logonRefused && !m_cancelled)
        result = reportAuthenticationFailure();
    // Runs even after an error, because the plugins' workers were started by post_connect and have
    // to be stopped. It lets the mutex go for a while, so state read before it may have changed.
    closeChannels(instance.get());
    // Cleared before the disconnect below lets the mutex go, so that no input is queued for a
    // session that is being closed.
    m_sessionActive = false;
    const bool ultimatum = (uint32_t(m_options) & kOptionSendUltimatum) != 0;
    m_mutex.unlock();
    instance->disconnect(ultimatum);
    m_mutex.lock();
    reportConnectionEnd();
    return result;
}

// Pumps the session until it ends. Each pass reads the transport, applies new settings, sends
// queued input and RemoteApp requests, then lets the channels work. It is called with m_mutex held
// once, and returns 0 or a negative code.
KResult RDPConnection::runLoop() {
    KSmartPtr<rdpInstance> instance = m_instance;
    bool didWork = true;
    KResult result = KResultOK;
    for (;;) {
        // Tested at the top since most steps below let the mutex go, and a cancel or a stop may
        // have arrived in any of them.
        if (m_cancelled)
            break;
        if (m_stopRequested)
            break;
        if (instance->shallDisconnect()) {
            logMessage(kModule, this, kLogDebug, "shall disconnect");
            // A channel's status (a positive number) is not the session's error.
            result = std::min<KResult>(instance->lastError(), KResultOK);
            m_errorDescription = instance->errorText();
            break;
        }
        // The loop confirms the pause itself, so statePaused means that it has really stopped
        // reading. While paused it looks at the state once a second or when resume broadcasts;
        // queued events wait, and the idle limit is not tested.
        if (m_state == statePauseRequested) {
            m_state = statePaused;
            continue;
        }
        if (m_state == statePaused) {
            waitConditionWithTimeout(m_pauseCondition.get(), m_mutex, 1.0);
            continue;
        }
        // The loop sleeps only when the last pass found nothing to do and no input is left in the
        // instance's buffers. Buffered data would not make the descriptor readable again, so
        // sleeping on it could leave it lying until the server sends more.
        if (!didWork && !instance->hasBufferedInput()) {
            int32_t handles[2];
            uint32_t count = 0;
            if (m_waker && m_waker->readHandle() >= 0)
                handles[count++] = m_waker->readHandle();
            if (instance->readHandle() >= 0)
                handles[count++] = instance->readHandle();
            KSmartPtr<KMultipleHandleWait> wait = m_handleWait;
            // Without a descriptor to watch the loop polls.
            const int64_t timeout = count == 2 ? 10000000 : 10000;
            m_mutex.unlock();
            if (wait)
                wait->wait(handles, count, nullptr, 0, timeout);
            m_mutex.lock();
            if (m_cancelled)
                break;
        }
        // Another thread may have set an error during the wait; it ends the loop before anything
        // more is read.
        result = instance->lastError();
        if (result < 0) {
            m_errorDescription = instance->errorText();
            logMessage(kModule, this, kLogInfo, "Error reported externally %d", int(result));
            break;
        }
        bool worked = false;
        int32_t checkResult = 0;
        m_mutex.unlock();
        const int32_t checked = rdp_check_fds(instance.get(), &worked, &checkResult);
        m_mutex.lock();
        didWork = worked;
        if (checked < 0) {
            // The connection's own error (the server closed it, a read failed, ...) is the
            // session's, code and words.
            result = instance->lastError();
            m_errorDescription = instance->errorText();
            logMessage(kModule, this, kLogInfo, "Failed to check fd %d ret\n", int(result));
            // A failed check must end the session with an error, even when the instance has noted
            // none: a last error of 0 becomes KResultRFBConnectError.
            if (result >= 0)
                result = KResultRFBConnectError;
            break;
        }
        // Applied between the read and the sending, on this thread, so that the settings do not
        // change in the middle of handling an update.
        applyPendingLiveSettings();
        if (const KResult processed = processEvents(); processed < 0) {
            result = processed;
            break;
        }
        // The owner's RemoteApp requests and the answers to the channel's events.
        m_rail->flushQueuedEvents([this](uint16_t type, const RailEventRecord& record) {
            if (type == kRailEventSysCommand)
                sendRailSystemCommand(record.windowId, record.command);
            else
                sendRailEvent(type, record);
        });
        // Channel plugins take their own locks before the connection's, so the connection's must
        // not be held while they are checked.
        m_mutex.unlock();
        const int32_t channels = checkChannels(instance.get());
        m_mutex.lock();
        if (channels < 0) {
            logMessage(kModule, this, kLogInfo, "Failed to check channel manager file descriptor\n");
            result = KResultRFBConnectError;
            break;
        }
        if (channels > 0) {
            processChannelEvents();
            // Handling an event may have queued an answer or left more to do, so the next pass
            // skips the sleep.
            didWork = true;
        }
        reportConnectionTick();
        // A limit below 1 means none. The activity time moves with events taken from the queue, so
        // a session that only receives pictures still counts as idle. The m_paused test covers a
        // pause asked for during this very pass.
        if (!m_paused && m_idleTimeout >= 1 && monotonicTimeMicroseconds() - m_lastActivity > m_idleTimeout) {
            logMessage(kModule, this, kLogInfo, "idle time limit reached");
            result = KResultRFBIdleLimit;
            break;
        }
    }
    // However the loop was left, a requested stop ends the session with its code.
    if (m_stopRequested)
        return m_stopCode;
    // Positive values are statuses and not errors, so they come out as 0.
    return std::min<KResult>(result, KResultOK);
}

// Sends what the owner's threads have queued, oldest first, and does a pending resize once the
// queue is empty. A negative result ends the session.
KResult RDPConnection::processEvents() {
    // Reset before taking the events: an event queued meanwhile signals it again.
    if (m_waker)
        m_waker->reset();
    // The reference keeps the instance for the sends below, which run without the mutex.
    KSmartPtr<rdpInstance> instance = m_instance;
    while (m_eventQueue->count() > 0 && !m_cancelled) {
        m_lastActivity = monotonicTimeMicroseconds();
        KSmartPtr<KObject> event = m_eventQueue->objectAtIndex(0);
        // The event leaves the queue before the mutex is let go: other threads may append
        // meanwhile, and the next turn must not find the same event at the front again.
        m_eventQueue->removeObjectAtIndex(0);
        int32_t sent = 0;
        if (RDPMouseEvent* mouse = kQueryClass<RDPMouseEvent>(event)) {
            // The fields are copied out while the mutex is held and sent after it is released,
            // since a send can block on the transport and would hold up callers such as
            // sendPointerEvent.
            const RDPMouseEvent copy = *mouse;
            m_mutex.unlock();
            sent = copy.extended ? instance->input_send_extended_mouse_event(copy.flags, copy.x, copy.y)
                                 : instance->input_send_mouse_event(copy.flags, copy.x, copy.y);
            m_mutex.lock();
        } else if (RDPKeybEvent* key = kQueryClass<RDPKeybEvent>(event)) {
            const uint32_t scancode = key->scancode;
            const bool down = key->down;
            m_mutex.unlock();
            sent = instance->input_send_keyboard_event_ex(down, scancode);
            m_mutex.lock();
        } else if (RDPUnicodeEvent* unicode = kQueryClass<RDPUnicodeEvent>(event)) {
            const uint16_t code = unicode->code;
            // A press has no flag of its own: down gives 0 and up gives the release flag.
            const uint16_t flags = unicode->down ? 0 : uint16_t(RDPInputTranslator::kKbdFlagsRelease);
            m_mutex.unlock();
            sent = instance->input_send_unicode_keyboard_event(flags, code);
            m_mutex.lock();
        } else if (RDPClipboardSendEvent* offer = kQueryClass<RDPClipboardSendEvent>(event)) {
            processClipboardSendEvent(offer->clipboard.get());
        } else if (RDPClipboardRequestEvent* request = kQueryClass<RDPClipboardRequestEvent>(event)) {
            processClipboardRequestEvent(request->clipboard.get());
        }
        // Any non-zero result of a send stops the loop here. The events still queued stay behind
        // and are dropped by the next prepareSession.
        if (sent != 0)
            return KResultFail;
    }
    // A resize waits until the input is out. If the queue was filled again or a cancel came,
    // m_resizePending stays as it is for a later pass.
    if (m_eventQueue->count() == 0 && !m_cancelled)
        processPendingResize();
    return KResultOK;
}

// Takes over the settings left by applyLiveSettings, but only those that can change while a
// session runs; the remaining keys of the new settings are not read. Called by runLoop with
// m_mutex held.
void RDPConnection::applyPendingLiveSettings() {
    KSmartPtr<RFBServerSettings> pending = m_pendingLiveSettings;
    m_pendingLiveSettings = nullptr;
    if (!pending || !m_settings)
        return;
    // Two missing values are the same, a missing and a present one differ, and two present ones
    // are compared by content.
    const auto sameValue = [&](const char* key) {
        KSmartPtr<KObject> value = pending->valueForKey(KSTR(key));
        KSmartPtr<KObject> current = m_settings->valueForKey(KSTR(key));
        return value == current || (value && current && value->isEqual(current.get()));
    };
    const auto copyKey = [&](const char* key) {
        if (!sameValue(key))
            m_settings->setValueForKey(pending->valueForKey(KSTR(key)).get(), KSTR(key));
    };
    for (const char* key : {"clipboard.isAutoSyncEnabled", "droid.keyboardType", "categories", "rdp.keyboardMode",
                            "serverKeyboardLayout"})
        copyKey(key);
    // A new desktop size or scale goes out as a new layout; the same values again send nothing.
    KSmartPtr<KString> sizeProfile = pending->stringForKey(KSTR("rdp.desktopSizeProfile"));
    // Width and height matter only for a custom size that was custom before too; a switch of
    // profile is already caught by the test below. With an autofit profile, a changed width alone
    // therefore starts no resize. This is worked out before copyKey runs, as afterwards the values
    // would be equal.
    const bool custom =
        textEquals(sizeProfile.get(), "rdp.desktopSizeProfileCustom") && sameValue("rdp.desktopSizeProfile");
    if (!sameValue("rdp.desktopScaleProfile") || !sameValue("rdp.desktopSizeProfile") ||
        (custom && (!sameValue("rdp.desktopWidth") || !sameValue("rdp.desktopHeight")))) {
        for (const char* key :
             {"rdp.desktopScaleProfile", "rdp.desktopSizeProfile", "rdp.desktopWidth", "rdp.desktopHeight"})
            copyKey(key);
        // The layout is not sent from here: processEvents calls processPendingResize, and the
        // signal makes sure that the loop comes round to it.
        m_resizePending = true;
        if (m_waker)
            m_waker->signal();
    }
    copyKey("generic.appSpecificSettings");
}

// ---- Pre- and post-connect.

RDPDesktopSize RDPConnection::desktopSizeAndScale() {
    // The settings are used without a null test, so callers check entrySettings first, as
    // applyCoreSettings does. The method may wait for the owner, and a caller has to look at
    // m_cancelled when it returns.
    RDPSettings* entry = entrySettings();
    KSmartPtr<KString> profile = entry->stringForKey(KSTR("rdp.desktopSizeProfile"));
    // The fullscreen size is asked for at every attempt. The autofit size is asked for only while
    // no view size is known, so a reconnect uses the size it already has. With no observer neither
    // is asked, and the rules work with what there is.
    if (RDPSettingsMapping::isFullscreenProfile(profile.get()) && m_fullscreenSizeRequestObservers.count() > 0) {
        const bool landscape = !textEquals(profile.get(), "rdp.desktopSizeProfileFullscreenPortrait");
        m_sizeAnswered = false;
        m_fullscreenSizeRequestObservers.perform(static_cast<VLRemoteConnection*>(this), landscape);
        waitForAnswer(m_sizeAnswered);
    } else if (RDPSettingsMapping::isAutofitProfile(profile.get()) && (m_viewWidth <= 0 || m_viewHeight <= 0) &&
               m_autofitSizeRequestObservers.count() > 0) {
        m_sizeAnswered = false;
        m_autofitSizeRequestObservers.perform(static_cast<VLRemoteConnection*>(this));
        waitForAnswer(m_sizeAnswered);
        // The owner's answer has been written into the settings by setDesktopSize. Reading it from
        // there also covers a wait ended by continueWithInit, which sets no view size: the entry's
        // own size is taken then.
        if (!m_cancelled) {
            m_viewWidth = entry->intForKey(KSTR("rdp.desktopWidth"));
            m_viewHeight = entry->intForKey(KSTR("rdp.desktopHeight"));
        }
    }
    RDPDesktopSizeInputs inputs;
    inputs.viewWidth = m_viewWidth;
    inputs.viewHeight = m_viewHeight;
    inputs.desktopScale = m_desktopScale;
    inputs.deviceScale = m_deviceScale;
    return RDPSettingsMapping::desktopSizeAndScale(entry, inputs);
}

void RDPConnection::applyCoreSettings(rdpSettings* core) {
    RDPSettings* entry = entrySettings();
    if (!entry || !core)
        return;
    // Worked out before the mapping because it may have to wait for the owner. The mapping calls
    // the function passed below at the point where the performance flags are due.
    const RDPDesktopSize size = desktopSizeAndScale();
    RDPSettingsMapping::applyCoreSettings(entry, m_commonCredential.get(), uint32_t(m_options), size, core,
                                          [this](rdpSettings* settings) { applyPerformanceProfile(settings); });
}

void RDPConnection::applyPerformanceProfile(rdpSettings* core) {
    RDPSettings* entry = entrySettings();
    if (!entry || !core)
        return;
    // The profile the attempt was set up with replaces one the owner named meanwhile.
    m_performanceProfile = entry->stringForKey(KSTR("rdp.performanceProfile"));
    RDPSettingsMapping::applyPerformanceProfile(entry, core);
}

void RDPConnection::splitUserName(std::string& username, std::string& domain) {
    if (username.empty() || !domain.empty())
        return;
    const size_t slash = username.find('\\');
    if (slash == std::string::npos || slash == 0 || slash + 1 == username.size())
        return;
    domain = username.substr(0, slash);
    username = username.substr(slash + 1);
    logMessage(kModule, nullptr, kLogDebug, "Username splitted into %s and %s", domain.c_str(), username.c_str());
}

// Asks the owner for the area RemoteApp windows may use and waits for it. An area of x 100, width
// 800 and height 600 becomes left 100, top 0, right 900, bottom 600; the area's y is not used.
// False means nobody to ask or a cancel, and the rectangle is then left untouched.
bool RDPConnection::railWorkArea(RailRect16* area) {
    if (m_workAreaRequestObservers.count() == 0)
        return false;
    m_sizeAnswered = false;
    m_workAreaRequestObservers.perform(static_cast<VLRemoteConnection*>(this));
    waitForAnswer(m_sizeAnswered);
    if (m_cancelled)
        return false;
    // The rectangle as the server takes it: from the area's left edge, down from the top.
    const KIntRect& answer = m_workArea;
    *area = RailRect16{int16_t(answer.x), 0, int16_t(answer.x + answer.width), int16_t(answer.height)};
    logMessage(kModule, this, kLogDebug, "RemoteApp work area %d,%d - %d,%d.", int(area->left), int(area->top),
               int(area->right), int(area->bottom));
    return true;
}

// Wraps a record into a channel event and gives it to the manager. The event belongs to this
// method until sendEvent takes it, so it is freed here when closeChannels has already removed the
// manager.
int32_t RDPConnection::sendRailEvent(uint16_t type, const RailEventRecord& data) {
    ChannelEvent* event = rail_event_new(type, data);
    if (!event)
        return KResultFail;
    if (!m_channels) {
        channel_event_free(event);
        return KResultFail;
    }
    return m_channels->sendEvent(event);
}

int32_t RDPConnection::sendRailSystemCommand(uint32_t windowId, uint16_t command) {
    RailEventRecord record;
    record.windowId = windowId;
    record.command = command;
    return sendRailEvent(kRailEventSysCommand, record);
}

// Answers the server's request for system parameters with the work area. When the owner gives
// none, the whole desktop is sent: 1920 by 1080 becomes the rectangle 0, 0, 1920, 1080.
int32_t RDPConnection::sendRailWorkArea(const RailEventRecord& event) {
    // Only the system parameters go back; the request's other fields are cleared.
    RailEventRecord answer;
    answer.sysParams = event.sysParams;
    RailRect16 area = {0, 0, 0, 0};
    if (railWorkArea(&area)) {
        answer.sysParams.workArea = area;
    } else if (m_instance && m_instance->settings()) {
        // The desktop the session has, as the size rules set it at connect: asking them again
        // here could ask the owner for a size once more.
        const rdpSettings* settings = m_instance->settings();
        answer.sysParams.workArea = {0, 0, int16_t(settings->desktopWidth), int16_t(settings->desktopHeight)};
    }
    return sendRailEvent(kRailEventClientSysParams, answer);
}

// Called by the core before it connects, while runSession has let the mutex go. It loads the
// channels, fills the core's settings and makes the attempt's caches and waker. Several steps can
// wait for the owner, so a cancel is tested after each of them; a negative result stops the
// connect.
int32_t RDPConnection::preConnect(rdpInstance* instance) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_cancelled)
        return KResultCancelled;
    if (!instance)
        return KResultFail;
    logMessage(kModule, this, kLogDebug, "preconnect");
    RDPSettings* entry = entrySettings();
    if (!entry)
        return KResultFail;
    rdpSettings* core = instance->settings();
    // The channels are chosen from the entry; the core settings follow them below.
    const bool multimon = entry->boolForKey(KSTR("rdp.useMultimon"));
    if (multimon) {
        core->useMultimon = true;
        // With several monitors the picture is shown as separate layers, so the renderer must not
        // merge them.
        if (m_renderer)
            m_renderer->setIsMerged(false);
    }
    // The static channels are offered in this order: clipboard, sound, dynamic channels, devices.
    loadClipboardPlugin(core);
    logMessage(kModule, this, kLogDebug, "preconnect1");
    // Whether the sound channel was loaded is remembered because registerChannels has to add one
    // for redirected devices if it was not.
    const bool soundLoaded = loadSoundPlugin(entry, core);
    loadDynamicChannels(instance);
    setupAudioSession(core);
    registerChannels(instance, soundLoaded);
    logMessage(kModule, this, kLogDebug, "preconnect5");
    // The entry's session settings, the compression and the server's address and port.
    applyCoreSettings(core);
    if (m_cancelled)
        return KResultCancelled;
    if (multimon) {
        // The monitors' layout overrides the entry's desktop size.
        prepareMonitors(core);
        if (m_cancelled)
            return KResultCancelled;
    }
    // Both overrides come after applyCoreSettings, which fills in the entry's security choice and
    // would undo them. They hold what takeSecurityRetry learnt from an earlier refusal.
    if (m_standardSecurityOnly) {
        core->tlsSecurity = false;
        core->nlaSecurity = false;
    }
    core->nlaBareNtlm = m_bareNtlm;
    logMessage(kModule, this, kLogDebug, "preconnect6");
    if (m_gatewaySettings && !applyGatewaySettings(core))
        return m_cancelled ? KResultCancelled : KResultFail;
    logMessage(kModule, this, kLogDebug, "preconnect7");
    core->osMajorType = kOSMajorTypeUnix;
    core->osMinorType = kOSMinorTypeNativeXServer;
    applyOrderSupport(core, (uint32_t(m_options) & kOptionProxyMode) != 0);
    // Pointers up to 384 x 384; the largest (32 bits with its AND mask) must fit in one
    // reassembled update.
    core->largePointer = true;
    core->largePointerSupportFlags = kLargePointerFlag96x96 | kLargePointerFlag384x384;
    // The size is only raised: a larger value that is already set stays.
    if (core->multifragMaxRequestSize < kLargePointerMultifragSize)
        core->multifragMaxRequestSize = kLargePointerMultifragSize;
    if (m_channels)
        m_channels->pre_connect(instance);
    // The caches of the attempt; the renderer made after the connection binds their handlers.
    if (!m_cache)
        m_cache = new rdpCache();
    // The caches are made from the settings, so this runs after the last step that changes them.
    // The context borrows the pointer; releaseSession clears it there and frees the cache.
    caches_init(m_cache, core, instance->context());
    if (instance->context())
        instance->context()->cache = m_cache;
    // Each attempt gets a new waker. Calls that signalled before this point found none or the old
    // one, but what they stored is still read by the loop.
    m_waker = KWaitHandle::waitHandle();
    if (!m_waker) {
        logMessage(kModule, this, kLogWarn, "pipe creation failed");
        return KResultFail;
    }
    // Channel data queued on other threads (plugin workers, the capture) wakes the loop.
    if (m_channels)
        m_channels->setWakeup([waker = m_waker] { waker->signal(); });
    KSmartPtr<KObject> wait = KClassFactory::shared()->createInstance(false, "KMultipleHandleWait", 0);
    m_handleWait = KSmartPtr<KMultipleHandleWait>(wait ? kQueryClass<KMultipleHandleWait>(wait) : nullptr);
    logMessage(kModule, this, kLogDebug, "preconnect8");
    return m_cancelled ? KResultCancelled : KResultOK;
}

// The server's sound comes to this computer unless the entry says none or plays it there.
bool RDPConnection::loadSoundPlugin(RDPSettings* entry, rdpSettings* core) {
    // Both flags are cleared first, so "none" leaves the server playing nothing for this session
    // here or there. The result tells whether the sound channel is on offer.
    core->audioPlayback = false;
    core->remoteConsoleAudio = false;
    KSmartPtr<KString> mode = entry->stringForKey(KSTR("rdp.redirectSound"));
    // An entry without a value is treated as the dynamic quality, which means quality 0 and
    // playback here.
    const std::string value = mode && mode->UTF8String() ? mode->UTF8String() : "rdp.redirectSoundQualityDynamic";
    if (value == "rdp.redirectSoundNone" || !m_channels)
        return false;
    // The quality is 1 for medium and 0 for dynamic. High keeps 2, and so does playing on the
    // remote computer, where the plugin is loaded although audioPlayback stays false.
    uint16_t quality = 2;
    if (value == "rdp.redirectSoundQualityMedium")
        quality = 1;
    else if (value == "rdp.redirectSoundQualityDynamic")
        quality = 0;
    if (value == "rdp.redirectSoundPlayOnComputer")
        core->remoteConsoleAudio = true;
    else if (value == "rdp.redirectSoundQualityHigh" || value == "rdp.redirectSoundQualityMedium" ||
             value == "rdp.redirectSoundQualityDynamic")
        core->audioPlayback = true;
    m_channels->loadPlugin(kNew<rdpsndPlugin>(quality).get(), core);
    return true;
}

// The platform's audio session for what the attempt plays and records.
void RDPConnection::setupAudioSession(const rdpSettings* core) {
    const bool playback = core->audioPlayback;
    const bool capture = core->audioCapture;
    // Playing and recording gives mode 4, playing alone 2, recording alone 3; with neither the
    // session is left alone. loadSoundPlugin must have run before, as it sets audioPlayback. A
    // failed set-up is logged and the connection goes on.
    const int32_t mode = playback && capture ? 4 : playback ? 2 : capture ? 3 : 0;
    if (mode == 0)
        return;
    KSmartPtr<KDeviceAudioSession> session = KDeviceAudioSession::sharedSession();
    if (session && session->setup(mode, 0) < 0)
        logMessage(kModule, this, kLogDebug, "cannot setup proper play/record audiosession");
}

// Fills in the RD gateway's address and credentials, asking the owner when they are incomplete. It
// may block for that answer. False is returned only after a cancel; credentials that are still
// empty after the answer do not stop the connect.
bool RDPConnection::applyGatewaySettings(rdpSettings* core) {
    RDGServerSettings* gateway = m_gatewaySettings.get();
    RDPSettings* entry = entrySettings();
    auto utf8 = [](KString* text) { return std::string(text && text->UTF8String() ? text->UTF8String() : ""); };
    core->gatewayEnabled = true;
    core->gatewayBypassLocal = gateway->boolForKey(KSTR("rdp.tsgBypassLocal"));
    core->gatewayHostname = utf8(gateway->stringForKey(KSTR("rdp.tsgHost")).get());
    KSmartPtr<KObject> port = gateway->valueForKey(KSTR("rdp.tsgPort"));
    const int64_t portNumber = port ? gateway->intForKey(KSTR("rdp.tsgPort")) : 0;
    // A missing port, 0 and values above 65535 all give 443, the HTTPS port; 8443 is kept.
    core->gatewayPort = portNumber > 0 && portNumber <= 0xFFFF ? uint32_t(portNumber) : 443;
    std::string user;
    std::string pass;
    std::string dom;
    if (gateway->boolForKey(KSTR("rdp.tsgUseSameCredentials"))) {
        if (m_commonCredential) {
            user = utf8(m_commonCredential->username().get());
            pass = utf8(m_commonCredential->password().get());
        } else if (entry) {
            user = utf8(entry->stringForKey(KSTR("rdp.username")).get());
            pass = utf8(entry->stringForKey(KSTR("rdp.password")).get());
            dom = utf8(entry->stringForKey(KSTR("rdp.domain")).get());
        }
        // The name is split before the test below, so the owner is asked with name and domain
        // already apart.
        splitUserName(user, dom);
        if ((user.empty() || pass.empty()) && entry) {
            logMessage(kModule, this, kLogDebug, "useSameCreds, but RDP creds are empty");
            m_credentialsAnswered = false;
            m_credentialsRequestObservers.perform(static_cast<VLRemoteConnection*>(this), stringOf(user).get(),
                                                  pass.empty() ? nullptr : stringOf(pass).get(), stringOf(dom).get());
            waitForAnswer(m_credentialsAnswered);
            if (m_cancelled)
                return false;
            // The answer is read from the entry, where setCredentials wrote it, even if a common
            // credential was tried before. The name is split again because the owner may have
            // typed it with its domain.
            user = utf8(entry->stringForKey(KSTR("rdp.username")).get());
            pass = utf8(entry->stringForKey(KSTR("rdp.password")).get());
            dom = utf8(entry->stringForKey(KSTR("rdp.domain")).get());
            splitUserName(user, dom);
        }
    } else {
        user = utf8(gateway->stringForKey(KSTR("rdp.tsgUsername")).get());
        pass = utf8(gateway->stringForKey(KSTR("rdp.tsgPassword")).get());
        dom = utf8(gateway->stringForKey(KSTR("rdp.tsgDomain")).get());
        if (user.empty() || pass.empty()) {
            m_credentialsAnswered = false;
            m_gatewayCredentialsRequestObservers.perform(static_cast<VLRemoteConnection*>(this), stringOf(user).get(),
                                                         pass.empty() ? nullptr : stringOf(pass).get(),
                                                         stringOf(dom).get());
            waitForAnswer(m_credentialsAnswered);
            if (m_cancelled)
                return false;
            user = utf8(gateway->stringForKey(KSTR("rdp.tsgUsername")).get());
            pass = utf8(gateway->stringForKey(KSTR("rdp.tsgPassword")).get());
            dom = utf8(gateway->stringForKey(KSTR("rdp.tsgDomain")).get());
        }
        splitUserName(user, dom);
    }
    // Without a user name the three fields are left as they were, so a password or domain alone is
    // not passed to the core.
    if (!user.empty()) {
        core->gatewayUsername = user;
        core->gatewayPassword = pass;
        core->gatewayDomain = dom;
    }
    return true;
}

// Called by the core once the connection stands. It sets up the display, the RemoteApp session and
// the update handlers, connects the channels and tells the owner. False makes the core give up the
// connection.
bool RDPConnection::postConnect(rdpInstance* instance) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_cancelled || !instance)
        return false;
    logMessage(kModule, this, kLogDebug, "postconnect");
    // A reactivation (Deactivate All, then a new Demand Active) ends in post-connect again within
    // the same attempt: the session is set up already and a new desktop size has come through
    // DesktopResize. Setting it up again would open its channels twice and report a second
    // authenticated session, for which the owner would make a second viewer.
    if (m_sessionActive) {
        logMessage(kModule, this, kLogDebug, "session reactivated");
        return true;
    }
    rdpUpdate* update = instance->update();
    // The old handlers are removed before the display is made, and bindUpdateCallbacks sets the
    // new ones when all they need exists.
    update->BeginPaint.clear();
    update->EndPaint.clear();
    update->DesktopResize.clear();
    update->altsec.FrameMarker.clear();
    update->SurfaceFrameMarker.clear();
    // Without a renderer the session runs on and counts its paints, showing nothing.
    const bool shown = setUpDisplay(instance);
    attachGraphicsPipeline();
    // A desktop session announces no window list, so no window order can reach the RemoteApp
    // windows: they are attached, with their wake-up and work area, only for a RemoteApp session.
    if (instance->settings()->remoteApplicationMode) {
        KSmartPtr<KNumber> width = entrySettings() ? entrySettings()->numberForKey(KSTR("rdp.desktopWidth")) : nullptr;
        // The waker is copied into the function, so a late call signals the attempt it belongs to
        // and not a later one.
        m_rail->setWakeup([waker = m_waker] {
            if (waker)
                waker->signal();
        });
        // The scale is handed over in per cent: a desktop scale of 1.5 becomes 150. The width is
        // the entry's if it has one, otherwise that of the session.
        m_rail->attach(instance, m_frameBuffer.get(), m_frameBufferLayer.get(), int32_t(m_desktopScale * 100.0),
                       width ? width->longLongValue() : int64_t(instance->settings()->desktopWidth));
        m_rail->setSystemParamsAnswer([this](const RailEventRecord& request) { sendRailWorkArea(request); });
        // Only notes the stop and its code. runLoop sees the flag at the top of its next pass and
        // returns the code, and sessionResult then prefers it to the server's reason.
        m_rail->setStopRequest([this](KResult code) {
            KLocker<KRecursiveMutex> stopLock(m_mutex);
            m_stopRequested = true;
            m_stopCode = code;
        });
        // With the graphics pipeline every remote window's surface is its own picture.
        m_rail->setWindowsOwnPictures(m_gfxContext != nullptr);
        if (m_gfxContext && m_rail->context())
            m_gfxContext->setWindowList(m_rail->context()->list.get());
    }
    // The handlers run on this thread while the mutex is let go for the transport.
    bindUpdateCallbacks(instance);
    // The server's heartbeats (period, then the two missed-heartbeat counts) are only logged.
    if (rdpContext* context = instance->context())
        context->heartbeatCallbacks.push_back([this](rdpContext*, uint8_t period, uint8_t count1, uint8_t count2) {
            KLocker<KRecursiveMutex> heartbeatLock(m_mutex);
            logMessage(kModule, this, kLogDebug, "got hb %d %d %d", int(period), int(count1), int(count2));
        });
    // Connecting starts the plugins' workers, whose locks come before the connection's.
    if (KSmartPtr<RDPChanMan> channels = m_channels) {
        m_mutex.unlock();
        channels->post_connect(instance);
        m_mutex.lock();
        if (m_cancelled)
            return false;
    }
    const rdpSettings* core = instance->settings();
    m_desktopSize = KIntSize{int64_t(core->desktopWidth), int64_t(core->desktopHeight)};
    // Set before the owner is told, so that input sent from within the observer's call is already
    // accepted. From here on a further post-connect counts as a reactivation.
    m_sessionActive = true;
    // The owner builds its viewer on its own thread and answers with continueWithInit; the
    // session does not wait for it, so the server's first updates are read meanwhile.
    if (!m_reconnecting)
        performSelectorsWithObjectAndCode(authObservers, this, KResultOK);
    if (m_cancelled)
        return false;
    m_multimon = core->useMultimon;
    if (m_multimon) {
        // The monitors show at once, from the configuration pre-connect read; the layout goes
        // out once the display control channel is ready.
        m_resizePending = true;
        if (shown)
            showMonitorLayers(
                RDPMonitorLayout::ofConfiguration(kQueryClass<VLDisplayConfig>(m_displayConfiguration.get()), 0, 0));
    } else if (shown && m_renderer && m_frameBufferLayer) {
        // The layer is taken out before it is added, so it is not in the renderer twice if it was
        // there already.
        m_renderer->removeLayer(m_frameBufferLayer.get());
        m_renderer->addLayer(m_frameBufferLayer.get());
    }
    return true;
}

// Called by the core when it needs credentials. A common credential comes first, then the entry's
// own; the owner is asked at most once per call, and the answer is not tested again. The three out
// parameters may be null, and an empty value is returned as null.
bool RDPConnection::authenticate(KSmartPtr<KString>* username, KSmartPtr<KString>* password,
                                 KSmartPtr<KString>* domain) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_cancelled) {
        logMessage(kModule, this, kLogDebug, "auth fail, not asked");
        return false;
    }
    RDPSettings* entry = entrySettings();
    if (!entry)
        return false;
    // With nobody to ask, a wait would last until the connection is cancelled: the core goes on
    // with what the entry holds and the server decides.
    if (!RDPSettingsMapping::hasCredentials(entry, m_commonCredential.get()) &&
        m_credentialsRequestObservers.count() > 0) {
        m_credentialsAnswered = false;
        m_credentialsRequestObservers.perform(static_cast<VLRemoteConnection*>(this),
                                              username ? username->get() : nullptr,
                                              password ? password->get() : nullptr, domain ? domain->get() : nullptr);
        waitForAnswer(m_credentialsAnswered);
        if (m_cancelled) {
            logMessage(kModule, this, kLogDebug, "auth fail, not asked");
            return false;
        }
    }
    std::string user;
    std::string pass;
    std::string dom;
    auto utf8 = [](KString* text) { return std::string(text && text->UTF8String() ? text->UTF8String() : ""); };
    if (m_commonCredential) {
        user = utf8(m_commonCredential->username().get());
        pass = utf8(m_commonCredential->password().get());
    } else {
        user = utf8(entry->stringForKey(KSTR("rdp.username")).get());
        pass = utf8(entry->stringForKey(KSTR("rdp.password")).get());
        dom = utf8(entry->stringForKey(KSTR("rdp.domain")).get());
    }
    splitUserName(user, dom);
    if (username)
        *username = stringOf(user);
    if (password)
        *password = stringOf(pass);
    if (domain)
        *domain = stringOf(dom);
    return true;
}

// Decides whether the server's certificate is accepted. A fingerprint the store knows for this
// host and port passes without a question; a new or changed one is put to the owner, and this
// thread waits. False ends the connect, also after a cancel.
bool RDPConnection::verifyCertificate(const rdpHostAndPort& hostAndPort, KSSLCertificate* certificate) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    RDPSettings* entry = entrySettings();
    if (!entry || !certificate || m_cancelled)
        return false;
    KSmartPtr<KDictionary> saved = entry->dictionaryForKey(KSTR("rdp.certStore"));
    KSmartPtr<RDPCertStore> store = kNew<RDPCertStore>(saved.get());
    KSmartPtr<KData> fingerprint = RDPCertStore::fingerprintOfCertificate(certificate);
    // The earlier fingerprint is used only for the text about a change; the decision rests on the
    // verdict below.
    KSmartPtr<KData> stored = store->fingerprintForHost(hostAndPort.host.get(), hostAndPort.port);
    const char* host = hostAndPort.host ? hostAndPort.host->UTF8String() : "";
    logMessage(kModule, this, kLogDebug, "host %s port %d", host ? host : "", int(hostAndPort.port));
    logMessage(kModule, this, kLogInfo, "%s", RDPCertStore::fingerprintText(fingerprint.get())->UTF8String());
    if (!fingerprint)
        return false;
    const RDPCertStore::Verdict verdict =
        store->verdictForFingerprint(fingerprint.get(), hostAndPort.host.get(), hostAndPort.port);
    if (verdict == RDPCertStore::verdictKnown)
        return true;

    const bool changed = verdict == RDPCertStore::verdictChanged;
    // Cleared first, so the text about an earlier certificate is not shown with this question.
    m_certificateChange = nullptr;
    if (changed) {
        m_certificateChange = KString::stringWithFormat(
            KSTR("The certificate of %s:%lld changed: accepted before %s, now %s"), host ? host : "",
            static_cast<long long>(hostAndPort.port), RDPCertStore::fingerprintText(stored.get())->UTF8String(),
            RDPCertStore::fingerprintText(fingerprint.get())->UTF8String());
        logMessage(kModule, this, kLogInfo, "%s", m_certificateChange->UTF8String());
    }
    // A certificate nobody has accepted is refused: there is no one to ask.
    if (m_certificateRequestObservers.count() == 0) {
        logMessage(kModule, this, kLogInfo, "certificate refused, nobody to ask");
        m_errorDescription = KString::stringWithUTF8String("The server certificate was not accepted");
        return false;
    }
    m_certificatePending = true;
    // The question is opened before the observers run: an answer given inside their call is then
    // kept, while one from before this point has been ignored or is cleared here.
    m_certificateDecided = false;
    m_certificateAccepted = false;
    m_certificateRequestObservers.perform(static_cast<VLRemoteConnection*>(this), hostAndPort.host.get(), certificate,
                                          changed);
    // Only an answer to this question decides it: another wake-up (continueWithInit, a credentials
    // answer) does not accept a certificate nobody looked at, and the owner may refuse it.
    waitForAnswer(m_certificateDecided);
    m_certificatePending = false;
    if (m_cancelled || !m_certificateAccepted) {
        logMessage(kModule, this, kLogInfo, "certificate rejected");
        m_errorDescription = KString::stringWithUTF8String("The server certificate was not accepted");
        return false;
    }
    // The accepted fingerprint goes back into the settings, so the next attempt of this connection
    // finds it in the store and does not ask again for the same certificate.
    store->setFingerprint(fingerprint.get(), hostAndPort.host.get(), hostAndPort.port);
    entry->setValueForKey(store->dictionary().get(), KSTR("rdp.certStore"));
    return true;
}

int32_t RDPConnection::receiveChannelData(rdpInstance* instance, uint16_t channelId, const uint8_t* data, size_t length,
                                          uint32_t flags, size_t totalLength) {
    // The manager hands the chunk to its plugin, which takes its own lock: that lock comes
    // before the connection's, so the connection's is not held here.
    return channelDataReceived(instance, channelId, data, length, flags, totalLength);
}

// ---- Static channels. The manager is the attempt's; the plugins come with the channels that
// use them.

void RDPConnection::registerChannels(rdpInstance* instance, bool soundLoaded) {
    // Loads the device channel and the RemoteApp channel, after preConnect has loaded clipboard,
    // sound and dynamic channels. The load order is the order in which the channels are offered.
    // soundLoaded must be loadSoundPlugin's result, otherwise the sound channel could be loaded
    // twice.
    logMessage(kModule, this, kLogDebug, "preconnect3");
    if (!m_channels) {
        logMessage(kModule, this, kLogDebug, "preconnect4");
        return;
    }
    if (KSmartPtr<rdpdrPlugin> devices = rdpdrPlugin::pluginForSettings(entrySettings())) {
        m_channels->loadPlugin(devices.get(), instance->settings());
        // Servers serve redirected devices only to a client that also has the sound channel:
        // one that plays nothing here is offered all the same.
        if (!soundLoaded)
            m_channels->loadPlugin(kNew<rdpsndPlugin>(uint16_t(0)).get(), instance->settings());
    }
    // The remote program's channel, when the entry opens one.
    RDPSettings* entry = entrySettings();
    if (entry && entry->boolForKey(KSTR("rdp.remoteAppMode")))
        m_channels->loadPlugin(kNew<railPlugin>(instance->settings()).get(), instance->settings());
    logMessage(kModule, this, kLogDebug, "preconnect4");
}

// Takes a reference to the manager under the lock and passes the data on without it. Data that
// arrives after closeChannels finds no manager and is dropped with the result 0, which is no
// error.
int32_t RDPConnection::channelDataReceived(rdpInstance* instance, uint16_t channelId, const uint8_t* data,
                                           size_t length, uint32_t flags, size_t totalLength) {
    KSmartPtr<RDPChanMan> channels;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        channels = m_channels;
    }
    if (!channels)
        return 0;
    return channels->dataReceived(instance, channelId, data, length, flags, totalLength);
}

int32_t RDPConnection::checkChannels(rdpInstance* instance) {
    // The loop calls this with the mutex let go, and the reference keeps the manager for the
    // length of the call. Negative ends the session, a positive number means events for
    // processChannelEvents, and 0 means nothing to do or no manager.
    KSmartPtr<RDPChanMan> channels = m_channels;
    return channels ? channels->check(instance) : 0;
}

void RDPConnection::processChannelEvents() {
    if (!m_channels)
        return;
    // Each event popped belongs to this loop and is freed after its handler, so a handler must
    // copy what it wants to keep. An event of another class is freed unread.
    while (ChannelEvent* event = m_channels->popEvent()) {
        if (event->eventClass == kChannelEventClassTsmf)
            printTsmfEvent(event);
        else if (event->eventClass == kChannelEventClassCliprdr)
            processCliprdrEvent(event);
        else if (event->eventClass == kChannelEventClassRail)
            m_rail->processRailEvent(event);
        channel_event_free(event);
    }
}

// Closes the attempt's channels and may be called again, as the second call finds no manager. The
// member is cleared before the mutex is let go, so other threads cannot reach a manager that is
// closing. The mutex must be held once on entry, because closing waits on plugins whose locks come
// before it.
void RDPConnection::closeChannels(rdpInstance* instance) {
    KSmartPtr<RDPChanMan> channels = m_channels;
    m_channels = nullptr;
    if (!channels)
        return;
    m_mutex.unlock();
    channels->close(instance);
    m_mutex.lock();
}
