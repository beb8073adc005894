/*
 * Drives a running remote-screen session: one loop sends the queued work, asks the server for
 * screen updates, waits for data and has the client decode it. The rfbClient... callbacks take
 * what the client reports, turn it into the connection's own state (size, scale, cursor, display
 * list) and pass it on to observers. Loop and callbacks meet in shared fields guarded by m_mutex:
 * a callback sets or clears a flag such as m_fullUpdateWanted or m_autoUpdatesOn, and a later pass
 * of the loop acts on it. Other threads steer the loop through m_state and the pending fields, and
 * wakeLoop cuts its wait short.
 */
#include "RFBConnection.h"

#include "RFBAppleFileTransferManager.h"
#include "RFBClient.h"
#include "RFBDecoderAppleCursor.h"
#include "RFBNetworkDest.h"
#include "VLAppleDrag.h"
#include "connection/RFBFramebuffer.h"
#include "connection/VLPLayer.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "entries/RFBSettings.h"
#include "imaging/KBitmapCanvas.h"

namespace {

const char kModule[] = "RFBConn";

// How long the loop waits for server data per pass, and after how long an unanswered update
// request is repeated. Where other threads can end the wait (a plain socket), it lasts instead
// until the loop's next deadline, at most kLongestWait: work left in the pending fields wakes it.
const double kPollInterval = 0.01;
const double kRequestRepeat = 0.2;
const double kLongestWait = 0.5;

// Counts from the monotonic clock, so changes to the wall clock cannot stretch or shorten the
// request deadlines built on it.
double nowSeconds() { return double(monotonicTimeMicroseconds()) / 1e6; }

// A null string, or one without UTF-8 text, matches nothing. The comparison is exact, upper and
// lower case included.
bool textIs(KString* text, const char* literal) {
    return text && text->UTF8String() && std::strcmp(text->UTF8String(), literal) == 0;
}

}  // namespace

// Each pass reads m_state once and handles that state; a change made during the pass counts from
// the next one. In the running state the order is: queued work, then an update request if none is
// outstanding, then the wait for data, then the tick and the time checks. The method returns only
// when the session ends: with KResultCancelled, KResultRFBIdleLimit or the code of the step that
// failed.
KResult RFBConnection::runLoop() {
    KResult err = KResultOK;
    for (;;) {
        const int32_t current = m_state;
        if (current == stateRunning) {
            // The local smart pointers hold these objects for the whole pass, so they outlive the
            // calls made through unlocked even if the fields are changed meanwhile.
            KSmartPtr<RFBClient> client = m_client;
            KSmartPtr<RFBNetworkDest> dest = m_dest;
            KSmartPtr<RFBSettings> settings = rfbSettings();
            if (!client || !dest)
                return KResultFail;
            if (m_serverScalePending) {
                KResult r = sendServerScale(m_scaleToSend);
                if (r < 0)
                    return r;
            }
            // With a clipboard waiting, a failure to apply the settings does not end the loop
            // here, so the clipboard still gets its turn below.
            if (m_pendingSettings) {
                KResult r = applySettingsInternal();
                if (r < 0 && !m_pendingClipboard)
                    return r;
            }
            // Sending a clipboard counts as user activity and pushes back the idle limit. The
            // field is emptied before the send, so a failed send is logged and not tried again,
            // and a clipboard stored while the send is under way is kept for the next pass.
            if (m_pendingClipboard) {
                m_lastActivity = monotonicTimeMicroseconds();
                KSmartPtr<KObject> clipboard = m_pendingClipboard;
                m_pendingClipboard = nullptr;
                if (sendClipboard(clipboard) < 0)
                    logMessage(kModule, this, kLogWarn, "clipboard sending failed");
            }
            bool skipToTick = false;
            // A non-incremental request brings the whole screen, which is needed once the
            // framebuffer has been cleared for a new size. It waits while a server scale is in
            // progress, since the size is about to change; rfbClientDidReceiveDisplayInfo ends
            // that state.
            if (m_fullUpdateWanted && !m_serverScaleInProgress) {
                client->resetInitialUpdate(false);
                const KIntRect full = fullFramebufferRect();
                logMessage(kModule, this, kLogDebug, "full update requested on %d:%d %d:%d", int(full.x), int(full.y),
                           int(full.width), int(full.height));
                KResult r = unlocked([&] { return client->requestFramebufferUpdate(false, full); });
                if (r < 0)
                    return r;
                m_fullUpdateWanted = false;
                m_requestOutstanding = true;
                m_lastUpdateRequestTime = nowSeconds();
            }
            // Once the first frame is complete, an Apple server can be told to push updates by
            // itself, which replaces the single requests below. desktopSizeChanged clears
            // m_autoUpdatesOn, so after a size report this branch runs again and sends the new
            // rectangle.
            if (settings && settings->isAppleServer() && settings->isAppleAutoUpdateFramebuffer() &&
                !m_serverScaleInProgress && !m_autoUpdatesOn && m_firstFrameComplete) {
                const KIntRect full = fullFramebufferRect();
                KResult r = unlocked([&] { return dest->sendAutoFramebufferUpdate(true, full); });
                if (r < 0)
                    return r;
                m_autoUpdatesOn = true;
                // With nothing outstanding, the pass goes straight to the tick, and the next one
                // starts waiting for data.
                if (!m_requestOutstanding) {
                    m_requestOutstanding = true;
                    skipToTick = true;
                }
            } else if (!m_requestOutstanding) {
                if (!m_autoUpdatesOn && !m_serverScaleInProgress) {
                    // Until the first frame is complete the whole screen is asked for; after that,
                    // only what has changed.
                    const bool incremental = m_firstFrameComplete;
                    const KIntRect full = fullFramebufferRect();
                    KResult r = unlocked([&] { return client->requestFramebufferUpdate(incremental, full); });
                    if (r < 0)
                        return r;
                    m_lastUpdateRequestTime = nowSeconds();
                }
                // Set even when no request went out because the server pushes updates or is
                // scaling. Otherwise every pass would take this branch, skip the wait and spin.
                m_requestOutstanding = true;
                skipToTick = true;
            }
            if (!skipToTick) {
                const double timeout = serverDataWaitTimeout(client);
                KResult r = unlocked([&] { return client->waitForServerData(timeout); });
                if (r == KResultOK) {
                    bool update = false, displayInfo = false;
                    r = unlocked([&] { return client->processServerMessage(&update, &displayInfo); });
                    if (r < 0)
                        return r;
                    // Any processed message clears this, not only a screen update, so the next
                    // pass may send a new request after a bell or a cursor message too.
                    m_requestOutstanding = false;
                    err = KResultOK;
                    // The whole update is decoded: the next request goes out in the next pass,
                    // at once, and the layer learns that what changed is there to be drawn.
                    KSmartPtr<VLPLayer> layer = update ? m_framebufferLayer : nullptr;
                    // Held locally because the block below runs through unlocked. An empty dirty
                    // rectangle leaves the layer alone.
                    KSmartPtr<RFBFramebuffer> frameBuffer = m_framebuffer;
                    if (layer && frameBuffer) {
                        r = unlocked([&] {
                            const KIntRect changed = frameBuffer->dirtyRect();
                            if (changed.width > 0 && changed.height > 0)
                                layer->invalidateRect(changed);
                            return KResultOK;
                        });
                        if (r < 0)
                            return r;
                    }
                } else if (r == KResultNoData) {
                    // No data is not an error. A request sent at 10.00 s and still unanswered at
                    // 10.21 s is past the 0.2 s limit, so the flag is cleared and the next pass
                    // sends it again. When the server pushes updates and the first frame is
                    // complete, silence only means an unchanged screen, and nothing is repeated.
                    if ((!m_autoUpdatesOn || !m_firstFrameComplete) &&
                        nowSeconds() - m_lastUpdateRequestTime > kRequestRepeat)
                        m_requestOutstanding = false;
                    err = KResultOK;
                } else {
                    // Kept rather than returned at once: the tick below still runs, and the checks
                    // at the end of the pass decide whether this was a cancellation or a real
                    // failure.
                    err = r;
                }
            }
            reportConnectionTick();
            // A file copy at work is activity of its own.
            if (m_fileTransferManager && m_fileTransferManager->sessionCount() > 0)
                m_lastActivity = monotonicTimeMicroseconds();
            // m_idleTimeout is in microseconds, like the clock it is compared with; zero or less
            // turns the limit off, and so does m_paused.
            if (!m_paused && m_idleTimeout > 0 && monotonicTimeMicroseconds() - m_lastActivity > m_idleTimeout) {
                logMessage(kModule, this, kLogInfo, "idle time limit reached");
                return KResultRFBIdleLimit;
            }
            // Uploads send file data only once what the session queued has gone out.
            if (m_fileTransferManager && m_dest && m_dest->isSendBufferEmpty())
                m_fileTransferManager->grantSendPermission();
        } else if (current == statePauseRequested) {
            logMessage(kModule, this, kLogDebug, "PAUSING");
            // The server is told to stop pushing before the loop stops reading. Clearing the flag
            // also lets the running branch switch the updates on again after the pause.
            if (m_autoUpdatesOn) {
                KSmartPtr<RFBNetworkDest> dest = m_dest;
                KResult r = unlocked([&] { return dest->sendAutoFramebufferUpdate(false, KIntRect{0, 0, 0, 0}); });
                if (r < 0)
                    return r;
                m_autoUpdatesOn = false;
            }
            if (m_settings && m_settings->isClipboardAutoSyncEnabled())
                sendEmptyPromises();
            // The state is read again because the steps above can take time, and a resume or a
            // cancel may have come in since. Writing statePaused without this check would
            // overwrite it.
            if (m_state == statePauseRequested) {
                m_state = statePaused;
                while (m_state == statePaused) {
                    logMessage(kModule, this, kLogDebug, "Pause ping");
                    if (err < 0)
                        return isCancelled() ? KResultCancelled : err;
                    // The wait ends at the latest after one second, so a cancellation is noticed
                    // even if nobody signals the condition. A wake-up without a state change just
                    // goes round the inner loop again.
                    waitConditionWithTimeout(m_pauseCondition.get(), m_mutex, 1.0);
                    if (isCancelled())
                        return KResultCancelled;
                }
            }
        } else if (current == stateCancelling) {
            // This moves the connection to its final state. A later cancel check finds
            // stateStopped and not stateCancelling.
            logMessage(kModule, this, kLogDebug, "cancelling->cancelled");
            m_state = stateStopped;
            return err;
        } else if (current == stateStopped) {
            // Nothing moves a stopped connection on: reading the state again would spin for good.
            return err < 0 ? err : KResultCancelled;
        } else {
            continue;
        }
        // Cancelling often makes the pending network call fail. Such an error is reported as a
        // cancellation, so the caller does not take it for a lost connection.
        if (err == KResultCancelled || (err < 0 && isCancelled()))
            return KResultCancelled;
        if (err < 0) {
            logMessage(kModule, this, kLogWarn, "exception in processServerMessage (%d).", int(err));
            return err;
        }
    }
}

// What the next pass waits for server data: kPollInterval unless another thread can end the wait;
// otherwise until the next thing the loop does by the clock (repeat an unanswered request, end
// an idle session), and every kPollInterval while a file copy is at work.
double RFBConnection::serverDataWaitTimeout(RFBClient* client) {
    // Two cases need short passes of 0.01 s: a wait that other threads cannot end, where new
    // pending work would go unseen, and a file copy, which gets its send permission from the loop
    // once per pass.
    if (!client->serverDataWaitWakes() || (m_fileTransferManager && m_fileTransferManager->sessionCount() > 0))
        return kPollInterval;
    double timeout = kLongestWait;
    // Just past the deadlines: the checks after the wait find them passed.
    const double margin = 0.001;
    // With a request sent at 10.000 s and the time now 10.050 s, this gives 0.2 - 0.050 + 0.001 =
    // 0.151 s, shorter than the 0.5 s ceiling. When the server pushes updates after the first
    // frame there is no repeat to be on time for.
    if (!m_autoUpdatesOn || !m_firstFrameComplete)
        timeout = std::min(timeout, m_lastUpdateRequestTime + kRequestRepeat - nowSeconds() + margin);
    if (!m_paused && m_idleTimeout > 0)
        timeout =
            std::min(timeout, double(m_lastActivity + m_idleTimeout - monotonicTimeMicroseconds()) / 1e6 + margin);
    // Never below the plain pass: a deadline the loop cannot act on yet (no request goes out while a
    // server scale is in progress) does not make it spin.
    return std::max(timeout, kPollInterval);
}

// To be called after a pending field or the state has been set, so that the pass which follows
// finds the change. Without a client there is no wait to end.
void RFBConnection::wakeLoop() {
    if (KSmartPtr<RFBClient> client = m_client)
        client->wakeServerDataWait();
}

// ---- What the engine reports.

KResult RFBConnection::rfbClientDidUpdateFramebuffer(RFBClient*, bool complete, KIntRect dirtyRect) {
    // Matters only up to the first complete frame; later updates return at once, and runLoop
    // itself tells the layer about them. That first frame ends either a reconnect, which goes on
    // without asking, or a new connection, which may have to wait for an observer's answer.
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (isCancelled() || m_firstFrameComplete)
        return KResultOK;
    if (complete) {
        m_firstFrameComplete = true;
        m_sessionEstablished = true;
        if (m_reconnect.isReconnecting()) {
            logMessage(kModule, this, kLogInfo, "finished reconnect");
            m_reconnect.recovered();
            m_reconnected = true;
            performSelectorsWithObject(reconnectEndObservers, this);
        } else {
            // Only an observer of the established list calls continueWithInit: without one,
            // waiting would stall the session for good.
            const bool answered = framebufferObservers.count() > 0;
            // Reset before the observers are called: one of them may call continueWithInit right
            // away, and a later reset would wipe out that answer and leave waitForContinue
            // waiting.
            m_initContinued = false;
            performSelectorsWithObject(framebufferObservers, this);
            if (answered)
                return waitForContinue();
        }
    } else if (!m_reconnect.isReconnecting() && m_framebuffer) {
        const KIntSize size = m_framebuffer->size();
        const int64_t area = size.width * size.height;
        if (area > 0) {
            // Share of the screen covered by the reported rectangle: 1920 x 270 on a 1920 x 1080
            // screen gives 25. Multiplying by 100 before dividing keeps the integer division from
            // rounding down to 0. The area check above rules out a division by zero.
            const int32_t percent = int32_t(dirtyRect.width * dirtyRect.height * 100 / area);
            performSelectorsWithObjectAndCode(progressObservers, this, percent);
        }
    }
    return KResultOK;
}

KResult RFBConnection::rfbClientDidResizeDesktop(RFBClient*, int64_t width, int64_t height, int64_t logicalWidth,
                                                 int64_t logicalHeight) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (isCancelled())
        return KResultCancelled;
    return desktopSizeChanged(width, height, logicalWidth, logicalHeight, false, false, nullptr, 0);
}

// Compares the reported sizes and display list with the current ones and applies only what
// differs. The physical size belongs to the framebuffer's pixels, the logical one to the rectangle
// the renderer shows; their ratio is the scale the cursor callbacks divide by.
KResult RFBConnection::desktopSizeChanged(int64_t logicalWidth, int64_t logicalHeight, int64_t physicalWidth,
                                          int64_t physicalHeight, bool fromDisplayInfo, bool, KArray* displays,
                                          uint32_t displayId) {
    // Applies to display info alone: 6000 x 6004 is rejected as invalid data, while 5120 x 2880
    // passes.
    if (fromDisplayInfo && logicalWidth > 5000 && logicalHeight == logicalWidth + 4)
        return KResultRFBInvalidServerData;
    KSmartPtr<RFBSettings> settings = rfbSettings();
    if (m_renderer && showsX11vncCache(settings, logicalWidth, logicalHeight))
        m_renderer->setDesktopRect(x11vncDesktopRect(logicalWidth, logicalHeight));
    // Cleared even if no size turns out to differ, so the loop sends its request for automatic
    // updates again with the current rectangle.
    m_autoUpdatesOn = false;
    if (!m_framebuffer || m_framebuffer->size().width == 0)
        return KResultOK;
    const KIntRect desktop = m_renderer ? m_renderer->desktopRect() : KIntRect{0, 0, 0, 0};
    const bool logicalChanged = desktop.width != logicalWidth || desktop.height != logicalHeight;
    const KIntSize size = m_framebuffer->size();
    const bool physicalChanged = size.width != physicalWidth || size.height != physicalHeight;
    // A list that appears or disappears counts as a change, as does one with other contents. A
    // plain desktop resize passes no list and so drops the stored one.
    bool listChanged = (m_displayList != nullptr) != (displays != nullptr);
    if (m_displayList && displays && !m_displayList->isEqual(displays)) {
        listChanged = true;
        logMessage(kModule, this, kLogDebug, "displaylists NOT EQUAL %K %K", m_displayList.get(), displays);
    }
    if (physicalChanged) {
        logMessage(kModule, this, kLogDebug, "physical changed %d:%d (was %d:%d)", int(physicalWidth),
                   int(physicalHeight), int(size.width), int(size.height));
        // Held over the resize, the new layer frame and the fill, so code that takes this lock
        // sees the framebuffer before or after the change, never halfway. It is taken while
        // m_mutex is held; code needing both must keep that order to avoid a deadlock.
        KLocker<KRecursiveMutex> fbLock(m_framebuffer->mutex());
        KResult r = m_framebuffer->setPhysicalSize(physicalWidth, physicalHeight);
        if (r < 0) {
            logMessage(kModule, this, kLogWarn, "failed to set physical size");
            return r;
        }
        if (m_framebufferLayer)
            m_framebufferLayer->setFrame(KIntRect{0, 0, physicalWidth, physicalHeight});
        m_framebuffer->fillRectWithColor(0xFF000000, 0, 0, physicalWidth, physicalHeight);
        // The old picture is gone, so the framebuffer counts as incomplete until the full update
        // requested here arrives. An incremental request would leave unchanged areas blank.
        m_framebuffer->setComplete(false);
        m_fullUpdateWanted = true;
    }
    if (logicalChanged) {
        logMessage(kModule, this, kLogDebug, "logical changed %d:%d", int(logicalWidth), int(logicalHeight));
        const KIntRect logical{0, 0, logicalWidth, logicalHeight};
        // The layer takes the rectangle the renderer settled on, which may differ from the one asked.
        const KIntRect shown = m_renderer ? m_renderer->setDesktopRect(logical) : logical;
        if (m_framebufferLayer)
            m_framebufferLayer->setLogicalRect(shown);
    }
    if ((physicalChanged || logicalChanged) && logicalWidth > 0) {
        // A framebuffer 3840 wide shown as 1920 gives a scale of 2.0. Only the widths count, and
        // the condition above keeps a zero logical width out of the division.
        const double scale = double(physicalWidth) / double(logicalWidth);
        logMessage(kModule, this, kLogDebug, "Applying scale %f", scale);
        m_framebuffer->setScale(scale);
    }
    if (listChanged) {
        logMessage(kModule, this, kLogDebug, "display list changed");
        m_displayList = displays;
        m_displayId = displayId;
    }
    // Observers hear of size changes only after the first frame. They get the rectangle the
    // renderer settled on, not the one the server reported.
    if ((physicalChanged || logicalChanged || listChanged) && m_state != stateIdle && m_firstFrameComplete &&
        sizeObservers.count() > 0) {
        const KIntRect now = m_renderer ? m_renderer->desktopRect() : KIntRect{0, 0, logicalWidth, logicalHeight};
        sizeObservers.perform(static_cast<VLRemoteConnection*>(this), now.width, now.height);
    }
    return KResultOK;
}

// Settles which display is active when the server and the settings disagree. With 2 stored and 1
// reported, a list that contains 2 makes the connection ask the server for 2; a list without it
// makes the settings take over 1.
void RFBConnection::checkDisplayId(KArray* displays, uint32_t displayId) {
    KSmartPtr<RFBSettings> settings = rfbSettings();
    if (!displays || !settings)
        return;
    KSmartPtr<KArray> stored = settings->displayList();
    // Compared before the new list overwrites the stored one. A first list, with nothing stored
    // yet, does not count as a change.
    const bool changed = stored && !stored->isEqual(displays);
    settings->setDisplayList(displays);
    const uint32_t active = settings->activeDisplayID();
    if (displayId != active) {
        // -1 stands for all displays combined.
        bool known = active == 0xFFFFFFFFu;
        for (uint64_t i = 0; !known && i < displays->count(); ++i) {
            KDictionary* display = kQueryClass<KDictionary>(displays->objectPointerAtIndex(i));
            KSmartPtr<KNumber> id = display ? display->numberForKey(KSTR("displayId")) : nullptr;
            // The cast lets an id held as signed -1 equal 0xFFFFFFFF. Entries that are no
            // dictionary or have no id are passed over.
            known = id && uint32_t(id->longLongValue()) == active;
        }
        if (known) {
            logMessage(kModule, this, kLogDebug,
                       "apple tells us display id %x, but we have stored another display id %x, setting on remote side",
                       unsigned(displayId), unsigned(active));
            setDisplay(active);
        } else {
            logMessage(kModule, this, kLogDebug, "we don't have current stored display id, overriding in settings");
            settings->setActiveDisplayID(displayId);
        }
        if (m_state != stateIdle)
            performSelectorsWithObject(settingsObservers, this);
    } else if (m_state != stateIdle && changed) {
        performSelectorsWithObject(settingsObservers, this);
    }
}

KResult RFBConnection::rfbClientDidMoveCursor(RFBClient*, int64_t x, int64_t y) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (isCancelled())
        return KResultOK;
    KSmartPtr<RFBSettings> settings = rfbSettings();
    if (settings && textIs(settings->serverType(), "ultra")) {
        logMessage(kModule, this, kLogDebug, "Ignoring ultra cursor update %d:%d", int(x), int(y));
        return KResultOK;
    }
    // After a reconnect, a report of the origin is dropped, so the stored pointer position is kept
    // and observers see no jump to the corner.
    if (x == 0 && y == 0 && m_reconnected) {
        logMessage(kModule, this, kLogDebug, "ignoring first update");
        return KResultOK;
    }
    double scale = m_framebuffer ? m_framebuffer->scale() : 1.0;
    if (scale <= 0)
        scale = 1.0;
    // Converts framebuffer pixels to the units of the logical screen: x = 300 at scale 2.0 becomes
    // 150. A scale of zero or less was replaced by 1.0 above, so the division is always defined.
    const int64_t px = int64_t(double(x) / scale);
    const int64_t py = int64_t(double(y) / scale);
    m_pointerPosition = KIntPoint{px, py};
    cursorPositionObservers.perform(static_cast<VLRemoteConnection*>(this), px, py);
    return KResultOK;
}

KResult RFBConnection::rfbClientDidChangeCursorShape(RFBClient*, KBitmap* cursor, int64_t hotspotX, int64_t hotspotY,
                                                     bool richCursor) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (isCancelled() || !cursor)
        return KResultOK;
    KSmartPtr<KBitmap> image;
    const double scale = m_framebuffer ? m_framebuffer->scale() : 1.0;
    // At scale 1.5 a 32 x 32 cursor with its hotspot at 9,9 becomes 21 x 21 with the hotspot at
    // 6,6. Image and hotspot must shrink together, or clicks would land beside the visible tip.
    if (richCursor && scale >= 1.0 && scale != 1.0) {
        // The cursor shrinks by the whole scale, a fractional one included.
        hotspotX = int64_t(double(hotspotX) / scale);
        hotspotY = int64_t(double(hotspotY) / scale);
        image = KBitmap::bitmapWithFormat(cursor->format());
        const KIntSize size = cursor->size();
        const int64_t width = int64_t(double(size.width) / scale);
        const int64_t height = int64_t(double(size.height) / scale);
        image->resize(width, height);
        KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(image);
        canvas->drawBitmapInRect(cursor, KIntRect{0, 0, size.width, size.height}, KIntRect{0, 0, width, height});
    } else if (richCursor && scale < 1.0) {
        // A rich cursor comes in the server's pixels, which a scaled-down screen makes smaller
        // than the user's: the built-in arrow stands in for it. The Apple decoder's current
        // cursor would be no pointer at all here: only Apple cursor rectangles ever fill it.
        KIntPoint hotspot{0, 0};
        image = m_appleCursorDecoder->predefinedCursorBitmap(0, &hotspot);
        hotspotX = hotspot.x;
        hotspotY = hotspot.y;
    } else {
        // A copy is kept because the image stays in m_cursorImage after this call returns.
        image = kQueryClass<KBitmap>(cursor->copy());
    }
    m_cursorImage = image;
    m_cursorHotspot = KIntPoint{hotspotX, hotspotY};
    cursorImageObservers.perform(static_cast<VLRemoteConnection*>(this), image.get(), hotspotX, hotspotY, 1.0);
    return KResultOK;
}

KResult RFBConnection::rfbClientDidReceiveDisplayInfo(RFBClient*, int64_t width, int64_t height, KArray* displays,
                                                      bool secondVersion, int64_t scaledWidth, int64_t scaledHeight,
                                                      uint32_t displayId) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (isCancelled())
        return KResultCancelled;
    logMessage(kModule, this, kLogDebug, "received display info.");
    // Runs before the size change and may call setDisplay, so the choice of display is made before
    // the new sizes are applied.
    checkDisplayId(displays, displayId);
    m_autoUpdatesOn = false;
    KResult result =
        desktopSizeChanged(width, height, scaledWidth, scaledHeight, true, secondVersion, displays, displayId);
    // Cleared whatever the result, and only after the new size is in place: from here on the loop
    // may send requests again, and they use the new rectangle.
    m_serverScaleInProgress = false;
    return result;
}

KResult RFBConnection::rfbClientDidReceiveUserInfo(RFBClient*, KString* userName, KBitmap* picture) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!isCancelled())
        m_userInfoObservers.perform(this, userName, picture);
    return KResultOK;
}

KResult RFBConnection::rfbClientDidReceiveDragEvent(RFBClient*, uint32_t sessionId, KData* data) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    KSmartPtr<VLAppleDrag> drag = appleDrag();
    // Observers hear only of replies the drag object accepted. A rejected one is dropped without
    // an error, so it does not end the session.
    if (!isCancelled() && drag->processServerDragReply(sessionId, data) == KResultOK)
        m_dragEventObservers.perform(this, drag.get());
    return KResultOK;
}

KResult RFBConnection::rfbClientDidReceiveBell(RFBClient*) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    performSelectorsWithObject(bellObservers, this);
    return KResultOK;
}

KResult RFBConnection::rfbClientLocalUserDidCloseConnection(RFBClient*) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    performSelectorsWithObject(m_localUserClosedObservers, this);
    return KResultOK;
}

// Changes no state and therefore takes no lock. It leaves m_lastActivity alone, so a tickle does
// not put off the idle limit.
KResult RFBConnection::rfbClientDidReceiveTickle(RFBClient*) {
    logMessage(kModule, this, kLogDebug, "tickle.");
    return KResultOK;
}

KResult RFBConnection::rfbClientDisplaySleepDidChange(RFBClient*, bool sleeping) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (isSleepNotificationEnabled())
        m_displaySleepObservers.perform(this, sleeping);
    return KResultOK;
}

KResult RFBConnection::rfbClientCursorVisibilityDidChange(RFBClient*, bool visible) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    cursorVisibilityObservers.perform(static_cast<VLRemoteConnection*>(this), visible);
    return KResultOK;
}

KResult RFBConnection::rfbClientScreenLockDidChange(RFBClient*, bool locked) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (isCancelled())
        return KResultOK;
    // The result goes back to the client, so a failure here is not swallowed as it is in the
    // callbacks that return KResultOK regardless.
    return screenLockDidChange(locked);
}

KResult RFBConnection::rfbClientDidReceiveFileRequest(RFBClient*, KString* path) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (isCancelled() || !m_fileTransferManager)
        return KResultOK;
    // Only the files the user dropped go to the server, and only while that drop is pending: a
    // server asking at any other time gets nothing.
    const std::vector<std::string> files = appleDrag()->pendingDroppedFiles();
    if (files.empty() || !path || !path->UTF8String()) {
        logMessage(kModule, this, kLogInfo, "file request from the server without a pending drop, ignored");
        return KResultOK;
    }
    // The list was copied out of the drag object above, so finishing the session afterwards cannot
    // change what is being sent. The server's path is only handed along with it and does not
    // choose the files.
    m_fileTransferManager->sendFilesToServer(files, path->UTF8String());
    appleDrag()->finishSession();
    return KResultOK;
}

// The lock covers just the copying of the pointer. The command is then processed without this
// method holding m_mutex, and the local smart pointer keeps the manager alive even if the field is
// cleared meanwhile.
KResult RFBConnection::rfbClientDidReceiveFileCopy(RFBClient*, uint32_t sessionId, uint16_t command, KData* payload) {
    KSmartPtr<RFBAppleFileTransferManager> manager;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        manager = m_fileTransferManager;
    }
    if (manager)
        manager->processFileCopyCommand(sessionId, command, payload);
    return KResultOK;
}
