// The remote displays of a VUNE session: the display information of the main video channel is
// kept, published into the entry as the display list the viewer offers (all displays in one
// view, one window per display, then each display with its modes), and the main video is
// started for the display the entry chooses; a live change of that choice starts it again.
#include "VLDisplayInfo.h"
#include "VLRemoteConnectionVLP.h"

#include "connection/MVLPRenderer.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"

#include <cstring>

namespace {
const char kModule[] = "RemoteConnVLP";

// The display list's first two entries: every display in one view, and one window for each.
constexpr int32_t kAllDisplaysMerged = -1;
constexpr int32_t kAllDisplaysWindowed = -2;

KSmartPtr<KDictionary> wholeDesktopEntry(int32_t displayID, const KIntRect& desktop) {
    KSmartPtr<KMutableDictionary> entry = KMutableDictionary::dictionary();
    entry->setObjectForKey(KNumber::numberWithInt(displayID), KSTR("displayId"));
    entry->setObjectForKey(KNumber::numberWithLongLong(desktop.width), KSTR("width"));
    entry->setObjectForKey(KNumber::numberWithLongLong(desktop.height), KSTR("height"));
    return entry;
}

}  // namespace

int64_t VLRemoteConnectionVLP::qualityLevel(RFBServerSettings* settings) {
    KSmartPtr<KObject> value = settings ? settings->valueForKey(KSTR("vlp.qualityLevel")) : nullptr;
    KString* level = kQueryClass<KString>(value.get());
    const char* text = level && level->UTF8String() ? level->UTF8String() : "";
    if (std::strcmp(text, "vlp.qualityLevel.balanced") == 0)
        return 1;
    if (std::strcmp(text, "apple.qualityLevel.sharp") == 0)
        return 2;
    return 0;
}

void VLRemoteConnectionVLP::publishDisplayModes() {
    if (!m_vlpSettings)
        return;
    const KIntRect& desktop = m_displayInfo.physicalRect;
    KSmartPtr<KMutableArray> list = KMutableArray::array();
    list->addObject(wholeDesktopEntry(kAllDisplaysMerged, desktop).get());
    list->addObject(wholeDesktopEntry(kAllDisplaysWindowed, desktop).get());
    const int32_t active = int32_t(m_vlpSettings->activeDisplayID());
    bool matched = false;
    for (uint64_t i = 0; m_displayInfo.displays && i < m_displayInfo.displays->count(); ++i) {
        VLDisplayInfo* display = kQueryClass<VLDisplayInfo>(m_displayInfo.displays->objectPointerAtIndex(i));
        if (!display)
            continue;
        list->addObject(display->dictionary().get());
        // Mode keys exist for the first ten displays only; later ones keep none.
        KSmartPtr<VLDisplayMode> mode = display->currentMode();
        m_vlpSettings->setDisplayModeID(int32_t(i), mode ? mode->modeID : 0xFFFFFFFFu);
        matched = matched || display->displayID() == active;
    }
    m_vlpSettings->setDisplayList(list.get());
    if (!matched && active != kAllDisplaysWindowed && active != kAllDisplaysMerged) {
        logMessage(kModule, this, 3, "active display %d is not on the remote desktop, showing all displays",
                   int(active));
        m_vlpSettings->setActiveDisplayID(uint32_t(kAllDisplaysMerged));
    }
}

bool VLRemoteConnectionVLP::mainVideoTarget(VideoTarget* target) {
    if (!m_hasDisplayInfo)
        return false;
    const int32_t active = m_vlpSettings ? int32_t(m_vlpSettings->activeDisplayID()) : kAllDisplaysMerged;
    // All displays: the main one is what the main video shows (further displays open no channel
    // of their own yet). One display: that display, the first when the list lacks it.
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
    if (!chosen && displays && displays->count() > 0) {
        logMessage(kModule, this, 3, "didn't find display %x, using first display", unsigned(wanted));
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
    target->quality = qualityLevel(m_vlpSettings.get());
    return target->physical.width > 0 && target->physical.height > 0;
}

void VLRemoteConnectionVLP::onDisplayInfo(VLPVideoClient* module, RFBFramebuffer* frameBuffer,
                                          const VLPVideoClient::DisplayInfo& info) {
    const KIntRect& physical = info.physicalRect;
    const KIntRect& logical = info.logicalRect;
    logMessage(kModule, this, 3, "Got display info phys %d:%d %d:%d log %d:%d %d:%d hasCustom %d", int(physical.x),
               int(physical.y), int(physical.width), int(physical.height), int(logical.x), int(logical.y),
               int(logical.width), int(logical.height), int(info.hasCustom));
    if (physical.width <= 0 || physical.height <= 0) {
        logMessage(kModule, this, 3, "bad display info, failing");
        return;
    }
    VideoTarget target;
    KSmartPtr<VLPInputClient> input;
    {
        // The module's lock (held here) comes before this connection's.
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_stopped || module != m_mainVideo.get()) {
            logMessage(kModule, this, 3, "msg from old %p video client, ignoring", static_cast<void*>(module));
            return;
        }
        m_displayInfo = info;
        m_hasDisplayInfo = true;
        publishDisplayModes();
        if (!mainVideoTarget(&target)) {
            logMessage(kModule, this, 3, "bad display info, failing");
            return;
        }
        if (m_state >= stateWaitFirstFrame)
            performSelectorsWithObject(settingsObservers, this);
        input = m_input;
    }
    // The input channel is told the display: here when it has started, else when it starts.
    const int64_t tell = displayToTell(input.get(), nullptr, target.displayID);
    logMessage(kModule, this, 3, "starting video for display %x", unsigned(target.displayID));
    module->startVideo(frameBuffer, target.displayID, target.index, target.physical.width, target.physical.height,
                       KIntRect{0, 0, target.logical.width, target.logical.height}, target.quality);
    if (input && tell >= 0)
        input->sendSetDisplay(uint32_t(tell));
}

int64_t VLRemoteConnectionVLP::displayToTell(VLPInputClient* input, VLPInputClient* started, int64_t shown) {
    std::lock_guard<std::mutex> lock(m_displayTellLock);
    if (started)
        m_inputStarted = started;
    if (shown >= 0)
        m_shownDisplayID = shown;
    if (!input || input != m_inputStarted || m_shownDisplayID < 0 ||
        (m_displayToldTo == input && m_displayToldID == m_shownDisplayID))
        return -1;
    m_displayToldTo = input;
    m_displayToldID = m_shownDisplayID;
    return m_shownDisplayID;
}

void VLRemoteConnectionVLP::applyLiveSettings(RFBServerSettings* settings) {
    KSmartPtr<VLPSettings> fresh(kQueryClass<VLPSettings>(settings));
    if (!fresh)
        return;
    VideoTarget target;
    KSmartPtr<VLPVideoClient> video;
    KSmartPtr<VLPInputClient> input;
    KSmartPtr<RFBFramebuffer> frameBuffer;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        logMessage(kModule, this, 3, "applyLiveSettings.");
        if (m_stopped || !m_vlpSettings)
            return;
        bool restart = false;
        const uint32_t active = fresh->activeDisplayID();
        if (active != m_vlpSettings->activeDisplayID()) {
            m_vlpSettings->setActiveDisplayID(active);
            restart = true;
        }
        const int64_t quality = qualityLevel(fresh.get());
        if (quality != qualityLevel(m_vlpSettings.get())) {
            m_vlpSettings->setValueForKey(fresh->valueForKey(KSTR("vlp.qualityLevel")).get(), KSTR("vlp.qualityLevel"));
            restart = true;
        }
        if (!restart)
            return;
        if (m_hasDisplayInfo)
            publishDisplayModes();
        performSelectorsWithObject(settingsObservers, this);
        // Only a playing session's video is started again; before its first frame the display
        // information starts it with what is stored now.
        if (m_state <= stateWaitFirstFrame || m_reconnecting || m_playbackSource || !m_mainVideo ||
            !mainVideoTarget(&target))
            return;
        video = m_mainVideo;
        frameBuffer = m_mainFrameBuffer;
        input = m_input;
        // Another display of another size: the viewer is told the new desktop size.
        const KIntRect desktop{0, 0, target.logical.width, target.logical.height};
        if (m_renderer &&
            (m_renderer->desktopRect().width != desktop.width || m_renderer->desktopRect().height != desktop.height)) {
            m_renderer->setDesktopRect(desktop);
            sizeObservers.perform(static_cast<VLRemoteConnection*>(this), desktop.width, desktop.height);
        }
    }
    const int64_t tell = displayToTell(input.get(), nullptr, target.displayID);
    logMessage(kModule, this, 3, "starting video for display %x", unsigned(target.displayID));
    // The module's lock comes before this connection's: it is called with the mutex let go.
    video->startVideo(frameBuffer.get(), target.displayID, target.index, target.physical.width, target.physical.height,
                      KIntRect{0, 0, target.logical.width, target.logical.height}, target.quality);
    if (input && tell >= 0)
        input->sendSetDisplay(uint32_t(tell));
}
