// The remote application windows of a session (RDP RemoteApp) as the connection's owner sees
// them: observers told when a local window (VLWindow) or a notification icon comes, changes or
// goes, and the requests that move, activate, command and close the remote windows.
//
// Threads: observers are added before the session starts and are called on the connection's
// thread; the requests may come from any thread and are queued for it.
#pragma once

#include "connection/VLNotifyIcon.h"
#include "connection/VLWindow.h"
#include "core/KObject.h"

#include <cstdint>
#include <functional>
#include <vector>

class KArray;

K_CLASS_STATICS(MVLWindowOperations);

// Not an MObject: the connection that has RemoteApp windows answers queryClass with the object
// that implements it.
class MVLWindowOperations {
public:
    static constexpr const char* staticTypeName = MVLWindowOperations_statics::typeNameVal;

    enum WindowEvent : int32_t {
        windowCreated = 0,
        windowFrameChanged = 1,
        windowStateChanged = 2,
        windowTitleChanged = 3,
        windowIconChanged = 4,
        windowDestroyed = 5,
    };
    enum NotifyIconEvent : int32_t {
        notifyIconAdded = 0,
        notifyIconChanged = 1,
        notifyIconRemoved = 2,
    };

    virtual ~MVLWindowOperations() = default;
    // Whether the session reports remote windows of its own accord; the RemoteApp session does
    // not: its windows come through the observers.
    virtual bool hasRemoteWindows() = 0;
    virtual void addWindowObserver(std::function<void(WindowEvent, VLWindow*)> observer) = 0;
    virtual void addNotifyIconObserver(std::function<void(NotifyIconEvent, VLNotifyIcon*)> observer) = 0;
    // The server's monitored desktop: the ids of the windows it shows and the active one; and the
    // end of its monitoring.
    virtual void addMonitoredWindowsObserver(std::function<void(KArray*, uint32_t)> observer) = 0;
    virtual void addEndOfMonitoringObserver(std::function<void()> observer) = 0;
    // The local windows and notify icons there are now (any thread): an owner that comes once
    // the session runs adds its observers first, then takes these.
    virtual std::vector<KSmartPtr<VLWindow>> localWindows() = 0;
    virtual std::vector<KSmartPtr<VLNotifyIcon>> notifyIcons() = 0;

    // The window's show state as a minimize, maximize or restore command.
    virtual void sendSystemCommand(VLWindow* window) = 0;
    // Asks the remote application to close the window.
    virtual void closeWindow(VLWindow* window) = 0;
    virtual void activateWindow(VLWindow* window, bool enabled) = 0;
    // Button 0 left, 1 right: a press and a release.
    virtual void clickNotifyIcon(VLNotifyIcon* icon, int32_t button) = 0;
    // The local window's frame (set it first) becomes the remote window's position and size.
    virtual void actualizeWindowPosition(VLWindow* window) = 0;
};
