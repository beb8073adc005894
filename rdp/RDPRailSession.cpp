/*
 * Turns the remote window model's callbacks into changes on local windows and notify icons, then
 * tells the registered observers. attach builds the model and hooks it to the instance's update
 * table, and detach undoes both. In the other direction, the owner's operations become records in
 * a mutex-guarded queue; queueEvent wakes the connection thread, and flushQueuedEvents hands the
 * records to a sender. Observers and the wake function are called after this code has released its
 * own lock, so they may call back into the session or take locks of their own.
 */
#include "RDPRailSession.h"

#include "RDPConnection.h"
#include "rdpInstance.h"

#include "core/KLog.h"
#include "core/KNumber.h"

#include <cstdint>
#include <cstring>

namespace {

// Messages from here carry the connection's tag, not this class's name, so a log filter must look
// for that one.
const char kModule[] = "RDPConnection";

// Window styles.
enum : uint32_t {
    // These are the Win32 WS_ and WS_EX_ bit values, compared directly with the style words the
    // server sends for a window.
    kStyleMaximize = 0x01000000,
    kStyleThickFrame = 0x00040000,
    kStylePopup = 0x80000000,
    kStyleChild = 0x40000000,
    kExStyleTopmost = 0x00000008,
    kExStyleToolWindow = 0x00000080,
    kExStyleNoRedirectionBitmap = 0x00200000,
};

// The pointer may lead into the window's own title string, so it is good only until that title
// changes; the callers use it within one log call.
const char* titleOf(RDPWindow* window) { return window->hasTitle ? window->title.c_str() : "null"; }

// Logs what the session does with a remote window, with the window's id, title, frame and styles.
void logRailWindow(const RDPRailSession* session, const char* action, RDPWindow* window) {
    // The styles print as signed decimals here, so a popup window's style shows as a negative
    // number: 0x80000000 alone gives -2147483648. The create and show messages print the same
    // fields in hex.
    logMessage(kModule, session, kLogDebug,
               "%s. ID = %d, Title = \"%s\", Frame = (%d,%d;%d,%d), Style = %d, ExStyle = %d", action,
               int(window->windowId), titleOf(window), int(window->windowOffsetX), int(window->windowOffsetY),
               int(window->windowWidth), int(window->windowHeight), int(window->style), int(window->extendedStyle));
}

// An untitled window gets an empty string here, while the log shows "null" for it; the local
// window is never given the log's placeholder.
KSmartPtr<KString> titleString(RDPWindow* window) {
    return KString::stringWithUTF8String(window->hasTitle ? window->title.c_str() : "");
}

const char* execResultName(uint16_t result) {
    // The result code is the index, so the order matters. The empty entry holds the place of code
    // 4, which has no name here; without it code 5 would read as RAIL_EXEC_E_FAIL.
    static const char* const kNames[] = {"RAIL_EXEC_S_OK",
                                         "RAIL_EXEC_E_HOOK_NOT_LOADED",
                                         "RAIL_EXEC_E_DECODE_FAILED",
                                         "RAIL_EXEC_E_NOT_IN_ALLOWLIST",
                                         "",
                                         "RAIL_EXEC_E_FILE_NOT_FOUND",
                                         "RAIL_EXEC_E_FAIL",
                                         "RAIL_EXEC_E_SESSION_LOCKED"};
    // The code comes from the server, so it is bounded before it is used as an index: 7 gives the
    // last name, 8 and above give an empty string.
    return result < 8 ? kNames[result] : "";
}

}  // namespace

RDPRailSession::RDPRailSession() = default;

// Observers of removed icons can still be called from here, as the members are destroyed only
// after this body ends. What they refer to must therefore outlive the session or be gone from the
// lists.
RDPRailSession::~RDPRailSession() { detach(); }

void RDPRailSession::attach(rdpInstance* instance, RFBFramebuffer* frameBuffer, VLPLayer* frameBufferLayer,
                            int32_t desktopScalePercent, int64_t entryDesktopWidth) {
    // Must come before the new values are stored: detach works on the old instance and the old
    // model, and clears the update table the old model was registered in.
    detach();
    m_instance = instance;
    m_frameBuffer = frameBuffer;
    m_frameBufferLayer = frameBufferLayer;
    // Scales below 100 percent are raised to 100, so 0 or 80 becomes 100 while 150 stays.
    // createWindow divides by 100 and relies on a scale of at least 1.0.
    m_scalePercent = desktopScalePercent < 100 ? 100 : desktopScalePercent;
    m_entryDesktopWidth = entryDesktopWidth;
    // The model gets a plain pointer to this session as its delegate, so it must not outlive it. A
    // null instance still gives a model, only without settings and without callbacks.
    m_context = std::make_unique<rail_context>(instance ? instance->settings() : nullptr, this);
    if (instance && instance->update())
        rail_register_window_callbacks(m_context.get(), instance->update());
}

void RDPRailSession::detach() {
    if (m_context) {
        // Windows go first, while the model and the instance are still in place. m_localWindows is
        // not emptied here; its entries leave it in destroyWindow.
        m_context->list->removeAllWindows();
        if (m_instance && m_instance->update()) {
            rdpWindowUpdate& w = m_instance->update()->window;
            // The table was filled with callbacks that take the model's raw pointer. It is
            // replaced as a whole before the model is freed below, so that a late update does not
            // reach freed memory.
            w = rdpWindowUpdate();
        }
    }
    std::map<uint32_t, KSmartPtr<VLNotifyIcon>> icons;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        // Swapping empties the shared map in one step. An observer that asks for notifyIcons()
        // while the removals are announced already finds none, and the local map keeps each icon
        // alive until its call is done.
        icons.swap(m_notifyIcons);
    }
    for (const auto& entry : icons)
        notifyIconRemovedObservers.call(entry.second.get());
    m_context.reset();
    // With the model and the instance both null, a second detach finds nothing to do, which lets
    // attach and the destructor call it freely.
    m_instance = nullptr;
}

// ---- Local windows.

void RDPRailSession::maximizeFit(RDPWindow* window) {
    // Only maximized windows are fitted. The model's own fields are changed, not a copy, so later
    // moves and log lines see the fitted geometry.
    if (!(window->style & kStyleMaximize))
        return;
    // The bottom margin is left out on purpose of this reset: whatever createWindow or the server
    // put there stays. The margins are cleared even when there are no settings to fit the size
    // against.
    window->resizeMarginLeft = 0;
    window->resizeMarginRight = 0;
    window->resizeMarginTop = 0;
    const rdpSettings* settings = m_context ? m_context->settings : nullptr;
    if (!settings)
        return;
    // For a desktop 1920 wide, a window at x = 8 with width 1936 ends at x = 8 + 16 = 24 with
    // width 1920. At x = -8 it keeps its offset and only the width is cut.
    if (settings->desktopWidth < window->windowWidth) {
        // Shifted right by what is cut off, kept within the field's range.
        if (window->windowOffsetX > 0) {
            // This needs the uncut width, so it must run before the width is overwritten below.
            // The sum is made in 64 bits because offset plus difference can exceed 32 bits.
            const int64_t x = int64_t(window->windowOffsetX) + int64_t(window->windowWidth - settings->desktopWidth);
            window->windowOffsetX = int32_t(x > INT32_MAX ? INT32_MAX : x);
        }
        window->windowWidth = settings->desktopWidth;
    }
    // Height is cut without moving the window: the vertical offset stays as it was, unlike the
    // horizontal one.
    if (settings->desktopHeight < window->windowHeight)
        window->windowHeight = settings->desktopHeight;
}

void RDPRailSession::applyFrame(RDPWindow* window) {
    // There is no null check, so the caller must make sure that the local window exists:
    // createWindow stores it first, and moveWindow turns to createWindow when it is missing.
    VLWindow* local = window->localWindow.get();
    // Has to precede both setters, as it may change the offset, the size and three of the margins
    // they pass on.
    maximizeFit(window);
    local->setFrame(KIntRect{window->windowOffsetX, window->windowOffsetY, int64_t(window->windowWidth),
                             int64_t(window->windowHeight)});
    local->setMargins(int32_t(window->resizeMarginLeft), int32_t(window->resizeMarginTop),
                      int32_t(window->resizeMarginRight), int32_t(window->resizeMarginBottom));
}

// Keeps the small floating language bar, known by its title, in the top right corner of the
// entry's desktop width. It does not touch the local frame but asks the server to move the window;
// the local one follows when the server reports the new position.
void RDPRailSession::languageBarRule(RDPWindow* window) {
    VLWindow* local = window->localWindow.get();
    if (!local || window->title.find("TF_FloatingLangBar_WndTitle") == std::string::npos)
        return;
    const KIntRect frame = local->frame();
    // Both sides must be under 100, so a larger window that carries the same title is left where
    // it is.
    if (frame.width >= 100 || frame.height >= 100)
        return;
    const int64_t x = m_entryDesktopWidth - frame.width;
    // Ends the exchange: the server's answer to the move comes back through moveWindow to this
    // rule, which would otherwise ask for the same move again.
    if (frame.x == x && frame.y == 0)
        return;
    RailEventRecord record;
    record.windowId = window->windowId;
    // The rectangle holds edges, not a size. With a desktop width of 1280 and a bar of 90 by 30, x
    // is 1190 and the rectangle is 1190, 0, 1280, 30.
    record.rect = {int16_t(x), 0, int16_t(m_entryDesktopWidth), int16_t(frame.height)};
    queueEvent(kRailEventWindowMove, record);
}

void RDPRailSession::createWindow(RDPWindow* window) {
    // A window without an area gets no local window yet. The model keeps it, and moveWindow tries
    // again here when its geometry changes.
    if (window->windowWidth == 0 || window->windowHeight == 0)
        return;
    if (window->extendedStyle & kExStyleNoRedirectionBitmap)
        return;
    logMessage(kModule, this, kLogDebug,
               "Create window. ID = %d, Title = \"%s\", Frame = (%d,%d;%d,%d), Style = %x, ExStyle = %x",
               int(window->windowId), titleOf(window), int(window->windowOffsetX), int(window->windowOffsetY),
               int(window->windowWidth), int(window->windowHeight), unsigned(window->style),
               unsigned(window->extendedStyle));
    const float scale = float(m_scalePercent) / 100.0f;
    KSmartPtr<RFBFramebuffer> picture = m_frameBuffer;
    // With own pictures each window starts with a fresh RGBA bitmap; otherwise all of them share
    // the session's frame buffer set in attach.
    if (m_windowsOwnPictures) {
        picture = RFBFramebuffer::framebufferWithFixedFormat(KBitmapFormatRGBA32);
        picture->setBitmap(KBitmap::bitmapWithFormat(KBitmapFormatRGBA32).get());
    }
    // Once the graphics pipeline decodes video, a new window shows it through a video layer.
    const bool video = m_context && m_context->list && m_context->list->isVideoActive();
    KSmartPtr<VLWindow> local = VLWindow::windowWithID(int32_t(window->windowId), picture.get(),
                                                       m_frameBufferLayer.get(), m_windowsOwnPictures, video, scale);
    if (!local)
        return;
    // A resizable window that came without a bottom margin gets one of 7 units, scaled and rounded
    // down: at 150 percent 1.5 * 7 = 10.5 gives 10. It must be set before applyFrame, which passes
    // the margins on.
    if ((window->style & kStyleThickFrame) && window->resizeMarginBottom == 0)
        window->resizeMarginBottom = uint32_t(scale * 7);
    // applyFrame reads the local window from the model, so it is stored there first.
    window->localWindow = local;
    applyFrame(window);
    local->setTitle(titleString(window).get());
    // Popups get kind 1 whatever their other bits are. A child window gets it only if it is both
    // topmost and a tool window.
    if ((window->style & kStylePopup) || ((window->style & kStyleChild) && (window->extendedStyle & kExStyleTopmost) &&
                                          (window->extendedStyle & kExStyleToolWindow)))
        local->setWindowKind(1);
    local->setShowState(int32_t(window->showState));
    // An icon that came before the window had a size.
    if (window->bigIcon)
        local->setIcon(window->bigIcon->bitmap().get());
    {
        // The window is published only now, with its frame, title, state and icon set, so that
        // neither localWindows() on another thread nor the observers meet a half-prepared one.
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_localWindows[window->windowId] = local;
    }
    windowCreatedObservers.call(local.get());
    // Comes after the created event, so observers know the window before a move is asked for it.
    languageBarRule(window);
}

void RDPRailSession::moveWindow(RDPWindow* window) {
    // This is how a window that was skipped earlier, for example for having no size, gets its
    // local counterpart. Observers then hear of a creation and not of a frame change.
    if (!window->localWindow) {
        createWindow(window);
        return;
    }
    logRailWindow(this, "Move window", window);
    applyFrame(window);
    windowFrameChangedObservers.call(window->localWindow.get());
    languageBarRule(window);
}

void RDPRailSession::showWindow(RDPWindow* window, uint32_t showState) {
    VLWindow* local = window->localWindow.get();
    // Nothing is lost by returning: createWindow later takes the show state from the model.
    if (!local)
        return;
    logMessage(kModule, this, kLogDebug,
               "Show window. ID = %d, Title = \"%s\", Frame = (%d,%d;%d,%d), Style = %x, ExStyle = %x, ShowState = %d",
               int(window->windowId), titleOf(window), int(window->windowOffsetX), int(window->windowOffsetY),
               int(window->windowWidth), int(window->windowHeight), unsigned(window->style),
               unsigned(window->extendedStyle), int(showState));
    // A true result means that the frame has to be announced as well. The state event goes first,
    // so frame observers already find the new state.
    const bool restored = local->setShowState(int32_t(showState));
    windowStateChangedObservers.call(local);
    if (restored)
        windowFrameChangedObservers.call(local);
}

void RDPRailSession::renameWindow(RDPWindow* window) {
    VLWindow* local = window->localWindow.get();
    // A title that arrives before the local window exists stays in the model, and createWindow
    // applies it.
    if (!local)
        return;
    logRailWindow(this, "Rename window", window);
    local->setTitle(titleString(window).get());
    windowTitleChangedObservers.call(local);
}

void RDPRailSession::setWindowIcon(RDPWindow* window, const RDPRailIcon* icon) {
    VLWindow* local = window->localWindow.get();
    // An icon without a big image leaves the current one in place. One that comes before the local
    // window is picked up by createWindow from the model's bigIcon.
    if (!local || !icon || !icon->big)
        return;
    logRailWindow(this, "Set window icon", window);
    local->setIcon(icon->bitmap().get());
    windowIconChangedObservers.call(local);
}

void RDPRailSession::destroyWindow(RDPWindow* window) {
    VLWindow* local = window->localWindow.get();
    if (!local)
        return;
    logRailWindow(this, "Destroy window", window);
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        // Erased before the observers run, so one that calls localWindows() no longer finds it.
        // The pointer stays good during the call because the model's window still holds its
        // reference.
        m_localWindows.erase(window->windowId);
    }
    windowDestroyedObservers.call(local);
}

// ---- Notify icons.

void RDPRailSession::notifyIconCreate(uint32_t notifyIconId, uint32_t windowId, const RDPRailIcon* icon,
                                      const NOTIFY_ICON_STATE_ORDER* state) {
    // The icon is filled in before it enters the map, so these writes need no lock. An id already
    // in the map has its entry replaced, and observers hear of an addition without a removal.
    KSmartPtr<VLNotifyIcon> notify = VLNotifyIcon::notifyIconWithIds(int32_t(notifyIconId), int32_t(windowId));
    notify->icon = icon ? icon->bitmap() : nullptr;
    if (state)
        notify->toolTip = rail_string_utf8(state->toolTip.string, state->toolTip.length);
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_notifyIcons[notifyIconId] = notify;
    }
    notifyIconAddedObservers.call(notify.get());
}

void RDPRailSession::notifyIconUpdate(uint32_t notifyIconId, uint32_t, const RDPRailIcon* icon,
                                      const NOTIFY_ICON_STATE_ORDER*) {
    KSmartPtr<VLNotifyIcon> notify;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        auto found = m_notifyIcons.find(notifyIconId);
        // An update for an unknown id is dropped; it does not create the icon.
        if (found == m_notifyIcons.end())
            return;
        notify = found->second;
        // A null icon clears the picture. The state order is not read here, so the tool tip keeps
        // the text it got at creation.
        notify->icon = icon ? icon->bitmap() : nullptr;
    }
    notifyIconChangedObservers.call(notify.get());
}

void RDPRailSession::notifyIconDelete(uint32_t notifyIconId, uint32_t) {
    KSmartPtr<VLNotifyIcon> notify;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        auto found = m_notifyIcons.find(notifyIconId);
        if (found == m_notifyIcons.end())
            return;
        // This reference keeps the icon alive after the map lets go of it, until the observers
        // have run.
        notify = found->second;
        m_notifyIcons.erase(found);
    }
    notifyIconRemovedObservers.call(notify.get());
}

std::vector<KSmartPtr<VLWindow>> RDPRailSession::localWindows() {
    // The caller gets a copy with its own references, so it can walk the list without the lock
    // while windows come and go. Entries are in order of window id.
    KLocker<KRecursiveMutex> lock(m_mutex);
    std::vector<KSmartPtr<VLWindow>> windows;
    for (const auto& entry : m_localWindows)
        windows.push_back(entry.second);
    return windows;
}

std::vector<KSmartPtr<VLNotifyIcon>> RDPRailSession::notifyIcons() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    std::vector<KSmartPtr<VLNotifyIcon>> icons;
    for (const auto& entry : m_notifyIcons)
        icons.push_back(entry.second);
    return icons;
}

void RDPRailSession::monitoredDesktop(const uint32_t* windowIds, uint32_t count, uint32_t activeWindowId) {
    KSmartPtr<KMutableArray> ids = KMutableArray::array();
    // The server's order is kept. Ids are widened to 64 bits, so one above 0x7FFFFFFF stays
    // positive in the array.
    for (uint32_t i = 0; i < count; ++i)
        ids->addObject(KNumber::numberWithLongLong(int64_t(windowIds[i])).get());
    monitoredWindowsObservers.call(ids.get(), activeWindowId);
}

void RDPRailSession::endOfMonitoring() {
    logMessage(kModule, this, kLogDebug, "End of monitoring");
    endOfMonitoringObservers.call();
}

// ---- Channel events.

void RDPRailSession::processRailEvent(ChannelEvent* event) {
    RailEventRecord* record = rail_event_record(event);
    // Channel events that carry no RemoteApp record are ignored.
    if (!record)
        return;
    logMessage(kModule, this, kLogDebug, "rdpProcessRailEvent %d", int(event->eventType));
    switch (event->eventType) {
    case kRailEventGetSysParams: {
        // An installed handler takes over the whole answer; the default below is then not queued
        // as well.
        if (m_systemParamsAnswer) {
            m_systemParamsAnswer(*record);
            return;
        }
        RailEventRecord answer;
        // Starts from the server's own record, so the parameters other than the work area go back
        // as they came.
        answer.sysParams = record->sysParams;
        if (m_instance && m_instance->settings()) {
            const rdpSettings* settings = m_instance->settings();
            // The work area is the whole desktop, given as edges: 1920 by 1080 becomes 0, 0, 1920,
            // 1080. Without settings the area from the request stays.
            answer.sysParams.workArea = {0, 0, int16_t(settings->desktopWidth), int16_t(settings->desktopHeight)};
        }
        queueEvent(kRailEventClientSysParams, answer);
        return;
    }
    case kRailEventExecResult:
        logMessage(kModule, this, kLogDebug, "processRailExecResultEvent");
        if (record->execResult == 0) {
            logMessage(kModule, this, kLogDebug, "rail OK result: %d", int(record->execResult));
            return;
        }
        logMessage(kModule, this, kLogWarn, "RAIL exec error: execResult=%s NtError=0x%X\n",
                   execResultName(record->execResult), unsigned(record->rawResult));
        // Exactly one of the two learns of the refusal: the stop handler if set, else the
        // instance's last error. Both get the same translated code.
        if (m_stopRequest)
            m_stopRequest(RDPConnection::railExecResultCode(record->execResult));
        else if (m_instance)
            m_instance->setLastErrorFromCode(RDPConnection::railExecResultCode(record->execResult));
        return;
    case kRailEventServerSysParam:
        logMessage(kModule, this, kLogDebug, "processRailServerSysparamEvent");
        return;
    case kRailEventMinMaxInfo:
        logMessage(kModule, this, kLogDebug, "processRailServerMinmaxinfoEvent");
        return;
    case kRailEventLocalMoveSize: {
        logMessage(kModule, this, kLogDebug, "Window move/size start/end. ID = %d, start = %d", int(record->windowId),
                   int(record->isMoveSizeStart));
        KSmartPtr<RDPWindow> window = m_context ? m_context->list->windowWithId(record->windowId) : nullptr;
        // The server may name a window the model does not know, or one that has no local window
        // yet; both are passed over.
        if (!window || !window->localWindow)
            return;
        // Observers hear of a frame change only when the local window reports one on entering or
        // leaving the move.
        if (window->localWindow->setMoveSizeInProgress(record->isMoveSizeStart))
            windowFrameChangedObservers.call(window->localWindow.get());
        return;
    }
    case kRailEventAppIdResponse:
        logMessage(kModule, this, kLogDebug,
                   "Server Application ID Response PDU: windowId=0x%X applicationId=(length=%d dump)\n",
                   unsigned(record->windowId), int(record->applicationId.size()));
        return;
    case kRailEventLangBarInfo:
        logMessage(kModule, this, kLogInfo, "Language Bar Information PDU: languageBarStatus=0x%X\n",
                   unsigned(record->languageBarStatus));
        return;
    default:
        logMessage(kModule, this, kLogDebug, "unknown rail event %d", int(event->eventType));
        return;
    }
}

// Any thread may call this. The wake function is copied under the lock and called outside it, so
// setWakeup can replace it meanwhile and the function may take other locks. The record is queued
// first, so the woken thread finds it.
void RDPRailSession::queueEvent(uint16_t type, const RailEventRecord& record) {
    std::function<void()> wake;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_queue.emplace_back(type, record);
        wake = m_wake;
    }
    if (wake)
        wake();
}

void RDPRailSession::flushQueuedEvents(const OrderSender& send) {
    std::deque<std::pair<uint16_t, RailEventRecord>> queue;
    std::vector<MovedFrame> moved;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        // Taking both lists at once keeps the lock short: sending happens without it, and events
        // queued during the sending wait for the next flush.
        queue.swap(m_queue);
        moved.swap(m_movedFrames);
    }
    // The model holds where the user put a window, so that a later order that changes only part
    // of its geometry does not take it back to where it was.
    for (const MovedFrame& m : moved) {
        // The window may have gone since the owner moved it. If it was moved several times, the
        // frames are applied in order and the last one stays.
        KSmartPtr<RDPWindow> window = m_context ? m_context->list->windowWithId(m.windowId) : nullptr;
        if (!window)
            continue;
        window->windowOffsetX = int32_t(m.frame.x);
        window->windowOffsetY = int32_t(m.frame.y);
        window->windowWidth = uint32_t(m.frame.width);
        window->windowHeight = uint32_t(m.frame.height);
    }
    // The queue has already been emptied, so without a sender these events are dropped, not kept
    // for later.
    if (send)
        for (const auto& [type, record] : queue)
            send(type, record);
}

void RDPRailSession::setWakeup(std::function<void()> wake) {
    // queueEvent copies this function from other threads, so it is replaced only under the lock.
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_wake = std::move(wake);
}

// ---- The owner's operations.

void RDPRailSession::addWindowObserver(std::function<void(WindowEvent, VLWindow*)> observer) {
    // The enum value is the index into this array, so the order here must match WindowEvent from
    // windowCreated to windowDestroyed. A new event needs its list at the same place.
    rdpHandlerList<VLWindow*>* lists[] = {&windowCreatedObservers,      &windowFrameChangedObservers,
                                          &windowStateChangedObservers, &windowTitleChangedObservers,
                                          &windowIconChangedObservers,  &windowDestroyedObservers};
    // Each list gets its own copy of the observer with its kind bound by value, so one function
    // serves all the events.
    for (int32_t kind = windowCreated; kind <= windowDestroyed; ++kind)
        lists[kind]->append([observer, kind](VLWindow* window) { observer(WindowEvent(kind), window); });
}

void RDPRailSession::addNotifyIconObserver(std::function<void(NotifyIconEvent, VLNotifyIcon*)> observer) {
    // As with the window events, the order must match NotifyIconEvent: added, changed, removed.
    rdpHandlerList<VLNotifyIcon*>* lists[] = {&notifyIconAddedObservers, &notifyIconChangedObservers,
                                              &notifyIconRemovedObservers};
    for (int32_t kind = notifyIconAdded; kind <= notifyIconRemoved; ++kind)
        lists[kind]->append([observer, kind](VLNotifyIcon* icon) { observer(NotifyIconEvent(kind), icon); });
}

void RDPRailSession::addMonitoredWindowsObserver(std::function<void(KArray*, uint32_t)> observer) {
    monitoredWindowsObservers.append(std::move(observer));
}

void RDPRailSession::addEndOfMonitoringObserver(std::function<void()> observer) {
    endOfMonitoringObservers.append(std::move(observer));
}

// Reverses the signed cast made in createWindow: id 0xFFFFFFFF is kept locally as -1 and becomes
// 0xFFFFFFFF again.
uint32_t RDPRailSession::remoteId(VLWindow* window) { return uint32_t(window->windowID()); }

void RDPRailSession::sendSystemCommand(VLWindow* window) {
    if (!window)
        return;
    uint16_t command = 0;
    // The command is derived from the local window's current state, so the owner sets that state
    // before calling. A hidden window sends nothing.
    switch (window->showState()) {
    case VLWindowShowStateHidden:
        return;
    case VLWindowShowStateMinimized:
        command = kRailSCMinimize;
        break;
    case VLWindowShowStateMaximized:
        command = kRailSCMaximize;
        break;
    case VLWindowShowStateNormal:
        command = kRailSCRestore;
        break;
    default:
        break;
    }
    RailEventRecord record;
    record.windowId = remoteId(window);
    record.command = command;
    queueEvent(kRailEventSysCommand, record);
}

// Beyond the show-state commands: the local window's close button asks the remote application to
// close the window, as its own title bar would, rather than only hiding the local one.
void RDPRailSession::closeWindow(VLWindow* window) {
    if (!window)
        return;
    RailEventRecord record;
    record.windowId = remoteId(window);
    record.command = kRailSCClose;
    queueEvent(kRailEventSysCommand, record);
}

void RDPRailSession::activateWindow(VLWindow* window, bool enabled) {
    if (!window)
        return;
    RailEventRecord record;
    record.windowId = remoteId(window);
    record.enabled = enabled;
    queueEvent(kRailEventActivate, record);
}

void RDPRailSession::clickNotifyIcon(VLNotifyIcon* icon, int32_t button) {
    if (!icon)
        return;
    uint32_t down = 0;
    uint32_t up = 0;
    // Button 0 is the left and 1 the right one; others are ignored. A click is sent as the Win32
    // mouse messages for press and release.
    if (button == 0) {
        down = 0x0201;  // WM_LBUTTONDOWN
        up = 0x0202;
    } else if (button == 1) {
        down = 0x0204;  // WM_RBUTTONDOWN
        up = 0x0205;
    } else {
        return;
    }
    RailEventRecord record;
    record.windowId = uint32_t(icon->windowId);
    record.notifyIconId = uint32_t(icon->notifyIconId);
    record.message = down;
    queueEvent(kRailEventNotifyEvent, record);
    // The record can be reused because the queue stores a copy. The press is queued first and the
    // queue keeps that order.
    record.message = up;
    queueEvent(kRailEventNotifyEvent, record);
}

void RDPRailSession::actualizeWindowPosition(VLWindow* window) {
    if (!window)
        return;
    const KIntRect frame = window->frame();
    KSmartPtr<KString> title = window->title();
    logMessage(kModule, this, kLogDebug, "Actualize window pos. ID = %d, Title = \"%s\", Frame = (%d,%d;%d,%d)",
               int(window->windowID()), title ? title->UTF8String() : "null", int(frame.x), int(frame.y),
               int(frame.width), int(frame.height));
    RailEventRecord record;
    record.windowId = remoteId(window);
    // The server wants edges, so the size is added to the origin: a frame at 100, 50 of 800 by 600
    // becomes 100, 50, 900, 650.
    record.rect = {int16_t(frame.x), int16_t(frame.y), int16_t(frame.x + frame.width), int16_t(frame.y + frame.height)};
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        // Stored before the event is queued, so by the time the move is sent its frame has reached
        // the model. In the other order a flush in between could send the move while the model
        // still had the old place.
        m_movedFrames.push_back(MovedFrame{record.windowId, frame});
    }
    queueEvent(kRailEventWindowMove, record);
}
