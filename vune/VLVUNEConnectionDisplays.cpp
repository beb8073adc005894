/*
 * Turns the display information a remote host sends into running video: it publishes the display
 * list to the settings, picks the main display's size and quality, and opens a further module for
 * each other display when all are shown. Display information drives the flow, from publishing
 * through planning to the start; frames and format changes then come back through observers that
 * place layers and scales. State is shared with the connection and guarded by its mutex, while a
 * module's own lock is taken before that mutex, so methods gather values under the mutex and call
 * modules after letting it go. Planning and opening are separate steps: a plan sets a flag, and a
 * later call opens what was planned. A size chosen by the owner, a postponed scale or a played
 * recording changes which of these steps runs.
 */
#include "VLVUNEConnectionDisplays.h"

#include "VLRemoteConnectionVLP.h"
#include "display/VLDisplayInfo.h"

#include "connection/MVLPLayerFactory.h"
#include "connection/MVLPRenderer.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "entries/RFBSettings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
const char kModule[] = "RemoteConnVLP";

// The display list's first two entries: every display in one view, and one window for each.
constexpr int32_t kAllDisplaysMerged = -1;
// The settings hold the active display as an unsigned number, so -1 and -2 are stored as
// 0xFFFFFFFF and 0xFFFFFFFE. Cast the stored value back to int32_t before comparing it with either
// constant.
constexpr int32_t kAllDisplaysWindowed = -2;

// Both entries built here carry the size of the whole desktop in pixels, so a viewer can tell them
// apart by their negative id alone.
KSmartPtr<KDictionary> wholeDesktopEntry(int32_t displayID, const KIntRect& desktop) {
    KSmartPtr<KMutableDictionary> entry = KMutableDictionary::dictionary();
    entry->setObjectForKey(KNumber::numberWithInt(displayID), KSTR("displayId"));
    entry->setObjectForKey(KNumber::numberWithLongLong(desktop.width), KSTR("width"));
    entry->setObjectForKey(KNumber::numberWithLongLong(desktop.height), KSTR("height"));
    return entry;
}

}  // namespace

// Null settings, a missing value, a value that is not a string and an unknown text all give 0, so
// callers need no check first. Callers compare these levels rather than the strings, so two
// unknown texts count as the same quality and do not restart the video.
int64_t VLVUNEConnectionDisplays::qualityLevel(RFBServerSettings* settings) {
    KSmartPtr<KObject> value = settings ? settings->valueForKey(KSTR("vlp.qualityLevel")) : nullptr;
    KString* level = kQueryClass<KString>(value.get());
    const char* text = level && level->UTF8String() ? level->UTF8String() : "";
    if (std::strcmp(text, "vlp.qualityLevel.balanced") == 0)
        return 1;
    if (std::strcmp(text, "apple.qualityLevel.sharp") == 0)
        return 2;
    return 0;
}

// Rewrites the display list and mode ids from the last display information. It must run under the
// connection's mutex and before planFurtherDisplays and mainVideoTarget, because it may replace
// the active display id that both of them read.
void VLVUNEConnectionDisplays::publishDisplayModes() {
    VLRemoteConnectionVLP& c = m_connection;
    if (!c.m_vlpSettings)
        return;
    const KIntRect& desktop = m_displayInfo.physicalRect;
    KSmartPtr<KMutableArray> list = KMutableArray::array();
    list->addObject(wholeDesktopEntry(kAllDisplaysMerged, desktop).get());
    list->addObject(wholeDesktopEntry(kAllDisplaysWindowed, desktop).get());
    const int32_t active = int32_t(c.m_vlpSettings->activeDisplayID());
    bool matched = false;
    // An entry that is skipped still uses up its index. Mode key i therefore stays with entry i of
    // the desktop's list, which applySettings relies on when it pairs a changed mode with a
    // display id.
    for (uint64_t i = 0; m_displayInfo.displays && i < m_displayInfo.displays->count(); ++i) {
        VLDisplayInfo* display = kQueryClass<VLDisplayInfo>(m_displayInfo.displays->objectPointerAtIndex(i));
        if (!display)
            continue;
        list->addObject(display->dictionary().get());
        // Mode keys exist for the first ten displays only; later ones keep none.
        KSmartPtr<VLDisplayMode> mode = display->currentMode();
        // Written even for a display without a current mode, so the key does not keep the mode id
        // of another display that had this index in earlier display information.
        c.m_vlpSettings->setDisplayModeID(int32_t(i), mode ? mode->modeID : 0xFFFFFFFFu);
        matched = matched || display->displayID() == active;
    }
    c.m_vlpSettings->setDisplayList(list.get());
    // With displays 1 and 2 on the desktop, an active id of 5 falls back to -1, while -2 is kept
    // because it names no single display.
    if (!matched && active != kAllDisplaysWindowed && active != kAllDisplaysMerged) {
        logMessage(kModule, &c, kLogDebug, "active display %d is not on the remote desktop, showing all displays",
                   int(active));
        // The fallback is stored, not just used here, so the plan for further displays and the
        // choice of the main video see the same active display.
        c.m_vlpSettings->setActiveDisplayID(uint32_t(kAllDisplaysMerged));
    }
}

// Works out which display the main module shows, the size to ask for and the area it covers.
// Callers hold the connection's mutex. On false the target may already be partly filled and must
// not be used; that happens without display information or when the size has no area.
bool VLVUNEConnectionDisplays::mainVideoTarget(VideoTarget* target) {
    VLRemoteConnectionVLP& c = m_connection;
    if (!m_hasDisplayInfo)
        return false;
    const int32_t active = c.m_vlpSettings ? int32_t(c.m_vlpSettings->activeDisplayID()) : kAllDisplaysMerged;
    // All displays: the main one is what the main video shows (the further displays have
    // channels of their own). One display: that display, the first when the list lacks it.
    const int32_t wanted =
        active == kAllDisplaysMerged || active == kAllDisplaysWindowed ? m_displayInfo.mainDisplayID : active;
    KSmartPtr<KMutableArray> displays = m_displayInfo.displays;
    VLDisplayInfo* chosen = nullptr;
    int64_t index = 0;
    for (uint64_t i = 0; displays && i < displays->count(); ++i) {
        VLDisplayInfo* display = kQueryClass<VLDisplayInfo>(displays->objectPointerAtIndex(i));
        if (display && display->displayID() == wanted) {
            chosen = display;
            index = int64_t(i);
            break;
        }
    }
    // No match leaves the index at 0, which is the right one for the first display. If that entry
    // is not a display object either, chosen stays null and the desktop's own rectangles are used
    // below.
    if (!chosen && displays && displays->count() > 0) {
        logMessage(kModule, &c, kLogDebug, "didn't find display %x, using first display", unsigned(wanted));
        chosen = kQueryClass<VLDisplayInfo>(displays->objectPointerAtIndex(0));
    }
    if (chosen) {
        target->displayID = uint32_t(chosen->displayID());
        target->index = index;
        target->physical = chosen->physicalRect();
        target->logical = chosen->logicalRect();
    } else {
        // A desktop without a display list is one display, the main one.
        target->displayID = uint32_t(m_displayInfo.mainDisplayID);
        target->index = 0;
        target->physical = m_displayInfo.physicalRect;
        target->logical = m_displayInfo.logicalRect;
    }
    target->quality = qualityLevel(c.m_vlpSettings.get());
    // The flag comes from requestDesktopSize and the size from setDesktopSize. Until the owner has
    // given a positive size, the rectangles found above stand.
    if (m_customDesktopSize && m_customSize.width > 0 && m_customSize.height > 0) {
        // The server makes its desktop at the size the viewer chose.
        target->physical = KIntRect{0, 0, m_customSize.width, m_customSize.height};
        target->logical = target->physical;
    }
    if (target->physical.width <= 0 || target->physical.height <= 0)
        return false;
    // With scaling, a display of more pixels than points (a high-density screen) is asked for in
    // about 1.2 pixels to the point at most; a desktop the server makes at the viewer's own size is
    // asked for as it is.
    if (c.m_vlpSettings && c.m_vlpSettings->boolForKey(KSTR("vlp.enableScaling")) && !m_displayInfo.hasCustom) {
        // A display of 2880x1800 pixels and 1440 points, viewed at scale 1.0, is asked for as
        // 1728x1080. Only the physical size shrinks; the logical size stays, since it is the area
        // the picture has to cover.
        const KIntSize size = scaledVideoSize(target->physical.width, target->physical.height, target->logical.width,
                                              serverScale(target->displayID), true);
        target->physical.width = size.width;
        target->physical.height = size.height;
    }
    logMessage(kModule, &c, kLogDebug, "resulting physical %d:%d for main display", int(target->physical.width),
               int(target->physical.height));
    // Tested a second time because scaling rounds down and can turn a very small side into 0.
    return target->physical.width > 0 && target->physical.height > 0;
}

// Call it without the connection's mutex: startVideo takes the module's lock, which comes first in
// the lock order. The frame buffer and module must be held by the caller, as the main display may
// be given others meanwhile. A null input means that no display id is sent.
void VLVUNEConnectionDisplays::startMainVideo(VLPVideoClient* video, RFBFramebuffer* frameBuffer,
                                              const VideoTarget& target, VLPInputClient* input) {
    VLRemoteConnectionVLP& c = m_connection;
    // The input channel is told the display: here when it has started, else when it starts.
    const int64_t tell = input ? displayToTell(input, nullptr, target.displayID) : -1;
    logMessage(kModule, &c, kLogDebug, "starting video for display %x", unsigned(target.displayID));
    KSmartPtr<MVLPRenderer> renderer;
    {
        // The views name the display a scale is for by their layers' identifier.
        KLocker<KRecursiveMutex> lock(c.m_mutex);
        renderer = c.m_renderer;
        for (VLPLayer* layer : {c.m_mainLayer.get(), c.m_mainVideoLayer.get()})
            if (layer)
                layer->setDisplayID(int32_t(target.displayID));
        // The mutex was free since the caller picked this module, so another may have taken its
        // place. Only a start of the current module may mark the main display as started.
        if (video == c.m_mainDisplay->videoModule.get()) {
            c.m_mainDisplay->displayID = int32_t(target.displayID);
            c.m_mainDisplay->videoStarted = true;
        }
    }
    // What a later change of the stream's format measures its scale against.
    m_mainDesktopWidth = target.logical.width;
    m_mainDesktopHeight = target.logical.height;
    // The stream is asked for in physical pixels but shown over the logical size, starting at 0,0.
    // Where several displays share the view, onVideoFormatChanged later moves it to the main
    // display's place on the desktop.
    video->startVideo(frameBuffer, target.displayID, target.index, target.physical.width, target.physical.height,
                      KIntRect{0, 0, target.logical.width, target.logical.height}, target.quality, renderer.get());
    // Sent after the start. A value of -1 means the input module has not started yet or already
    // knows this display.
    if (input && tell >= 0)
        input->sendSetDisplay(uint32_t(tell));
}

// The share of the area's width that the stream fills, at most 1.0: a stream 960 wide over 1440
// points gives about 0.67, one 1728 wide gives 1.0. An unknown width on either side also gives
// 1.0, which avoids a division by zero.
double VLVUNEConnectionDisplays::streamScale(int64_t streamWidth, int64_t areaWidth) {
    return streamWidth > 0 && areaWidth > 0 ? std::min(1.0, double(streamWidth) / double(areaWidth)) : 1.0;
}

// Fits the main frame buffer and the viewer's desktop to the size the stream really has. The
// scale, rectangle and new desktop size are worked out under the connection's mutex and handed out
// after it is released. A format without a size passes on scale 1.0 and an empty rectangle.
void VLVUNEConnectionDisplays::onVideoFormatChanged(VLPVideoClient* module, RFBFramebuffer* frameBuffer,
                                                    KMediaType* type) {
    VLRemoteConnectionVLP& c = m_connection;
    if (!module || !frameBuffer || !type)
        return;
    const int64_t width = type->intForKey(kKMediaTypeWidth);
    const int64_t height = type->intForKey(kKMediaTypeHeight);
    double scale = 1.0;
    KIntRect displayRect{0, 0, 0, 0};
    KIntRect resized{0, 0, 0, 0};
    {
        // The module's lock (held here) comes before the connection's.
        KLocker<KRecursiveMutex> lock(c.m_mutex);
        // A module that has been replaced can still report a format. Its size must not reach the
        // display that the new module serves.
        if (c.m_stopped || module != c.m_mainDisplay->videoModule.get())
            return;
        if (width > 0 && height > 0) {
            if (m_displayInfo.hasCustom && !m_allDisplays) {
                // The server made its desktop at the size asked for: the desktop is the stream's.
                m_mainShownSize = KIntSize{int32_t(width), int32_t(height)};
                scale = streamScale(width, width);
            } else {
                // A scaled-down stream covers the display's area; a stream as wide or wider is
                // shown one to one.
                scale = streamScale(width, m_mainDesktopWidth);
                // On a display of 1440x900 points, a stream 960 wide keeps the shown size at
                // 1440x900 and is stretched over it, while a stream of 1728x1080 makes the shown
                // size 1728x1080.
                m_mainShownSize = scale < 1.0 ? KIntSize{int32_t(m_mainDesktopWidth), int32_t(m_mainDesktopHeight)}
                                              : KIntSize{int32_t(width), int32_t(height)};
            }
            displayRect =
                m_allDisplays ? m_mainDisplayRect : KIntRect{0, 0, m_mainShownSize.width, m_mainShownSize.height};
            // With all displays in view the desktop's size comes from the display information, so
            // the format of one stream must not change it. Before the first frame no size change
            // is announced from here.
            if (c.m_renderer && c.m_mainDisplay->firstFrameShown && !m_allDisplays) {
                const KIntRect desktop = c.m_renderer->desktopRect();
                if (desktop.width != m_mainShownSize.width || desktop.height != m_mainShownSize.height) {
                    resized = KIntRect{0, 0, m_mainShownSize.width, m_mainShownSize.height};
                    c.m_renderer->setDesktopRect(resized);
                }
            }
        }
        logMessage(kModule, &c, kLogDebug, "video format %dx%d, frame buffer scale %f", int(width), int(height), scale);
    }
    // Done after the connection's mutex is released, because viewers take the frame buffer's lock
    // first and the opposite order could deadlock.
    frameBuffer->setScale(scale);
    module->setDisplayRect(displayRect);
    // A width of 0 means that the desktop kept its size; observers are told of real changes alone,
    // and without the mutex held.
    if (resized.width > 0)
        c.sizeObservers.perform(static_cast<VLRemoteConnection*>(&c), resized.width, resized.height);
}

void VLVUNEConnectionDisplays::onFurtherFormatChanged(const std::shared_ptr<FurtherDisplay>& display,
                                                      VLPVideoClient* module, KMediaType* type) {
    VLRemoteConnectionVLP& c = m_connection;
    if (!module || !type)
        return;
    const int64_t width = type->intForKey(kKMediaTypeWidth);
    KIntRect area{0, 0, 0, 0};
    {
        // The observer's shared pointer keeps the display alive but does not prove that it is
        // still in use. takeFurtherDisplays may have emptied the list meanwhile, and a display no
        // longer in it is ignored.
        KLocker<KRecursiveMutex> lock(c.m_mutex);
        if (c.m_stopped ||
            std::find(m_furtherDisplays.begin(), m_furtherDisplays.end(), display) == m_furtherDisplays.end())
            return;
        area = display->logical;
    }
    const double scale = streamScale(width, area.width);
    logMessage(kModule, &c, kLogDebug, "video format %dx%d for display %x, frame buffer scale %f", int(width),
               int(type->intForKey(kKMediaTypeHeight)), unsigned(display->remote->displayID), scale);
    display->remote->frameBuffer->setScale(scale);
    // Every stream of the display covers where it lies, whatever its size.
    module->setDisplayRect(area);
}

// Gives the stream size to ask for when the view shows a display smaller than its pixels. For
// 2880x1800 pixels over 1440 points at scale 0.5 the factor is 0.5 * 1440 * 1.2 / 2880 = 0.3, so
// the main display is asked for as 864x540. The result is never larger than the physical size by
// more than the rounding to an even width.
KIntSize VLVUNEConnectionDisplays::scaledVideoSize(int64_t physicalWidth, int64_t physicalHeight, int64_t logicalWidth,
                                                   double scale, bool mainDisplay) {
    KIntSize size{int32_t(physicalWidth), int32_t(physicalHeight)};
    if (physicalWidth <= 0 || physicalHeight <= 0)
        return size;
    // How far the view shrinks the display's pixels, with a fifth to spare.
    const double factor = double(float(scale * double(logicalWidth) * 1.2 / double(physicalWidth)));
    // Written as a negation so that a factor that is not a number also returns the full size. A
    // factor of 1 or more would enlarge the stream without adding detail, and 0 or less would
    // leave no picture.
    if (!(factor < 1.0) || factor <= 0)
        return size;
    // The width is rounded up to even: 1537 becomes 1538 and 1536 stays. The height follows the
    // rounded width, so 2560x1440 at a width of 1538 becomes 865 high and keeps its proportions. A
    // further display has each side cut down separately.
    if (mainDisplay) {
        // An even width, the height in proportion.
        const int64_t width = (int64_t(factor * double(physicalWidth)) + 1) & ~int64_t(1);
        size.width = int32_t(width);
        size.height = int32_t(physicalHeight * width / physicalWidth);
    } else {
        size.width = int32_t(factor * double(physicalWidth));
        size.height = int32_t(factor * double(physicalHeight));
    }
    return size;
}

// A display for which no scale was taken counts as shown at full size.
double VLVUNEConnectionDisplays::serverScale(int64_t displayID) {
    const auto found = m_serverScales.find(displayID);
    return found == m_serverScales.end() ? 1.0 : found->second;
}

// Stores the scale for a display and tells whether running video has to be restarted for it. The
// caller holds the connection's mutex and does the restart itself.
bool VLVUNEConnectionDisplays::takeServerScale(int32_t displayID, double scale) {
    VLRemoteConnectionVLP& c = m_connection;
    logMessage(kModule, &c, kLogDebug, "set server scale %f for display %d", scale, int(displayID));
    const double current = serverScale(displayID);
    // A small step down is ignored, so shrinking a view a little does not restart the stream; the
    // larger picture still serves. The step is measured from the stored scale: from 1.0, a move to
    // 0.85 is dropped, and a later move to 0.75 is taken. A step up is not held back here, since
    // the stream would have too few pixels.
    if (current > scale && current - scale < 0.2) {
        logMessage(kModule, &c, kLogDebug, "little scale change %f for display %d, ignoring", current - scale,
                   int(displayID));
        return false;
    }
    // Scales are floating-point numbers, so a difference this small counts as no change.
    if (std::fabs(scale - current) <= 1e-5)
        return false;
    m_serverScales[displayID] = scale;
    // The scale stays stored while scaling is off, so it is already known when scaling is switched
    // on; until then it gives no cause for a restart.
    return c.m_vlpSettings && c.m_vlpSettings->boolForKey(KSTR("vlp.enableScaling"));
}

// Takes the scale a view shows a display at. The answer is OK also when the scale is postponed,
// ignored or merely stored. Before the first frame is awaited or shown no restart is needed,
// because mainVideoTarget reads the stored scale when the video starts.
KResult VLVUNEConnectionDisplays::setServerScale(int32_t display, double scale) {
    VLRemoteConnectionVLP& c = m_connection;
    KLocker<KRecursiveMutex> lock(c.m_mutex);
    if (c.m_reconnecting) {
        logMessage(kModule, &c, kLogDebug, "postponing set server scale %f", scale);
        // One scale is kept for each display, so a newer one replaces an older one while the
        // session reconnects. takePostponedScales applies them later.
        m_pendingScales[display] = scale;
        return KResultOK;
    }
    // A played recording's video is what was recorded: a scale cannot change it.
    if (takeServerScale(display, scale) && c.m_state > VLRemoteConnectionVLP::stateWaitFirstFrame && !c.m_stopped &&
        !c.m_playback.isPlayer())
        restartScaledVideo();
    return KResultOK;
}

// The size to ask for a further display, by the same scaling rule as the main one but with its own
// stored scale. It reads the settings and scales, so the connection's mutex must be held.
KIntSize VLVUNEConnectionDisplays::furtherVideoSize(const FurtherDisplay& display) {
    VLRemoteConnectionVLP& c = m_connection;
    KIntSize size{int32_t(display.physical.width), int32_t(display.physical.height)};
    // As the main display: a desktop the server makes at the viewer's own size is asked for as
    // it is.
    if (c.m_vlpSettings && c.m_vlpSettings->boolForKey(KSTR("vlp.enableScaling")) && !m_displayInfo.hasCustom)
        size = scaledVideoSize(display.physical.width, display.physical.height, display.logical.width,
                               serverScale(display.remote->displayID), false);
    return size;
}

// Applies the scales kept during a reconnect. The result includes a restart still owed from an
// earlier call, since m_scaleRestart stays set until takeScaleRestart or restartScaledVideo clears
// it. The loop does not stop at the first scale that asks for a restart, or the remaining ones
// would be lost.
bool VLVUNEConnectionDisplays::takePostponedScales() {
    const std::map<int64_t, double> pending = m_pendingScales;
    m_pendingScales.clear();
    for (const std::pair<const int64_t, double>& scale : pending)
        if (takeServerScale(int32_t(scale.first), scale.second))
            m_scaleRestart = true;
    return m_scaleRestart;
}

// Reads and clears the flag in one step, so that one pending change leads to one restart. Call it
// with the connection's mutex held.
bool VLVUNEConnectionDisplays::takeScaleRestart() {
    const bool restart = m_scaleRestart;
    m_scaleRestart = false;
    return restart;
}

// Starts the main and further streams again at their newly scaled sizes. It is entered and left
// with the connection's mutex held but lets it go in between. That mutex is recursive and unlock
// gives back one level, so the caller must hold it exactly once.
void VLVUNEConnectionDisplays::restartScaledVideo() {
    VLRemoteConnectionVLP& c = m_connection;
    m_scaleRestart = false;
    VideoTarget target;
    if (!c.m_mainDisplay->videoModule || !mainVideoTarget(&target))
        return;
    // Held by reference count, because the main display may be given another module or frame
    // buffer while the mutex is free.
    KSmartPtr<VLPVideoClient> video = c.m_mainDisplay->videoModule;
    KSmartPtr<RFBFramebuffer> frameBuffer = c.m_mainDisplay->frameBuffer;
    struct Further {
        std::shared_ptr<FurtherDisplay> display;
        KIntSize size;
    };
    // The sizes are computed now, since they depend on settings and scales that the mutex guards.
    // The shared pointers keep the displays alive even if the list is emptied before the loop
    // below reaches them.
    std::vector<Further> further;
    for (const std::shared_ptr<FurtherDisplay>& display : m_furtherDisplays)
        if (display->remote->videoModule)
            further.push_back(Further{display, furtherVideoSize(*display)});
    const int64_t quality = target.quality;
    const KSmartPtr<MVLPRenderer> renderer = c.m_renderer;
    // The modules' locks come before the connection's.
    c.m_mutex.unlock();
    // No input module is passed: a new scale changes the size asked for, not the display that is
    // shown.
    startMainVideo(video.get(), frameBuffer.get(), target);
    for (const Further& each : further) {
        const FurtherDisplay& display = *each.display;
        logMessage(kModule, &c, kLogDebug, "resulting physical %d:%d for display %d", int(each.size.width),
                   int(each.size.height), int(display.remote->displayID));
        display.remote->videoModule->startVideo(
            display.remote->frameBuffer.get(), uint32_t(display.remote->displayID), display.index, each.size.width,
            each.size.height, KIntRect{0, 0, display.logical.width, display.logical.height}, quality, renderer.get());
    }
    // Taken again for the caller, whose own lock object will release it.
    c.m_mutex.lock();
}

namespace {

// Whether a rectangle can be a frame buffer: the bounds of the VNC client's, which a texture and
// the memory of a frame buffer can hold.
bool showable(const KIntRect& rect) { return RFBSettings::isWithinDefaultFramebufferBounds(rect.width, rect.height); }

}  // namespace

// Display information without a size, or with a display larger than a frame buffer can be, ends
// the session with a code of its own.
KResult VLVUNEConnectionDisplays::displayInfoProblem(const VLPVideoClient::DisplayInfo& info) {
    if (info.physicalRect.width <= 0 || info.physicalRect.height <= 0)
        return KResultVLPBadDisplayInfo;
    KArray* displays = info.displays.get();
    // Without a list the desktop itself is the one display and has to fit. With a list each
    // display is tested alone, because each is drawn into a frame buffer of its own; two displays
    // that fit side by side pass even when the desktop they form is wider than the bounds.
    if (!displays || displays->count() == 0)
        return showable(info.physicalRect) ? KResultOK : KResultVLPDisplayTooLarge;
    for (uint64_t i = 0; i < displays->count(); ++i) {
        VLDisplayInfo* display = kQueryClass<VLDisplayInfo>(displays->objectPointerAtIndex(i));
        if (display && !showable(display->physicalRect()))
            return KResultVLPDisplayTooLarge;
    }
    return KResultOK;
}

// Called with the module's lock held. It checks the information, stores it, publishes and plans
// the displays, then either starts the main video, leaves that to the connection's thread or waits
// for the owner to choose a size.
void VLVUNEConnectionDisplays::onDisplayInfo(VLPVideoClient* module, RFBFramebuffer* frameBuffer,
                                             const VLPVideoClient::DisplayInfo& info) {
    VLRemoteConnectionVLP& c = m_connection;
    {
        // The module's lock (held here) comes before the connection's.
        KLocker<KRecursiveMutex> lock(c.m_mutex);
        if (c.m_stopped)
            return;
        if (module != c.m_mainDisplay->videoModule.get()) {
            logMessage(kModule, &c, kLogDebug, "msg from old %p video client, ignoring", static_cast<void*>(module));
            return;
        }
    }
    const KIntRect& physical = info.physicalRect;
    const KIntRect& logical = info.logicalRect;
    logMessage(kModule, &c, kLogDebug, "Got display info phys %d:%d %d:%d log %d:%d %d:%d hasCustom %d",
               int(physical.x), int(physical.y), int(physical.width), int(physical.height), int(logical.x),
               int(logical.y), int(logical.width), int(logical.height), int(info.hasCustom));
    const KResult invalid = displayInfoProblem(info);
    if (invalid < 0) {
        logMessage(kModule, &c, kLogDebug, "bad display info, failing");
        // Ended by the connection's thread, as a failed video is.
        KLocker<KRecursiveMutex> lock(c.m_mutex);
        // Tested again because the mutex was free during the check of the information. The first
        // error recorded is kept, so a later one does not hide its cause.
        if (c.m_stopped || c.m_errorReported || c.m_pendingError || module != c.m_mainDisplay->videoModule.get())
            return;
        c.m_pendingError = true;
        c.m_pendingErrorCode = invalid;
        c.m_condition->broadcast();
        return;
    }
    VideoTarget target;
    KSmartPtr<VLPInputClient> input;
    KIntRect resized{0, 0, 0, 0};
    bool startVideo = false;
    {
        // The module's lock (held here) comes before the connection's.
        KLocker<KRecursiveMutex> lock(c.m_mutex);
        // The mutex was free once more, so the session may have stopped or changed its module
        // since the first test. From here to the end of the block the state stays consistent.
        if (c.m_stopped || module != c.m_mainDisplay->videoModule.get()) {
            logMessage(kModule, &c, kLogDebug, "msg from old %p video client, ignoring", static_cast<void*>(module));
            return;
        }
        // The renderer is the owner's, set before the start: none is made here.
        m_displayInfo = info;
        m_hasDisplayInfo = true;
        m_sessionInfoReceived = true;
        c.m_mainDisplay->infoReceived = true;
        // New information calls for a new start of the stream; startMainVideo sets this again.
        c.m_mainDisplay->videoStarted = false;
        if (c.m_state == VLRemoteConnectionVLP::stateClientStarted)
            logMessage(kModule, &c, kLogDebug, "di in clientstarted");
        else if (c.m_state == VLRemoteConnectionVLP::stateWaitFirstFrame)
            logMessage(kModule, &c, kLogDebug, "di in waitfirstframe");
        else if (c.m_state == VLRemoteConnectionVLP::stateWaitNextFrame ||
                 c.m_state == VLRemoteConnectionVLP::statePlaying)
            // The session stays where it is: no frame would bring it back from waiting for the
            // next one, and view resizes are served only while it plays.
            logMessage(kModule, &c, kLogDebug, "di in playing or waitnextframe");
        // The order matters: publishing may replace the active display, planning reads it and sets
        // m_allDisplays and the main display's rectangle, and the code after this uses those.
        publishDisplayModes();
        planFurtherDisplays();
        if (!mainVideoTarget(&target)) {
            logMessage(kModule, &c, kLogDebug, "bad display info, failing");
            return;
        }
        // All displays at once: the whole desktop is shown, the main display where it lies. A
        // desktop whose size changed while it was shown (a display more or less, or displays of
        // another size) is told to the viewer.
        const KIntRect desktop = m_displayInfo.logicalRect;
        if (m_allDisplays && c.m_renderer && desktop.width > 0 && desktop.height > 0) {
            const KIntRect before = c.m_renderer->desktopRect();
            if (before.width != desktop.width || before.height != desktop.height) {
                c.m_renderer->setIsMerged(m_allDisplaysMerged);
                c.m_renderer->setDesktopRect(desktop);
                if (c.m_mainDisplay->firstFrameShown) {
                    for (VLPLayer* layer : {c.m_mainLayer.get(), c.m_mainVideoLayer.get()})
                        if (layer)
                            layer->setFrame(m_mainDisplayRect);
                    // A renderer that had no size yet was showing no desktop, so the viewer has no
                    // change to hear about.
                    if (before.width > 0 && before.height > 0)
                        resized = desktop;
                }
            }
        }
        if (c.m_state < VLRemoteConnectionVLP::stateWaitFirstFrame) {
            // Before the session waits for its first frame the information is only kept: the
            // connection's thread moves the session on once its channels have started, and the
            // video starts when the owner has heard of the authentication.
            c.m_condition->broadcast();
        } else {
            // Observers hear of it now because publishDisplayModes has just changed the display
            // list and perhaps the active display.
            performSelectorsWithObject(c.settingsObservers, &c);
            // The owner chooses the desktop's size; the video starts with the answer.
            const bool waitsForSize =
                requestDesktopSize() || (m_displayInfo.hasCustom && !m_allDisplays && !c.m_playback.isPlayer() &&
                                         c.m_state == VLRemoteConnectionVLP::stateWaitDesktopSize);
            // requestDesktopSize gives true for the first request alone. Information that arrives
            // again while the owner is still choosing is caught by the state test, so the video
            // does not start ahead of the answer.
            if (!waitsForSize) {
                input = c.m_input;
                startVideo = true;
            }
        }
    }
    // The connection's mutex has been released by now, as startMainVideo needs; the module's lock
    // is still held by the caller.
    if (startVideo)
        startMainVideo(module, frameBuffer, target, input.get());
    if (resized.width > 0)
        c.sizeObservers.perform(static_cast<VLRemoteConnection*>(&c), resized.width, resized.height);
}

// Brings together two events that can come in either order: the input module has started, and a
// display is shown. It returns the id once both are known and this module has not been told it,
// else -1. Showing display 3 before the input starts gives -1, the input's start then gives 3,
// showing 3 again gives -1 and showing 4 gives 4. A lock of its own lets it run without the
// connection's mutex.
int64_t VLVUNEConnectionDisplays::displayToTell(VLPInputClient* input, VLPInputClient* started, int64_t shown) {
    std::lock_guard<std::mutex> lock(m_displayTellLock);
    if (started)
        m_inputStarted = started;
    if (shown >= 0)
        m_shownDisplayID = shown;
    if (!input || input != m_inputStarted || m_shownDisplayID < 0 ||
        (m_displayToldTo == input && m_displayToldID == m_shownDisplayID))
        return -1;
    // Noted as told before the caller sends it, so two threads arriving together do not both send.
    // A caller that gets an id must therefore send it.
    m_displayToldTo = input;
    m_displayToldID = m_shownDisplayID;
    return m_shownDisplayID;
}

// ---- Further displays.

void VLVUNEConnectionDisplays::planFurtherDisplays() {
    // Makes a plan and opens nothing: it fills m_wantedFurther and leaves the modules to
    // openFurtherDisplays, which has to let the connection's mutex go. The mutex is held here
    // throughout.
    VLRemoteConnectionVLP& c = m_connection;
    if (c.m_playback.isPlayer()) {
        // A recording's further displays come with its channels.
        logMessage(kModule, &c, kLogDebug, "Reconfiguring displays (playback)");
        layOutPlayedDisplays();
        if (!m_allDisplays)
            logMessage(kModule, &c, kLogDebug, "main display id %x", unsigned(m_displayInfo.mainDisplayID));
        return;
    }
    logMessage(kModule, &c, kLogDebug, "Reconfiguring displays");
    // The main module keeps drawing into its layers: not every reconfiguration starts its stream
    // again, and one it let go of would stay blank; showMainLayer swaps the layers on screen.
    std::vector<FurtherDisplay> wanted;
    const int32_t active = c.m_vlpSettings ? int32_t(c.m_vlpSettings->activeDisplayID()) : kAllDisplaysMerged;
    KSmartPtr<KMutableArray> displays = m_displayInfo.displays;
    // With fewer than two displays there is nothing to add to the main video, so the loop below is
    // skipped and the plan stays empty.
    const bool all = m_hasDisplayInfo && !c.m_playback.isPlayer() &&
                     (active == kAllDisplaysMerged || active == kAllDisplaysWindowed) && displays &&
                     displays->count() >= 2;
    bool mainFound = false;
    KIntRect mainRect{0, 0, 0, 0};
    for (uint64_t i = 0; all && i < displays->count(); ++i) {
        VLDisplayInfo* display = kQueryClass<VLDisplayInfo>(displays->objectPointerAtIndex(i));
        if (!display)
            continue;
        // The main display is left out of the plan because the main module already shows it; just
        // its place on the desktop is kept.
        if (display->displayID() == m_displayInfo.mainDisplayID) {
            mainFound = true;
            mainRect = display->logicalRect();
            continue;
        }
        FurtherDisplay further;
        further.remote->displayID = int32_t(display->displayID());
        further.index = int64_t(i);
        further.physical = display->physicalRect();
        further.logical = display->logicalRect();
        if (further.physical.width > 0 && further.physical.height > 0)
            wanted.push_back(further);
    }
    // Without the main display in the list there is no rectangle to place its picture at, so the
    // plan is dropped and the single view is used.
    if (!mainFound)
        wanted.clear();
    m_allDisplays = !wanted.empty();
    m_allDisplaysMerged = active != kAllDisplaysWindowed;
    m_mainDisplayRect = mainRect;
    m_wantedFurther = wanted;
    // Set even when the plan is empty, so that displays opened for an earlier plan are closed by
    // the next openFurtherDisplays.
    m_furtherChanged = true;
    if (c.m_condition)
        c.m_condition->broadcast();
}

// Takes the further displays out of use and hands their modules to the caller, which stops them
// once the connection's mutex is free. Emptying the list is what makes late frames and formats of
// these modules be ignored.
std::vector<KSmartPtr<VLPVideoClient>> VLVUNEConnectionDisplays::takeFurtherDisplays() {
    VLRemoteConnectionVLP& c = m_connection;
    std::vector<KSmartPtr<VLPVideoClient>> modules;
    for (const std::shared_ptr<FurtherDisplay>& display : m_furtherDisplays) {
        // A saved layer keeps showing the display's last picture until the next first frame.
        if (display->added && c.m_renderer && !c.isSavedLayer(display->added))
            c.m_renderer->removeLayer(display->added);
        display->added = nullptr;
        if (display->remote->videoModule)
            modules.push_back(display->remote->videoModule);
    }
    m_furtherDisplays.clear();
    m_furtherChanged = false;
    return modules;
}

// Call this without the connection's mutex, because stopping a module takes that module's lock.
void VLVUNEConnectionDisplays::stopFurtherDisplays(const std::vector<KSmartPtr<VLPVideoClient>>& modules) {
    for (const KSmartPtr<VLPVideoClient>& module : modules) {
        logMessage(kModule, module.get(), kLogDebug, "stopping additional display client %p",
                   static_cast<void*>(module.get()));
        module->stop();
    }
}

// Builds the frame buffer, layers, module and observers of one display but starts nothing. The
// observers are in place before the start, so the first display information is not missed.
void VLVUNEConnectionDisplays::makeFurtherDisplayModule(const std::shared_ptr<FurtherDisplay>& display,
                                                        MVLPLayerFactory* factory, VLPRecording* recording) {
    VLRemoteConnectionVLP& c = m_connection;
    display->remote->frameBuffer = RFBFramebuffer::framebufferWithFixedFormat(0);
    display->remote->frameBuffer->setInternalFormat(KBitmapFormatRGBA32);
    // Without a factory the display has no layers and is not drawn on the renderer, but its frame
    // buffer still receives pictures.
    if (factory) {
        display->layer = factory->layerWithFramebuffer(display->remote->frameBuffer.get());
        display->videoLayer = factory->videoLayer();
        for (VLPLayer* layer : {display->layer.get(), display->videoLayer.get()})
            if (layer)
                layer->setDisplayID(int32_t(display->remote->displayID));
    }
    display->remote->videoModule = kNew<VLPVideoClient>(c.hardwareDecodingOff(), c.hevcOff(), true, recording);
    logMessage(kModule, &c, kLogDebug, "created video client %p",
               static_cast<void*>(display->remote->videoModule.get()));
    // The module holds its observers, and the observers only a weak hold on the display.
    VLVUNEConnectionDisplays* self = this;
    std::weak_ptr<FurtherDisplay> weak = display;
    display->remote->videoModule->displayInfoObservers.push_back(
        [self, weak](VLPVideoClient* module, const VLPVideoClient::DisplayInfo&) {
            if (std::shared_ptr<FurtherDisplay> held = weak.lock())
                self->onFurtherDisplayInfo(held, module);
        });
    display->remote->videoModule->mediaTypeObservers.push_back([self, weak](VLPVideoClient* module, KMediaType* type) {
        if (std::shared_ptr<FurtherDisplay> held = weak.lock())
            self->onFurtherFormatChanged(held, module, type);
        // Outside the test above on purpose: the module gets this call even when its display is
        // already gone.
        module->resumeWorker();
    });
    display->remote->videoModule->newFrameObservers.push_back([self, weak](VLPVideoClient* module) {
        if (std::shared_ptr<FurtherDisplay> held = weak.lock())
            self->onFurtherFrame(held, module->showsVideo());
        module->resumeWorker();
    });
}

// Replaces the running further displays with the planned ones. It is entered and left with the
// connection's mutex held once and lets it go while modules stop and start, so callers must not
// rely on state they read before the call.
void VLVUNEConnectionDisplays::openFurtherDisplays() {
    VLRemoteConnectionVLP& c = m_connection;
    if (!m_furtherChanged)
        return;
    // Cleared before the mutex is let go. A plan made during that time sets it again, and the next
    // call opens the newer plan.
    m_furtherChanged = false;
    std::vector<KSmartPtr<VLPVideoClient>> old = takeFurtherDisplays();
    KSmartPtr<VLPTransportSrc> source = c.m_transportSource;
    KSmartPtr<VLPTransportDest> destination = c.m_transportDestination;
    std::vector<std::shared_ptr<FurtherDisplay>> made;
    // After a stop or without a transport no new displays are made, but the old modules are still
    // stopped below.
    if (!c.m_stopped && source && destination) {
        KSmartPtr<MVLPLayerFactory> factory = MVLPLayerFactory::sharedFactory();
        for (const FurtherDisplay& wanted : m_wantedFurther) {
            auto display = std::make_shared<FurtherDisplay>(wanted);
            // Each opening is a display of its own; the plan keeps only its id.
            display->remote = kNew<VLRemoteDisplay>();
            display->remote->displayID = wanted.remote->displayID;
            makeFurtherDisplayModule(display, factory.get(), c.m_recordingPart.recording().get());
            made.push_back(display);
        }
    }
    // The list is filled before the modules start, because the observers ignore a display that is
    // not in it and the first display information would otherwise be lost.
    m_furtherDisplays = made;
    KSmartPtr<RFBServerSettings> settings = c.videoSettings();
    // Under a lock of the module's own that takes no other.
    for (const std::shared_ptr<FurtherDisplay>& display : made)
        display->remote->videoModule->setRenderer(c.m_renderer.get());
    // The modules' locks and the transport's come before the connection's.
    c.m_mutex.unlock();
    // The old modules stop before the new ones start, so one display is not served by two of them
    // at once.
    stopFurtherDisplays(old);
    VLVUNEConnectionDisplays* self = this;
    for (const std::shared_ptr<FurtherDisplay>& display : made) {
        // These take the module's lock, which never comes after the connection's.
        display->remote->videoModule->addErrorSubscriber(
            [self](VLPClientModule*, KResult code, const char* text) { self->onFurtherVideoFailed(code, text); });
        if (display->layer)
            display->remote->videoModule->setFrameBufferLayer(display->layer.get());
        if (display->videoLayer)
            display->remote->videoModule->setVideoLayer(display->videoLayer.get());
        logMessage(kModule, &c, kLogDebug, "starting video client for display %x",
                   unsigned(display->remote->displayID));
        display->remote->videoModule->startWithTransport(source.get(), destination.get(), settings.get());
    }
    c.m_mutex.lock();
}

// Each further module reports the desktop when it connects, and the answer is a request for the
// display it was opened for. The size and quality are read under the mutex and used after it.
void VLVUNEConnectionDisplays::onFurtherDisplayInfo(const std::shared_ptr<FurtherDisplay>& display,
                                                    VLPVideoClient* module) {
    VLRemoteConnectionVLP& c = m_connection;
    int64_t quality = 0;
    KIntSize size{0, 0};
    KSmartPtr<MVLPRenderer> renderer;
    {
        KLocker<KRecursiveMutex> lock(c.m_mutex);
        renderer = c.m_renderer;
        if (c.m_stopped ||
            std::find(m_furtherDisplays.begin(), m_furtherDisplays.end(), display) == m_furtherDisplays.end())
            return;
        logMessage(kModule, &c, kLogDebug, "didReceiveDisplayInfoOther for display %x",
                   unsigned(display->remote->displayID));
        display->remote->infoReceived = true;
        display->remote->firstFrameShown = false;
        // A negative recorded channel marks a live display. For a played one no start is sent, so
        // it is not marked as started.
        display->remote->videoStarted = display->recordedChannel < 0;
        quality = qualityLevel(c.m_vlpSettings.get());
        size = furtherVideoSize(*display);
    }
    if (display->recordedChannel >= 0) {
        // A played channel asks nothing: its recorded pictures go to the display's frame buffer.
        module->setFrameBuffer(display->remote->frameBuffer.get(), renderer.get());
        return;
    }
    logMessage(kModule, &c, kLogDebug, "resulting physical %d:%d for display %d", int(size.width), int(size.height),
               int(display->remote->displayID));
    module->startVideo(display->remote->frameBuffer.get(), uint32_t(display->remote->displayID), display->index,
                       size.width, size.height, KIntRect{0, 0, display->logical.width, display->logical.height},
                       quality, renderer.get());
}

// Opens a display for one recorded channel. Its id and place are unknown at first and are filled
// in by onPlayedStartVideo when the recorded start is read. The connection's mutex is held on
// entry and on return, but not while the module starts.
void VLVUNEConnectionDisplays::openPlayedFurtherDisplay(VLPTransportSrc* source, int64_t channel) {
    VLRemoteConnectionVLP& c = m_connection;
    auto display = std::make_shared<FurtherDisplay>();
    display->recordedChannel = channel;
    makeFurtherDisplayModule(display, MVLPLayerFactory::sharedFactory().get(), nullptr);
    VLVUNEConnectionDisplays* self = this;
    std::weak_ptr<FurtherDisplay> weak = display;
    display->remote->videoModule->recordedStartVideoObservers.push_back(
        [self, weak](VLPVideoClient*, uint32_t displayID) {
            if (std::shared_ptr<FurtherDisplay> held = weak.lock())
                self->onPlayedStartVideo(held, displayID);
        });
    // Added before the start, since onPlayedStartVideo ignores a display that is not in the list.
    m_furtherDisplays.push_back(display);
    KSmartPtr<RFBServerSettings> settings = c.videoSettings();
    // A reference of its own, as the mutex is released below and the owner could let go of the
    // source meanwhile.
    KSmartPtr<VLPTransportSrc> heldSource(source);
    KSmartPtr<VLPVideoClient> video = display->remote->videoModule;
    video->setRenderer(c.m_renderer.get());
    // The module's lock and the transport's come before the connection's.
    c.m_mutex.unlock();
    video->addErrorSubscriber(
        [self](VLPClientModule*, KResult code, const char* text) { self->onFurtherVideoFailed(code, text); });
    if (display->layer)
        video->setFrameBufferLayer(display->layer.get());
    if (display->videoLayer)
        video->setVideoLayer(display->videoLayer.get());
    logMessage(kModule, &c, kLogDebug, "starting recorded video chan %d for a further display", int(channel));
    video->setSettings(settings.get());
    video->startRecordedChannel(heldSource.get(), channel);
    c.m_mutex.lock();
}

void VLVUNEConnectionDisplays::onPlayedStartVideo(const std::shared_ptr<FurtherDisplay>& display, uint32_t displayID) {
    VLRemoteConnectionVLP& c = m_connection;
    KLocker<KRecursiveMutex> lock(c.m_mutex);
    if (c.m_stopped)
        return;
    logMessage(kModule, &c, kLogDebug, "got recorded startvideo for display %x", unsigned(displayID));
    if (std::find(m_furtherDisplays.begin(), m_furtherDisplays.end(), display) == m_furtherDisplays.end()) {
        logMessage(kModule, &c, kLogDebug, "display with video client not found, ignoring start video");
        return;
    }
    // From here on the display can be found by its id. If the desktop's list has no such id, its
    // rectangles stay as they were and a display still without a width does not count as laid out.
    display->remote->displayID = int32_t(displayID);
    for (uint64_t i = 0; m_displayInfo.displays && i < m_displayInfo.displays->count(); ++i) {
        VLDisplayInfo* info = kQueryClass<VLDisplayInfo>(m_displayInfo.displays->objectPointerAtIndex(i));
        if (info && uint32_t(info->displayID()) == displayID) {
            display->index = int64_t(i);
            display->physical = info->physicalRect();
            display->logical = info->logicalRect();
        }
    }
    // Now that this display may have a place, the view can switch from the main display alone to
    // the whole desktop.
    layOutPlayedDisplays();
    c.showMainLayer();
}

// Returns the module for the caller to stop after releasing the connection's mutex, or null when
// no display plays the channel.
KSmartPtr<VLPVideoClient> VLVUNEConnectionDisplays::closePlayedFurtherDisplay(int64_t channel) {
    VLRemoteConnectionVLP& c = m_connection;
    for (auto it = m_furtherDisplays.begin(); it != m_furtherDisplays.end(); ++it) {
        // A copy of the pointer, not a reference into the list: erase would otherwise destroy the
        // display before its module is returned.
        const std::shared_ptr<FurtherDisplay> display = *it;
        if (display->recordedChannel != channel)
            continue;
        logMessage(kModule, &c, kLogDebug, "closing disp %x", unsigned(display->remote->displayID));
        if (display->added && c.m_renderer)
            c.m_renderer->removeLayer(display->added);
        display->added = nullptr;
        m_furtherDisplays.erase(it);
        layOutPlayedDisplays();
        return display->remote->videoModule;
    }
    return nullptr;
}

// Decides whether a recording shows the whole desktop. That needs a further display with a known
// place and the main display in the list; with either missing the main display is shown alone.
void VLVUNEConnectionDisplays::layOutPlayedDisplays() {
    bool known = false;
    for (const std::shared_ptr<FurtherDisplay>& display : m_furtherDisplays)
        known = known || display->logical.width > 0;
    KIntRect mainRect{0, 0, 0, 0};
    bool mainFound = false;
    for (uint64_t i = 0; m_hasDisplayInfo && m_displayInfo.displays && i < m_displayInfo.displays->count(); ++i) {
        VLDisplayInfo* info = kQueryClass<VLDisplayInfo>(m_displayInfo.displays->objectPointerAtIndex(i));
        if (info && info->displayID() == m_displayInfo.mainDisplayID) {
            mainRect = info->logicalRect();
            mainFound = true;
        }
    }
    // A recording is played in one view.
    m_allDisplays = known && mainFound;
    m_allDisplaysMerged = true;
    m_mainDisplayRect = mainRect;
}

// Called for new pictures of a further display, with the module's lock before the connection's. It
// marks the frame buffer complete, notes how the stream is shown and brings the right layer onto
// the renderer.
void VLVUNEConnectionDisplays::onFurtherFrame(const std::shared_ptr<FurtherDisplay>& display, bool showsVideo) {
    VLRemoteConnectionVLP& c = m_connection;
    // The frame buffer's lock is not taken under the connection's (viewers take it first).
    display->remote->frameBuffer->setComplete(true);
    KLocker<KRecursiveMutex> lock(c.m_mutex);
    if (c.m_stopped ||
        std::find(m_furtherDisplays.begin(), m_furtherDisplays.end(), display) == m_furtherDisplays.end())
        return;
    if (!display->remote->firstFrameShown)
        logMessage(kModule, &c, kLogDebug, "didReceiveNewFrame for display %x", unsigned(display->remote->displayID));
    display->remote->firstFrameShown = true;
    // Noted anew with each frame, because a restarted stream may switch between the frame buffer
    // and the video layer; showFurtherLayers then swaps them.
    display->showsVideo = showsVideo;
    ++m_furtherFramesShown;
    showFurtherLayers();
}

// A failure of one further display is recorded as an error of the whole session. It is left
// pending and the condition is signalled, so the module's thread does not end the session itself.
// An error already reported or pending is kept.
void VLVUNEConnectionDisplays::onFurtherVideoFailed(KResult code, const char* text) {
    VLRemoteConnectionVLP& c = m_connection;
    logMessage(kModule, nullptr, kLogDebug, "additional display video failed: %d, %s", int(code),
               text ? text : "(no description)");
    KLocker<KRecursiveMutex> lock(c.m_mutex);
    if (c.m_stopped || c.m_errorReported || c.m_pendingError)
        return;
    if (text)
        c.m_lastError = KString::stringWithUTF8String(text);
    c.m_pendingError = true;
    c.m_pendingErrorCode = code;
    c.m_condition->broadcast();
}

void VLVUNEConnectionDisplays::showFurtherLayers() {
    VLRemoteConnectionVLP& c = m_connection;
    // Further layers wait for the main display's first frame. A picture that came earlier is not
    // lost: its display is marked as shown, and a later call adds the layer.
    if (!c.m_renderer || !c.m_mainDisplay->firstFrameShown || !m_allDisplays)
        return;
    for (const std::shared_ptr<FurtherDisplay>& display : m_furtherDisplays) {
        // The stream's pictures are either decoded into the frame buffer or shown by the video
        // layer; a new stream of the other kind puts its layer in the other's place.
        VLPLayer* shown = display->showsVideo && display->videoLayer ? display->videoLayer.get() : display->layer.get();
        if (!display->remote->firstFrameShown || !shown)
            continue;
        // On the desktop where the display lies, in the desktop's points.
        shown->setFrame(display->logical);
        // The renderer holds at most one layer for each further display. The old one is removed
        // before the new one is added, and a layer already in place just gets its frame updated.
        if (display->added != shown) {
            if (display->added)
                c.m_renderer->removeLayer(display->added);
            c.m_renderer->addLayer(shown);
            display->added = shown;
        }
    }
}

// Returns a copy of the list taken under the mutex. The displays in it are shared with the
// connection, so their fields still change and need the same mutex to be read.
std::vector<KSmartPtr<VLRemoteDisplay>> VLVUNEConnectionDisplays::furtherRemoteDisplays() {
    VLRemoteConnectionVLP& c = m_connection;
    KLocker<KRecursiveMutex> lock(c.m_mutex);
    std::vector<KSmartPtr<VLRemoteDisplay>> displays;
    for (const std::shared_ptr<FurtherDisplay>& display : m_furtherDisplays)
        displays.push_back(display->remote);
    return displays;
}

std::vector<uint32_t> VLVUNEConnectionDisplays::furtherDisplayIDs() {
    VLRemoteConnectionVLP& c = m_connection;
    KLocker<KRecursiveMutex> lock(c.m_mutex);
    std::vector<uint32_t> ids;
    for (const std::shared_ptr<FurtherDisplay>& display : m_furtherDisplays)
        ids.push_back(uint32_t(display->remote->displayID));
    return ids;
}

// The caller gets a counted reference, so the frame buffer outlives a display that is closed
// afterwards. An id without a further display gives null, and so does the main display's id.
KSmartPtr<RFBFramebuffer> VLVUNEConnectionDisplays::furtherDisplayFrameBuffer(uint32_t displayID) {
    VLRemoteConnectionVLP& c = m_connection;
    KLocker<KRecursiveMutex> lock(c.m_mutex);
    for (const std::shared_ptr<FurtherDisplay>& display : m_furtherDisplays)
        if (uint32_t(display->remote->displayID) == displayID)
            return display->remote->frameBuffer;
    return nullptr;
}

// The owner's answer to requestDesktopSize. A width or height of 0 or less declines to choose. The
// two scales are written to the log and have no effect on the size.
void VLVUNEConnectionDisplays::setDesktopSize(int64_t width, int64_t height, double desktopScale, double deviceScale) {
    VLRemoteConnectionVLP& c = m_connection;
    VideoTarget target;
    KSmartPtr<VLPVideoClient> video;
    KSmartPtr<RFBFramebuffer> frameBuffer;
    KSmartPtr<VLPInputClient> input;
    {
        KLocker<KRecursiveMutex> lock(c.m_mutex);
        logMessage(kModule, &c, kLogDebug, "desktop size %d:%d, normscale %f devscale %f", int(width), int(height),
                   desktopScale, deviceScale);
        // An answer is taken just while one is awaited, so a second or late answer cannot restart
        // the video or bring back an old state.
        if (c.m_stopped || c.m_state != VLRemoteConnectionVLP::stateWaitDesktopSize)
            return;
        // Undoes the pause made by requestDesktopSize; without it the transport would stay paused
        // after the answer.
        if (c.m_transportSource)
            c.m_transportSource->resume();
        // Without a size of the owner's the server's own display size is asked for.
        if (width > 0 && height > 0) {
            m_customSize = KIntSize{width, height};
            if (c.m_renderer)
                c.m_renderer->setDesktopRect(KIntRect{0, 0, width, height});
        }
        if (m_stateBeforeDesktopSize == VLRemoteConnectionVLP::stateChannelsStarted) {
            // Asked as the channels started: the authentication is reported now, and the video
            // starts once the owner has heard of it.
            c.sendAuthComplete();
            c.m_condition->broadcast();
            return;
        }
        // Returns to the state from before the question, so the session goes on where it was
        // interrupted.
        c.setState(m_stateBeforeDesktopSize);
        video = c.m_mainDisplay->videoModule;
        frameBuffer = c.m_mainDisplay->frameBuffer;
        if (!video || !frameBuffer || !mainVideoTarget(&target))
            return;
        input = c.m_input;
    }
    startMainVideo(video.get(), frameBuffer.get(), target, input.get());
}

// Asks the owner for a size the first time it is needed and returns true if the video must wait.
// Later calls return false but still set m_customDesktopSize, so mainVideoTarget goes on using the
// size already chosen.
bool VLVUNEConnectionDisplays::requestDesktopSize() {
    VLRemoteConnectionVLP& c = m_connection;
    if (!m_displayInfo.hasCustom || m_allDisplays || c.m_playback.isPlayer())
        return false;
    m_customDesktopSize = true;
    if (m_desktopSizeRequested)
        return false;
    // The owner chooses the desktop's size; the session goes on with the answer.
    m_desktopSizeRequested = true;
    // Saved before the state changes, as setDesktopSize needs it to choose between reporting the
    // authentication and starting the video.
    m_stateBeforeDesktopSize = c.m_state;
    c.setState(VLRemoteConnectionVLP::stateWaitDesktopSize);
    if (c.m_transportSource)
        c.m_transportSource->pause();
    // The state and the pause are set before this call, so an owner that answers from inside it
    // finds setDesktopSize ready to accept the size.
    c.m_autofitSizeRequestObservers.perform(static_cast<VLRemoteConnection*>(&c));
    return true;
}

// Starts the main video from a thread that holds the connection's mutex once, and returns with it
// held. It does nothing until display information has arrived.
void VLVUNEConnectionDisplays::startMainVideoOnThread() {
    VLRemoteConnectionVLP& c = m_connection;
    VideoTarget target;
    KSmartPtr<VLPVideoClient> video = c.m_mainDisplay->videoModule;
    KSmartPtr<RFBFramebuffer> frameBuffer = c.m_mainDisplay->frameBuffer;
    if (!video || !frameBuffer || !m_sessionInfoReceived || !mainVideoTarget(&target))
        return;
    KSmartPtr<VLPInputClient> input = c.m_input;
    // The module's lock comes before the connection's.
    c.m_mutex.unlock();
    startMainVideo(video.get(), frameBuffer.get(), target, input.get());
    c.m_mutex.lock();
}

// Makes the next display information with a custom desktop ask the owner again. The old size stays
// stored but is not used until the flag is set once more.
void VLVUNEConnectionDisplays::forgetDesktopSize() {
    m_customDesktopSize = false;
    m_desktopSizeRequested = false;
}
