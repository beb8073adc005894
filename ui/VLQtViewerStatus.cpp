// The session's state as the viewer shows it: the notices (clipboard, shortcuts, screen lock),
// the recording indicator and the connection card over each window.
#include "VLQtViewer.h"

#include "VLGLRenderer.h"
#include "VLQtViewerFrame.h"
#include "VLQtViewerOverlays.h"
#include "VLQtViewerScaleBar.h"
#include "connection/VLRemoteConnectionInfo.h"
#include "dispatcher/VLServerConnection.h"

#include "application/KAppSettings.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "imaging/KBitmap.h"
#include "system/KLocalize.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

const char* const kModule = "Viewer";

// Seconds between 1970-01-01 and 2001-01-01, both UTC.
constexpr double kReferenceDateOffset = 978307200.0;

}  // namespace

double VLQtViewer::recordingTime() {
    if (!m_serverConnection)
        return 0;
    const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count() -
                       kReferenceDateOffset;
    return now - m_serverConnection->recordingStartTime();
}

KSmartPtr<KString> VLQtViewer::recordingText() {
    if (!m_serverConnection || m_serverConnection->isPlayback() || m_serverConnection->recordingStartTime() <= 0)
        return nullptr;
    const int64_t seconds = std::max<int64_t>(0, int64_t(recordingTime()));
    char time[32];
    if (seconds < 3600)
        std::snprintf(time, sizeof time, "%02d:%02d", int(seconds / 60), int(seconds % 60));
    else
        std::snprintf(time, sizeof time, "%d:%02d:%02d", int(seconds / 3600), int(seconds / 60 % 60),
                      int(seconds % 60));
    KSmartPtr<KString> elapsed = KString::stringWithUTF8String(time);
    return KString::stringWithFormat(klocalize("REC: %K", "[qt] Viewer - recording indicator; recorded time"),
                                     static_cast<KObject*>(elapsed.get()));
}

void VLQtViewer::updateStatus() {
    if (m_closing || !m_serverConnection)
        return;
    KSmartPtr<KString> text = recordingText();
    for (VLQtViewerFrame* frame : m_frames)
        VLQtViewerOverlays::showRecordingIndicator(frame->session()->renderer(), text);
    if (m_connectionInfoShown)
        showConnectionInfo();
    for (VLQtViewerFrame* frame : m_frames)
        frame->session()->frameWanted();
}

void VLQtViewer::notice(const char* text) {
    const QString shown = klocalizeQString(text, "[qt] Viewer - notice");
    for (VLQtViewerFrame* frame : m_frames)
        frame->showNotice(shown);
}

// The clipboard's progress, unless the preferences' "Clipboard transfer" indicator is off. Its
// failures are shown either way.
void VLQtViewer::clipboardNotice(const char* text) {
    KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
    KSmartPtr<KString> key = KSTR("isClipboardNotifierEnabled");
    if (settings && settings->hasKey(key.get()) && !settings->boolForKey(key.get()))
        return;
    notice(text);
}

void VLQtViewer::connectionClipboardSending() { clipboardNotice("Sending clipboard..."); }

void VLQtViewer::connectionClipboardSendingError(int32_t code) {
    logMessage(kModule, this, kLogWarn, "clipboard not sent: %d.", code);
    notice("The clipboard could not be sent.");
}

void VLQtViewer::connectionClipboardSent() { clipboardNotice("Clipboard sent."); }

void VLQtViewer::connectionClipboardRequested() { clipboardNotice("Asking for the remote clipboard..."); }

void VLQtViewer::connectionClipboardReceiving() { clipboardNotice("Receiving clipboard..."); }

void VLQtViewer::connectionClipboardReceivingError(int32_t code) {
    logMessage(kModule, this, kLogWarn, "clipboard not received: %d.", code);
    notice("The remote clipboard could not be received.");
}

void VLQtViewer::connectionClipboardReceived() { clipboardNotice("Clipboard received."); }

// Through each window's overlays; the toolbar's label only where a window has none yet.
// The flag is false for the Mac profiles, whose mappings are the everyday copy and paste keys:
// a notice at every copy would only get in the way.
void VLQtViewer::shortcutNotice(KDictionary*, bool flag) {
    if (!flag)
        return;
    const char* const text = "Shortcut sent to the remote computer.";
    KSmartPtr<KString> shown = klocalize(text, "[qt] Viewer - notice");
    for (VLQtViewerFrame* frame : m_frames)
        if (!m_overlays || !m_overlays->showShortcutNotice(frame->session()->renderer(), shown))
            frame->showNotice(klocalizeQString(text, "[qt] Viewer - notice"));
}

void VLQtViewer::screenLockChanged(bool locked) {
    logMessage(kModule, this, kLogDebug, "remote screen %s.", locked ? "locked" : "unlocked");
    const char* const text = locked ? "The remote screen is locked." : "The remote screen is unlocked.";
    for (VLQtViewerFrame* frame : m_frames)
        if (!m_overlays || !m_overlays->showLockNotice(frame->session()->renderer(), locked))
            frame->showNotice(klocalizeQString(text, "[qt] Viewer - notice"));
}

void VLQtViewer::windowReady(VLQtViewerWindow* window) {
    if (!m_overlays || m_closing)
        return;
    m_overlays->setUpRenderer(window->renderer());
    if (m_scaleBar)
        m_scaleBar->setUpRenderer(window->renderer(), m_zoomScale);
    if (m_connectionInfoShown)
        showConnectionInfo();
}

KSmartPtr<KString> VLQtViewer::connectionInfoText() {
    if (!m_connectionInfo)
        return nullptr;
    std::string text;
    for (const KSmartPtr<KString>& line :
         {m_connectionInfo->title(), m_connectionInfo->subtitle(), m_connectionInfo->infoLines()}) {
        if (!line || line->length() == 0)
            continue;
        if (!text.empty())
            text += '\n';
        text += KString::UTF8String(line);
    }
    return KString::stringWithUTF8String(text.c_str());
}

void VLQtViewer::showConnectionInfo() {
    if (!m_connectionInfo || !m_overlays)
        return;
    m_connectionInfoShown = true;
    KSmartPtr<KBitmap> icon = m_connectionInfo->userImage();
    KSmartPtr<KString> title = m_connectionInfo->title();
    KSmartPtr<KString> subtitle = m_connectionInfo->subtitle();
    KSmartPtr<KString> detail = m_connectionInfo->infoLines();
    // A window without overlays yet shows the card once they exist (windowReady).
    for (VLQtViewerFrame* frame : m_frames) {
        m_overlays->showConnectionCard(frame->session()->renderer(), icon, title, subtitle, detail);
        frame->session()->frameWanted();
    }
}

void VLQtViewer::hideConnectionInfo() {
    m_connectionInfoShown = false;
    for (VLQtViewerFrame* frame : m_frames) {
        VLQtViewerOverlays::hideConnectionCard(frame->session()->renderer());
        frame->session()->frameWanted();
    }
}

void VLQtViewer::refreshConnectionInfo() {
    if (m_connectionInfoShown)
        showConnectionInfo();
}

void VLQtViewer::copyConnectionInfo() {
    KSmartPtr<KString> text = connectionInfoText();
    if (!text)
        return;
    logMessage(kModule, this, kLogDebug, "copying the connection information.");
    QGuiApplication::clipboard()->setText(QString::fromUtf8(KString::UTF8String(text)), QClipboard::Clipboard);
}
