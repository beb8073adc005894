// The local windows of a session's remote applications (RDP RemoteApp): one top-level Qt window
// per remote window, with its title, icon, position and size, and a system-tray icon per
// notification icon. Moving a window or closing it goes back to the session as its requests;
// the session's delete order takes the window away. The session's observers run on its own
// thread: what they report is carried to the Qt main thread, where the windows live.
#pragma once

#include "connection/MVLWindowOperations.h"

#include <QIcon>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include <map>

class VLQtRemoteAppWindows;

class KMediaSample;

// One remote application window: the place, the frame and the title bar, and, when the remote
// window has a picture of its own (a graphics pipeline session draws each window's surface into
// it), that picture, repainted as the session changes it. Once the session hands the window
// decoded video, the newest video picture is what it shows. Otherwise the picture comes from the
// session's renderer.
class VLQtRemoteAppWindow : public QWidget {
    Q_OBJECT
public:
    VLQtRemoteAppWindow(VLQtRemoteAppWindows* owner, VLWindow* window);
    VLWindow* remoteWindow() const { return m_window.get(); }
    // Title, icon, position and size as the remote window has them.
    void updateFromRemote();

protected:
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Repaints what the session changed in the window's own picture, or the whole window for a
    // new video picture.
    void followPicture();

    VLQtRemoteAppWindows* m_owner;
    KSmartPtr<VLWindow> m_window;
    bool m_applying = false;  // a move that the session asked for is not sent back
    QTimer m_pictureTimer;
    KSmartPtr<KArray> m_videoSamples;  // the session's video pictures last shown
    QImage m_video;                    // the newest of them, converted
};

class VLQtRemoteAppWindows : public QObject {
    Q_OBJECT
public:
    // `operations` outlives this object (the session's); the windows and icons the session
    // already has are shown at once.
    explicit VLQtRemoteAppWindows(MVLWindowOperations* operations, QObject* parent = nullptr);
    ~VLQtRemoteAppWindows() override;

    MVLWindowOperations* operations() const { return m_operations; }
    // The window of a remote window id, or null (main thread).
    VLQtRemoteAppWindow* windowWithId(int32_t windowId) const;
    QSystemTrayIcon* trayIconWithId(int32_t notifyIconId) const;
    size_t windowCount() const { return m_windows.size(); }
    // Every window shown and raised, the first one active.
    void raiseWindows();

    // A picture of the session as an icon; empty for none.
    static QIcon iconOf(KBitmap* bitmap);
    // A decoded 4:2:0 video picture (YV12 or NV12, read through its layout attributes) as RGB;
    // null for another format or planes that run past the sample's bytes.
    static QImage imageOf(KMediaSample* sample);

private:
    void windowEvent(int32_t event, const KSmartPtr<VLWindow>& window);
    void notifyIconEvent(int32_t event, const KSmartPtr<VLNotifyIcon>& icon);

    MVLWindowOperations* m_operations;
    std::map<int32_t, QPointer<VLQtRemoteAppWindow>> m_windows;
    std::map<int32_t, QSystemTrayIcon*> m_trayIcons;
    // Observers may outlive this object in the session: they reach it through a guarded pointer.
    std::shared_ptr<QPointer<VLQtRemoteAppWindows>> m_self;
};
