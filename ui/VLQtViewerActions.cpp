// The viewer's actions: what the toolbar, the menus and the dispatcher ask of the session (zoom,
// scale, recording, clipboard, key sequences, screen lock, keyboard mode, connection card), and
// which of them the session offers.
#include "VLQtViewer.h"

#include "VLGLRenderer.h"
#include "VLQtViewerFrame.h"
#include "VLQtViewerScaleBar.h"
#include "connection/MVLRecordingControl.h"
#include "connection/MVLRemoteConnectionRDP.h"
#include "connection/MVLScreenLocking.h"
#include "connection/VLRemoteConnection.h"
#include "dispatcher/VLServerConnection.h"
#include "entries/RFBServerSettings.h"
#include "keyboard/VLKeyMapper.h"

#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"

#include <cmath>
#include <string>

namespace {

const char* const kModule = "Viewer";

// A Mac's screen sharing: a VNC entry whose server type is Apple's.
bool isAppleServer(RFBServerSettings* entry) {
    KSmartPtr<KString> connectionType = entry->values()->stringForKey(KSTR("connectionType"));
    KSmartPtr<KString> serverType = entry->stringForKey(KSTR("serverType"));
    return connectionType && KString::stringsEqual(connectionType, KSTR("connectionTypeVNC")) && serverType &&
           KString::stringsEqual(serverType, KSTR("apple"));
}

std::string keyText(KString* key) { return key ? KString::UTF8String(key) : std::string(); }

}  // namespace

void VLQtViewer::performAction(KString* key, KObject* argument, bool) {
    const std::string action = keyText(key);
    logMessage(kModule, this, kLogDebug, "action [%s].", action.c_str());
    if (action == "zoomFit") {
        applyZoom(0);
        return;
    }
    if (action == "zoomActual") {
        applyZoom(1.0);
        return;
    }
    VLServerConnection* connection = m_serverConnection;
    if (!connection)
        return;
    if (action == "scaleSet")
        scaleAction(argument);
    else if (action == "keyboardModeSet")
        setKeyboardMode(argument);
    else if (action == "recordingStart") {
        // Only a connection that records can take one; the others would end in an error after
        // the user chose a file.
        if (!offersAction("recordingStart"))
            return;
        connection->startRecording();
        updateStatus();
    } else if (action == "recordingStop") {
        connection->stopRecording();
        updateStatus();
    } else if (action == "screenshot")
        connection->takeScreenshot();
    else if (action == "speedDown")
        connection->slowerPlaybackSpeed();
    else if (action == "speedUp")
        connection->fasterPlaybackSpeed();
    else if (action == "clipboardSend")
        connection->sendClipboard();
    else if (action == "clipboardGet")
        connection->getClipboard();
    else if (action == "observeMode" || action == "controlMode")
        connection->setObserveMode(action == "observeMode");
    else if (action == "clipboardAutosyncEnable" || action == "clipboardAutosyncDisable")
        connection->setClipboardAutoSyncEnabled(action == "clipboardAutosyncEnable");
    else if (action == "serverOSSet")
        connection->setServerOS(kQueryClass<KString>(argument));
    else if (action == "cadSequenceSend")
        sendNamedShortcut("ctrlaltdel");
    else if (action == "forceQuitSequenceSend")
        sendNamedShortcut("force_quit");
    else if (action == "screenLock" || action == "screenUnlock")
        setScreenLocked(action == "screenLock");
    else if (action == "connectionInfoShow")
        showConnectionInfo();
    else if (action == "connectionInfoHide")
        hideConnectionInfo();
    refreshConnectionActions();
}

// An RDP session asks the remote desktop for the scale; any other session zooms its windows.
void VLQtViewer::scaleAction(KObject* argument) {
    KNumber* number = kQueryClass<KNumber>(argument);
    const int32_t percent = number ? number->intValue() : -1;
    if (percent != 0 && percent != 100 && percent != 125 && percent != 150 && percent != 175 && percent != 200) {
        logMessage(kModule, this, kLogWarn, "no scale of %d%%.", percent);
        return;
    }
    VLRemoteConnection* remote = m_serverConnection ? m_serverConnection->connection() : nullptr;
    if (kQueryClass<MVLRemoteConnectionRDP>(static_cast<KObject*>(remote))) {
        const std::string profile =
            percent == 0 ? "rdp.desktopScaleProfileAuto" : "rdp.desktopScaleProfile" + std::to_string(percent);
        m_serverConnection->setRDPScale(KString::stringWithUTF8String(profile.c_str()));
        return;
    }
    applyZoom(percent / 100.0);
}

void VLQtViewer::applyZoom(double scale) {
    m_zoomScale = scale;
    for (VLQtViewerFrame* frame : m_frames)
        applyZoomToFrame(frame);
}

void VLQtViewer::applyZoomToFrame(VLQtViewerFrame* frame, bool resizeOnlyForNewSize) {
    const double scale = m_zoomScale;
    VLGLRenderer* renderer = frame->session()->renderer();
    if (scale <= 0) {
        renderer->setScaleMode(VLGLScaleModeZoomFit);
        renderer->setZoomScale(0);
        frame->session()->setFixedZoom(0);
    } else if (scale == 1.0) {
        // One remote pixel per view pixel from the top-left corner, whatever the window's size;
        // a desktop larger than the window scrolls with the pointer at its edges.
        renderer->setScaleMode(VLGLScaleModeZoom);
        renderer->setZoomScale(1.0);
        frame->session()->setFixedZoom(1.0);
    } else {
        // The desktop at that scale from its top-left corner, never fitted into the window.
        renderer->setScaleMode(VLGLScaleModeZoom);
        renderer->setZoomScale(scale);
        frame->session()->setFixedZoom(scale);
    }
    const KIntRect desktop = renderer->desktopRect();
    if (scale > 0 && desktop.width > 0 && desktop.height > 0) {
        const QSize zoomed(int(std::lround(double(desktop.width) * scale)),
                           int(std::lround(double(desktop.height) * scale)));
        if (!resizeOnlyForNewSize || zoomed != frame->zoomedContentSize())
            frame->setContentSize(zoomed);
        frame->setZoomedContentSize(zoomed);
    } else {
        frame->setZoomedContentSize(QSize());
    }
    frame->refreshActions();
    if (m_scaleBar)
        m_scaleBar->zoomChanged(scale);
}

void VLQtViewer::sendNamedShortcut(const char* name) {
    VLRemoteConnection* remote = m_serverConnection ? m_serverConnection->connection() : nullptr;
    if (!remote || m_viewOnly || m_serverConnection->observeMode() || m_serverConnection->observeModeForced() ||
        m_serverConnection->state() != kVLServerConnectionFramebufferFetched)
        return;
    KSmartPtr<KString> layout =
        m_serverConnection->settings() ? m_serverConnection->settings()->serverKeyboardLayout() : nullptr;
    if (remote->sendShortcut(KString::stringWithUTF8String(name), layout) < 0)
        logMessage(kModule, this, kLogWarn, "failed to send the shortcut [%s].", name);
}

void VLQtViewer::setScreenLocked(bool locked) {
    MVLScreenLocking* locking =
        m_serverConnection ? kQueryClass<MVLScreenLocking>(static_cast<KObject*>(m_serverConnection->connection()))
                           : nullptr;
    if (!locking || m_viewOnly || !locking->isScreenLockingSupported())
        return;
    if (locking->setScreenLocked(locked, nullptr) < 0)
        logMessage(kModule, this, kLogWarn, "failed to %s the screen.", locked ? "lock" : "unlock");
}

// Stored in the connection's keyboard profile and saved at once; the saved profiles come back to
// the connection through the settings-changed notification.
void VLQtViewer::setKeyboardMode(KObject* argument) {
    KNumber* number = kQueryClass<KNumber>(argument);
    const int32_t mode = number ? number->intValue() : -1;
    KString* profile = m_serverConnection ? m_serverConnection->keyboardProfileName() : nullptr;
    KSmartPtr<VLKeyMapper> mapper = VLKeyMapper::sharedInstance();
    if (mode < kVLKeyboardModeSmart || mode > kVLKeyboardModeRawAllShortcuts || !profile || !mapper) {
        logMessage(kModule, this, kLogWarn, "keyboard mode %d not set.", mode);
        return;
    }
    mapper->setModeForProfile(profile, mode, true);
}

bool VLQtViewer::offersAction(const char* key) {
    const std::string name = key;
    VLRemoteConnection* remote = m_serverConnection ? m_serverConnection->connection() : nullptr;
    if (name == "screenLock" || name == "screenUnlock") {
        MVLScreenLocking* locking = kQueryClass<MVLScreenLocking>(static_cast<KObject*>(remote));
        return locking && locking->isScreenLockingSupported();
    }
    if (name == "recordingStart" || name == "recordingStop")
        return kQueryClass<MVLRecordingControl>(static_cast<KObject*>(remote)) != nullptr &&
               !m_serverConnection->isPlayback();
    if (name == "forceQuitSequenceSend") {
        // Force Quit is a Mac key sequence; Ctrl+Alt+Del a Windows one.
        RFBServerSettings* entry = m_serverConnection ? m_serverConnection->settings() : nullptr;
        return entry && isAppleServer(entry);
    }
    return remote != nullptr;
}

bool VLQtViewer::clipboardAutoSyncEnabled() {
    KSmartPtr<RFBServerSettings> live = m_serverConnection ? m_serverConnection->currentSettings() : nullptr;
    return live && live->isClipboardAutoSyncEnabled();
}

void VLQtViewer::refreshConnectionActions() {
    for (VLQtViewerFrame* frame : m_frames)
        frame->refreshActions();
    // The session may have gone to observing, or learnt that its server takes no input.
    updateKeyGrab();
}

void VLQtViewer::appSettingsChanged() {
    refreshConnectionActions();
    // The open windows take the background chosen in the preferences at once.
    for (VLQtViewerFrame* frame : m_frames)
        if (VLQtViewerWindow* session = frame->session())
            session->applyBackgroundColor();
}
