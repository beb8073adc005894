// The base of every protocol connection (VNC, RDP, VUNE). It owns what all protocols share: the
// entry's settings and the objects handed over at creation, the option bits, the connector that
// opens the network path, the session renderer, the remote pointer and cursor state, the idle
// bookkeeping, the observer lists and the keyboard state. Connections are made only through
// connectionWithInitArgs, which asks every implementation registered under "VLRemoteConnection".
//
// Threads: the viewer (main thread) and the protocol thread meet under the connection's recursive
// mutex. It is recursive because base operations call the protocol's operations, which lock it
// again, and the protocol thread calls back into the base. Observer closures run on the firing
// thread with it held.
#pragma once

#include "connection/MVLPRenderer.h"
#include "connection/MVLRemoteConnectionInfo.h"
#include "connection/VLKeymap.h"
#include "connection/VLRemoteConnectionInitArgs.h"
#include "connection/VLRemoteConnectionObserverList.h"
#include "connection/VLRemoteConnector.h"
#include "core/KArray.h"
#include "core/KCondition.h"
#include "core/KDictionary.h"
#include "core/KIntPoint.h"
#include "core/KObject.h"
#include "core/KRecursiveMutex.h"
#include "core/KResult.h"
#include "core/KString.h"
#include "core/KThread.h"
#include "entries/RDGServerSettings.h"
#include "entries/RFBServerSettings.h"
#include "entries/SSHServerSettings.h"
#include "entries/VLCommonCredential.h"
#include "imaging/KBitmap.h"

#include <cstdint>
#include <pthread.h>

class KInputStream;
class KSocket;
class KSocketAddress;

K_CLASS_STATICS(VLRemoteConnection);

// Option bits of the init args as the base reads them; the protocols and the connector read
// further bits of their own.
enum VLRemoteConnectionOption : int32_t {
    VLRemoteConnectionOptionClipboardAllowed = 0x1,
    VLRemoteConnectionOptionDragAndDropAllowed = 0x2,
    VLRemoteConnectionOptionFileTransferAllowed = 0x4,
    // The entry allows reconnecting after a session that was once established broke.
    VLRemoteConnectionOptionAutoReconnect = 0x8,
    VLRemoteConnectionOptionSkipHandshake = 0x10,
    // Apple servers: SetMode 2 instead of 1.
    VLRemoteConnectionOptionAppleSetMode2 = 0x40,
    VLRemoteConnectionOptionClipboardAutoSyncOff = 0x80,
    // Apple servers: the virtual session is chosen without asking.
    VLRemoteConnectionOptionAppleVirtualSession = 0x100,
    VLRemoteConnectionOptionSleepNotificationOff = 0x200,
    VLRemoteConnectionOptionNoConnectionReporter = 0x80000,
    VLRemoteConnectionOptionHardwareDecodersOff = 0x1000,
    VLRemoteConnectionOptionNoSound = 0x4000,
    // Only the file service, no screen.
    VLRemoteConnectionOptionFileTransferOnly = 0x20000,
    VLRemoteConnectionOptionHEVCOff = 0x40000,
    VLRemoteConnectionOptionP2PUDPOff = 0x100000,
    VLRemoteConnectionOptionP2PLocalTCPOff = 0x200000,
    // The session is only watched.
    VLRemoteConnectionOptionObserve = 0x800000,
};

class VLRemoteConnection;

typedef VLRemoteConnectionObserverList<VLRemoteConnection*> VLConnectionObserverList;
typedef VLRemoteConnectionObserverList<VLRemoteConnection*, int32_t> VLConnectionCodeObserverList;
typedef VLRemoteConnectionObserverList<VLRemoteConnection*, int64_t, int64_t> VLConnectionPointObserverList;
typedef VLRemoteConnectionObserverList<VLRemoteConnection*, KBitmap*, int64_t, int64_t, double>
    VLConnectionCursorImageObserverList;
typedef VLRemoteConnectionObserverList<VLRemoteConnection*, bool> VLConnectionFlagObserverList;

class VLRemoteConnection
    : public KInheritsImplements1<KObject, MVLRemoteConnectionInfo, VLRemoteConnection_statics::typeNameVal> {
protected:
    // Guards every field of the connection and the observer lists; declared first because the
    // lists keep a reference to it.
    KRecursiveMutex m_mutex;

public:
    // The factory: the first registered implementation whose supportsSettings accepts the
    // args' settings, initialised with them; null when none does.
    static KSmartPtr<VLRemoteConnection> connectionWithInitArgs(VLRemoteConnectionInitArgs* args);

    // The input stream's socket, following wrapped streams down; null when there is none.
    static KSmartPtr<KSocket> socketOfInputStream(KInputStream* stream);

    // Keysyms that the protocols always send as key events, never as text.
    static bool isTextKeysymExcluded(uint32_t keysym);

    ~VLRemoteConnection() override;

    // ---- Virtual operations.

    // Runs once, before the connection is shared.
    virtual KResult initWithInitArgs(VLRemoteConnectionInitArgs* args);
    // Windows (true) or Mac (false) key tables.
    virtual bool usesWindowsKeymap();
    // The base passes keyboard type and key code 0 and lets the protocol derive them.
    virtual KResult sendKeyEvent(uint32_t keysym, bool down, uint16_t keyboardType, uint16_t keyCode) = 0;
    virtual bool isCancelled() = 0;
    // Subclasses empty their own lists first, then call this.
    virtual void removeAllObservers();
    virtual bool supportsSettings(RFBServerSettings* settings) = 0;
    // Cancels the thread and the connector and calls removeAllObservers.
    virtual void cancel() = 0;
    virtual KResult start() = 0;
    virtual KResult continueWithInit() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void setRenderer(MVLPRenderer* renderer);
    virtual void applyLiveSettings(RFBServerSettings* settings) = 0;
    // A copy: the dispatcher changes it and hands it to applyLiveSettings.
    virtual KSmartPtr<RFBServerSettings> settings() = 0;
    virtual KResult sendPointerEvent(uint8_t buttons, int64_t x, int64_t y, bool move) = 0;
    virtual KResult sendScrollEvent(int64_t x, int64_t y, bool continuous, float dx, float dy) = 0;
    // The two numbers are unused; callers pass 0.
    virtual KResult sendString(KString* text, int32_t, int32_t) = 0;
    virtual KResult sendXKeysym(uint16_t keysym, KObject* object, bool down, int32_t argument) = 0;
    virtual KSmartPtr<KObject> lastError() = 0;
    virtual bool isObserveOnly() = 0;
    virtual bool isObserveModeForced();
    virtual bool supportsHorizontalScroll() = 0;
    virtual bool supportsSmoothScroll() = 0;
    virtual bool canInjectInput() = 0;
    virtual KResult movePointer(uint8_t buttons, int64_t x, int64_t y);
    virtual KResult sendShortcut(KString* name, KString* layout);
    virtual KResult sendDroidKey(uint16_t keyCode, uint16_t scanCode, KObject* object, bool down);
    virtual KResult changeKeyModifierState(KString* name, bool down);
    virtual KResult setPressedKeyModifiers(KArray* names);
    virtual KResult changeCapsLockState(bool down, bool active, bool willSendUp);
    // Moves the pointer to a screen edge so that a hidden dock or taskbar shows itself: 0 top,
    // 1 left, 3 bottom, anything else right.
    virtual KResult dockBounce(int32_t edge);
    virtual KResult setServerScale(int32_t display, double scale);
    virtual KResult reservedOperation();
    virtual KSmartPtr<KBitmap> cursorImage();
    virtual KIntPoint cursorPosition();
    virtual KIntPoint cursorHotspot();
    // Monotonic microseconds at which the first session of this connection started; 0 before.
    // A reconnection keeps it.
    int64_t sessionStartTime();
    virtual bool isFileTransferInProgress();
    // What the reconnection that runs is for, translated, for the reconnect screen; null when it
    // only mends a broken connection (and for protocols that tell no reason).
    virtual KSmartPtr<KString> reconnectMessage();
    virtual KResult releaseAllModifiers();
    virtual KSmartPtr<KArray> pressedKeyModifiers();
    KSmartPtr<KDictionary> connectionInfo() override;
    virtual KSmartPtr<MVLPRenderer> renderer();

    // ---- Option bits, each read under the mutex.
    bool isClipboardAllowed();
    bool isDragAndDropAllowed();
    bool isFileTransferAllowed();
    bool isClipboardAutoSyncEnabled();
    bool isSleepNotificationEnabled();

    double cursorScale();
    void setBitmapFormats(int32_t format32, int32_t format16);
    // "TCP", "UDP" or "Relay" for a cloud path; null when nothing is known.
    KSmartPtr<KString> transportName();
    // Learns the peer's MAC address for later Wake-on-LAN; nothing when the ARP table has none.
    void updateMacAddress(KSocketAddress* address);

    // ---- Keyboard state.
    // The active profile's modifier map: modifier name to the name that replaces it.
    void setKeyboardProfile(KDictionary* map);
    KSmartPtr<KDictionary> keyboardProfile();
    // Types a key combination: keysyms are pressed in order and released in reverse, inner
    // arrays are typed completely while the outer keys are held. Runs under the caller's lock.
    KResult sendKeyCombination(KArray* keys);
    bool isModifierPressed(KString* name);
    // Any modifier but Shift held: the protocols then send keys as key events, not as text.
    bool modifierKeysDown();

    // ---- Observer lists, filled by the owners before start; fired by the protocol.
    VLConnectionCodeObserverList errorObservers;
    VLConnectionCodeObserverList authObservers;
    VLConnectionCodeObserverList progressObservers;
    VLConnectionObserverList framebufferObservers;
    // (connection, width, height) of the renderer's desktop.
    VLConnectionPointObserverList sizeObservers;
    VLConnectionPointObserverList cursorPositionObservers;
    // (connection, picture, hot spot x, hot spot y, scale).
    VLConnectionCursorImageObserverList cursorImageObservers;
    VLConnectionFlagObserverList cursorVisibilityObservers;
    VLConnectionObserverList settingsObservers;
    VLConnectionObserverList bellObservers;
    VLConnectionObserverList reconnectStartObservers;
    VLConnectionObserverList reconnectEndObservers;
    // Kept through removeAllObservers; let go with the connection.
    VLConnectionObserverList fileClientObservers;

    KRecursiveMutex& mutex() { return m_mutex; }
    // The connector of the current attempt (a reconnect makes a new one), or null.
    KSmartPtr<VLRemoteConnector> connector();

protected:
    VLRemoteConnection();

    // Brings the held modifier keys in line with the wanted names. Called with the mutex held.
    KResult syncPressedModifiers();

    // ---- The connection-information reporter, when the factory made one; nothing otherwise.
    // `code` is the report's number (the init flags for VUNE, else 0); the connector's gateway
    // information goes with it.
    void reportConnectionEvent(int32_t code, const char* event, KString* detail = nullptr);
    void reportConnectionTick();
    void reportConnectionEnd();

    KSmartPtr<KDictionary> m_hosts;
    KSmartPtr<RFBServerSettings> m_settings;
    KSmartPtr<VLCommonCredential> m_commonCredential;
    KSmartPtr<SSHServerSettings> m_sshTunnelServer;
    KSmartPtr<RDGServerSettings> m_gatewaySettings;
    KSmartPtr<KMutableArray> m_pressedModifierNames;
    KSmartPtr<KMutableArray> m_pressedModifierKeysyms;
    KSmartPtr<VLKeymap> m_keymap;
    int32_t m_options;
    KIntPoint m_pointerPosition;
    KSmartPtr<KBitmap> m_cursorImage;
    KIntPoint m_cursorHotspot;
    double m_cursorScale;
    int32_t m_bitmapFormat32;
    int32_t m_bitmapFormat16;
    KSmartPtr<KDictionary> m_keyboardProfile;
    bool m_capsLockActive;
    KSmartPtr<KThread> m_thread;
    KSmartPtr<VLRemoteConnector> m_connector;
    KSmartPtr<MVLPRenderer> m_renderer;
    KSmartPtr<KObject> m_connectionInfoReporter;
    // Monotonic microseconds; set once, when the first session starts.
    int64_t m_sessionStartTime;
    // Monotonic microseconds of the last user input.
    int64_t m_lastActivity;
    // Microseconds; 0 or less: no limit.
    int64_t m_idleTimeout;
    bool m_paused;
};

// Waits on a condition whose mutex the caller holds (locked once). A negative time waits
// without limit; 0 when woken, KResultTimeout when the time passed, KResultFail on any other failure.
KResult waitConditionWithTimeout(KCondition* condition, pthread_mutex_t* mutex, double seconds);
KResult waitConditionWithTimeout(KCondition* condition, KRecursiveMutex& mutex, double seconds);
