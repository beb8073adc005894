// What a viewer shows while the protocol connection re-establishes a broken session by itself:
// the renderers of the session put up their reconnect screen (the spinner above a line of text)
// when the automatic reconnect starts and take it down when the session is back. While the
// remote display sleeps (a connection that reports it) the same screen shows the display-sleep
// picture instead of the spinner, without text, and lets the input through. The viewer
// makes one per session and stops it when it lets go of the session; events that arrive after
// that change nothing.
//
// The protocol connection fires its reconnect lists on its own thread; the handlers run on the
// main thread, where the renderers are driven.
#pragma once

#include "core/KObject.h"

class KBitmap;
class KString;
class VLGLRenderer;
class VLGLRendererHolder;
class VLRemoteConnection;

K_CLASS_STATICS(VLQtViewerReconnect);

class VLQtViewerReconnect : public KInherits<KObject, VLQtViewerReconnect_statics::typeNameVal> {
public:
    VLQtViewerReconnect(VLRemoteConnection* connection, VLGLRendererHolder* holder);
    ~VLQtViewerReconnect() override;

    // Binds the two reconnect lists and the display-sleep list of the connection (before it reconnects, so: once the
    // viewer has it). Nothing without a connection or a holder.
    static KSmartPtr<VLQtViewerReconnect> watch(VLRemoteConnection* connection, VLGLRendererHolder* holder);
    // The viewer lets go of the session: the screen comes down and later events do nothing.
    void stop();

    bool isReconnecting() const { return m_reconnecting; }
    bool isDisplaySleeping() const { return m_displaySleeping; }

    // The handlers of the connection's lists (main thread).
    void reconnectStarted(VLRemoteConnection* connection);
    void reconnectEnded(VLRemoteConnection* connection);
    void displaySleepChanged(VLRemoteConnection* connection, bool sleeping);

private:
    void show(VLGLRenderer* renderer);
    void showOnEveryRenderer();

    // Identity only: events of another connection are not ours.
    VLRemoteConnection* m_connection;
    KSmartPtr<VLGLRendererHolder> m_holder;
    KSmartPtr<KBitmap> m_spinnerImage;
    KSmartPtr<KBitmap> m_sleepImage;
    // The running reconnection's own message, or null for the screen's usual text.
    KSmartPtr<KString> m_message;
    bool m_reconnecting = false;
    bool m_displaySleeping = false;
};
