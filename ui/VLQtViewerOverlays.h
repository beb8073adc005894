// What the viewer shows over a session through its renderers' overlays: the lock-state notice
// (a padlock in the middle of the view), the shortcut notice (a line of text at the top), the
// recording indicator's picture and the connection card with its copy button. It holds the
// pictures and the notices' styles, binds a connection's screen-lock reports to the viewer,
// and gives every renderer whose overlays exist the pictures and the card's button.
//
// The viewer makes one per session and stops it when it lets go of the session; reports and
// clicks that arrive after that change nothing. The connection's reports come on its own
// thread; the handlers run on the main thread, where the renderers are driven.
#pragma once

#include "core/KObject.h"

#include <vector>

class KBitmap;
class KDictionary;
class KString;
class VLGLRenderer;
class VLQtViewer;
class VLRemoteConnection;

K_CLASS_STATICS(VLQtViewerOverlays);

class VLQtViewerOverlays : public KInherits<KObject, VLQtViewerOverlays_statics::typeNameVal> {
public:
    explicit VLQtViewerOverlays(VLQtViewer* viewer);
    ~VLQtViewerOverlays() override;

    // Binds the screen-lock reports of a connection that can lock the remote screen (nothing
    // for other connections).
    void watch(VLRemoteConnection* connection);
    // The viewer lets go of the session: the card's buttons no longer reach it.
    void stop();

    // The renderer's overlays exist (its GL set-up is done): the recording indicator's and the
    // card's pictures, the button's title and its click.
    void setUpRenderer(VLGLRenderer* renderer);

    // Each false when the renderer has no overlays (yet), and nothing is shown.
    bool showLockNotice(VLGLRenderer* renderer, bool locked);
    bool showShortcutNotice(VLGLRenderer* renderer, KString* text);
    bool showConnectionCard(VLGLRenderer* renderer, KBitmap* icon, KString* title, KString* subtitle, KString* detail);
    static void hideConnectionCard(VLGLRenderer* renderer);
    // The blinking recording indicator with its text at the top right; null hides it.
    static void showRecordingIndicator(VLGLRenderer* renderer, KString* text);

    // The handlers (main thread).
    void screenLockChanged(VLRemoteConnection* connection, bool locked);
    void cardButtonClicked();

private:
    VLQtViewer* m_viewer;
    // Identity only: reports of another connection are not ours.
    VLRemoteConnection* m_connection = nullptr;
    KSmartPtr<KBitmap> m_lockImage;
    KSmartPtr<KBitmap> m_unlockImage;
    KSmartPtr<KBitmap> m_recordingImage;
    KSmartPtr<KBitmap> m_tooltipBackground;
    // The knob of both overlay scroll bars, shown while a desktop larger than the view moves.
    KSmartPtr<KBitmap> m_scrollKnob;
    KSmartPtr<KBitmap> m_cardBackground;
    KSmartPtr<KBitmap> m_cardButtonNormal;
    KSmartPtr<KBitmap> m_cardButtonHovered;
    KSmartPtr<KBitmap> m_cardButtonPushed;
    KSmartPtr<KDictionary> m_lockStyle;
    KSmartPtr<KDictionary> m_shortcutStyle;
    // The renderers that were given the card's button, whose handlers go at stop.
    std::vector<KSmartPtr<VLGLRenderer>> m_renderers;
};
