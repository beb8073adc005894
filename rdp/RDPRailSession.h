// The session side of RemoteApp: the local window of every remote window (VLWindow), the
// notification icons, the answers to the "rail" channel's events, and the operations through
// which the connection's owner moves, activates, commands and closes remote windows. The
// window model and channel events run on the connection thread; the owner's operations come
// from its own threads and only queue RemoteApp events, which the connection thread sends.
#pragma once

#include "RDPRailPlugin.h"
#include "RDPWindowList.h"
#include "rdpUpdate.h"

#include "connection/MVLWindowOperations.h"
#include "connection/RFBFramebuffer.h"
#include "connection/VLPLayer.h"
#include "connection/VLWindow.h"
#include "core/KArray.h"
#include "core/KRecursiveMutex.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <utility>

class rdpInstance;

K_CLASS_STATICS(RDPRailSession);

class RDPRailSession : public KInherits<KObject, RDPRailSession_statics::typeNameVal>,
                       public MrailDelegate,
                       public MVLWindowOperations {
public:
    // Performed on the connection thread; appended by the owner before the session starts.
    rdpHandlerList<VLWindow*> windowCreatedObservers;
    rdpHandlerList<VLWindow*> windowFrameChangedObservers;
    rdpHandlerList<VLWindow*> windowStateChangedObservers;
    rdpHandlerList<VLWindow*> windowTitleChangedObservers;
    rdpHandlerList<VLWindow*> windowIconChangedObservers;
    rdpHandlerList<VLNotifyIcon*> notifyIconAddedObservers;
    rdpHandlerList<VLNotifyIcon*> notifyIconChangedObservers;
    rdpHandlerList<VLNotifyIcon*> notifyIconRemovedObservers;
    rdpHandlerList<KArray*, uint32_t> monitoredWindowsObservers;
    rdpHandlerList<VLWindow*> windowDestroyedObservers;
    rdpHandlerList<> endOfMonitoringObservers;

    RDPRailSession();
    ~RDPRailSession() override;

    // ---- The connection thread.
    // A new attempt: the model over the attempt's settings and update table, the desktop's
    // frame buffer and layer that local windows show, the entry's desktop width setting.
    // Windows made from now on get a picture of their own (the graphics pipeline draws each
    // window's surface into it) instead of showing the session's frame buffer.
    void setWindowsOwnPictures(bool own) { m_windowsOwnPictures = own; }
    // Sends a RemoteApp event of `type` with `record` to the server (connection thread).
    using OrderSender = std::function<void(uint16_t type, const RailEventRecord& record)>;
    // Who answers the server's request for the client's system parameters, with the request's
    // record; called on the connection thread while a RemoteApp event is processed. Without one
    // the session's desktop is queued as the work area.
    void setSystemParamsAnswer(std::function<void(const RailEventRecord&)> answer) {
        m_systemParamsAnswer = std::move(answer);
    }
    // Who ends the session when the server refuses to start the remote program, with the code of
    // the refusal; called on the connection thread while a RemoteApp event is processed. Without
    // one the refusal becomes the core's last error.
    void setStopRequest(std::function<void(KResult)> stop) { m_stopRequest = std::move(stop); }
    void attach(rdpInstance* instance, RFBFramebuffer* frameBuffer, VLPLayer* frameBufferLayer,
                int32_t desktopScalePercent, int64_t entryDesktopWidth);
    // Session end: every window and icon goes.
    void detach();
    // An event the "rail" channel pushed.
    void processRailEvent(ChannelEvent* event);
    // Sends the events the owner queued (through `send`); the remote windows the owner moved take
    // their new geometry first.
    void flushQueuedEvents(const OrderSender& send);
    rail_context* context() { return m_context.get(); }

    // ---- MVLWindowOperations: the owner's operations (any thread). Close is SC_CLOSE.
    void addWindowObserver(std::function<void(WindowEvent, VLWindow*)> observer) override;
    void addNotifyIconObserver(std::function<void(NotifyIconEvent, VLNotifyIcon*)> observer) override;
    void addMonitoredWindowsObserver(std::function<void(KArray*, uint32_t)> observer) override;
    void addEndOfMonitoringObserver(std::function<void()> observer) override;
    bool hasRemoteWindows() override { return false; }
    void sendSystemCommand(VLWindow* window) override;
    void closeWindow(VLWindow* window) override;
    void activateWindow(VLWindow* window, bool enabled) override;
    void clickNotifyIcon(VLNotifyIcon* icon, int32_t button) override;
    void actualizeWindowPosition(VLWindow* window) override;
    // Wakes the connection thread once an event is queued.
    void setWakeup(std::function<void()> wake);
    // The local windows and the notify icons there are, under the lock.
    std::vector<KSmartPtr<VLWindow>> localWindows() override;
    std::vector<KSmartPtr<VLNotifyIcon>> notifyIcons() override;

    // ---- MrailDelegate.
    void createWindow(RDPWindow* window) override;
    void destroyWindow(RDPWindow* window) override;
    void moveWindow(RDPWindow* window) override;
    void showWindow(RDPWindow* window, uint32_t showState) override;
    void renameWindow(RDPWindow* window) override;
    void setWindowIcon(RDPWindow* window, const RDPRailIcon* icon) override;
    void notifyIconCreate(uint32_t notifyIconId, uint32_t windowId, const RDPRailIcon* icon,
                          const NOTIFY_ICON_STATE_ORDER* state) override;
    void notifyIconUpdate(uint32_t notifyIconId, uint32_t windowId, const RDPRailIcon* icon,
                          const NOTIFY_ICON_STATE_ORDER* state) override;
    void notifyIconDelete(uint32_t notifyIconId, uint32_t windowId) override;
    void monitoredDesktop(const uint32_t* windowIds, uint32_t count, uint32_t activeWindowId) override;
    void endOfMonitoring() override;

private:
    void queueEvent(uint16_t type, const RailEventRecord& record);
    void applyFrame(RDPWindow* window);
    void maximizeFit(RDPWindow* window);
    void languageBarRule(RDPWindow* window);
    // The remote window of a local one (connection thread or under the lock).
    uint32_t remoteId(VLWindow* window);

    // A local window the owner moved: its frame, for the remote window's geometry.
    struct MovedFrame {
        uint32_t windowId;
        KIntRect frame;
    };

    KRecursiveMutex m_mutex;  // the queue, the moved frames, the wake and the notify icons
    std::deque<std::pair<uint16_t, RailEventRecord>> m_queue;
    std::vector<MovedFrame> m_movedFrames;
    std::function<void()> m_wake;
    std::function<void(const RailEventRecord&)> m_systemParamsAnswer;
    std::function<void(KResult)> m_stopRequest;
    std::map<uint32_t, KSmartPtr<VLNotifyIcon>> m_notifyIcons;
    std::map<uint32_t, KSmartPtr<VLWindow>> m_localWindows;
    std::unique_ptr<rail_context> m_context;
    rdpInstance* m_instance = nullptr;
    KSmartPtr<RFBFramebuffer> m_frameBuffer;
    KSmartPtr<VLPLayer> m_frameBufferLayer;
    int32_t m_scalePercent = 100;
    bool m_windowsOwnPictures = false;
    int64_t m_entryDesktopWidth = 0;
};
