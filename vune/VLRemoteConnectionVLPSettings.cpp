// The live settings of a VUNE session: the entry's changed clipboard sync, keyboard mode,
// quality, display and display modes, scaling, cursor flags and sound reach the channels while
// the session runs; a changed choice of display or quality starts the video again.
#include "VLRemoteConnectionVLP.h"
#include "display/VLDisplayInfo.h"

#include "connection/MVLPRenderer.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"

namespace {
const char kModule[] = "RemoteConnVLP";

}  // namespace

void VLRemoteConnectionVLP::applyLiveSettings(RFBServerSettings* settings) { applySettings(settings, false); }

void VLRemoteConnectionVLP::applySettings(RFBServerSettings* settings, bool restartVideo) {
    KSmartPtr<VLPSettings> fresh(kQueryClass<VLPSettings>(settings));
    if (!fresh)
        return;
    VLVUNEConnectionDisplays::VideoTarget target;
    KSmartPtr<VLPVideoClient> video;
    KSmartPtr<VLPInputClient> input;
    KSmartPtr<RFBFramebuffer> frameBuffer;
    // Displays switched to another mode: (display id, mode id), asked of the main video module.
    std::vector<std::pair<uint32_t, uint32_t>> modeSwitches;
    KSmartPtr<VLPVideoClient> modeVideo;
    // The clipboard module to tell whether it syncs by itself now (-1: unchanged).
    KSmartPtr<VLPClipboardClient> clipboard;
    int autoSync = -1;
    // Sound switched on (1) or off (0) while the channels are open; -1: unchanged.
    int sound = -1;
    KSmartPtr<VLPSoundClient> stoppedSound;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        logMessage(kModule, this, kLogDebug, "applyLiveSettings.");
        if (m_stopped || !m_vlpSettings)
            return;
        if (m_reconnecting) {
            // The newest settings wait for the session to come back (an earlier set is replaced).
            logMessage(kModule, this, kLogDebug, "postponing settings apply, we're in reconnect");
            m_pendingSettings = fresh;
            return;
        }
        bool changed = false;
        // A scale taken meanwhile restarts the video with these settings, once for both.
        bool restart = restartVideo;
        bool displaysChanged = false;
        const bool syncEnabled = fresh->isClipboardAutoSyncEnabled();
        if (syncEnabled != m_vlpSettings->isClipboardAutoSyncEnabled()) {
            logMessage(kModule, this, kLogDebug, "clipboard settings changed.");
            m_vlpSettings->setClipboardAutoSyncEnabled(syncEnabled);
            clipboard = m_clipboard;
            autoSync = syncEnabled && m_vlpSettings->isClipboardAutoSyncAvailable();
            // Synced by itself, the clipboard is not sent or asked for by hand.
            if (syncEnabled)
                logMessage(kModule, this, kLogDebug,
                           "autoSync enabled, forcing canUserSend/RequestClipboard to false.");
            m_vlpSettings->setClipboardCanUserSend(!syncEnabled && m_getSetAvailable);
            m_vlpSettings->setClipboardCanUserRequest(!syncEnabled && m_getSetAvailable);
            changed = true;
        }
        KSmartPtr<KString> keyboardMode = fresh->stringForKey(KSTR("vlp.keyboardMode"));
        if (!KString::stringsEqual(keyboardMode, m_vlpSettings->stringForKey(KSTR("vlp.keyboardMode")))) {
            m_vlpSettings->setValueForKey(keyboardMode.get(), KSTR("vlp.keyboardMode"));
            changed = true;
        }
        const int64_t quality = VLVUNEConnectionDisplays::qualityLevel(fresh.get());
        if (quality != VLVUNEConnectionDisplays::qualityLevel(m_vlpSettings.get())) {
            m_vlpSettings->setValueForKey(fresh->valueForKey(KSTR("vlp.qualityLevel")).get(), KSTR("vlp.qualityLevel"));
            changed = restart = true;
        }
        const uint32_t active = fresh->activeDisplayID();
        if (active != m_vlpSettings->activeDisplayID()) {
            m_vlpSettings->setActiveDisplayID(active);
            changed = restart = displaysChanged = true;
        }
        const bool scaling = fresh->boolForKey(KSTR("vlp.enableScaling"));
        if (scaling != m_vlpSettings->boolForKey(KSTR("vlp.enableScaling"))) {
            m_vlpSettings->setBoolForKey(scaling, KSTR("vlp.enableScaling"));
            changed = restart = true;
        }
        if (fresh->hideLocalCursor() != m_vlpSettings->hideLocalCursor()) {
            m_vlpSettings->setHideLocalCursor(fresh->hideLocalCursor());
            changed = true;
        }
        if (fresh->alwaysShowCursor() != m_vlpSettings->alwaysShowCursor()) {
            m_vlpSettings->setAlwaysShowCursor(fresh->alwaysShowCursor());
            changed = true;
        }
        KSmartPtr<KDictionary> appSettings = fresh->appSpecificSettings();
        KSmartPtr<KDictionary> currentAppSettings = m_vlpSettings->appSpecificSettings();
        if (!currentAppSettings || !KObject::objectsEqual(currentAppSettings.get(), appSettings.get()))
            m_vlpSettings->setAppSpecificSettings(appSettings.get());
        // A display's mode id that the user changed, for the displays of the desktop.
        KArray* displays = m_displays.hasDisplayInfo() ? m_displays.displayInfo().displays.get() : nullptr;
        for (uint64_t i = 0; displays && i < displays->count() && i < 10; ++i) {
            VLDisplayInfo* display = kQueryClass<VLDisplayInfo>(displays->objectPointerAtIndex(i));
            KSmartPtr<KNumber> current = m_vlpSettings->displayModeID(int32_t(i));
            KSmartPtr<KNumber> wanted = fresh->displayModeID(int32_t(i));
            if (!display || !current || !wanted || current->unsignedIntValue() == wanted->unsignedIntValue())
                continue;
            logMessage(kModule, this, kLogDebug, "Setting new display mode: %x -> %x",
                       unsigned(current->unsignedIntValue()), unsigned(wanted->unsignedIntValue()));
            m_vlpSettings->setDisplayModeID(int32_t(i), wanted->unsignedIntValue());
            modeSwitches.emplace_back(uint32_t(display->displayID()), wanted->unsignedIntValue());
            changed = true;
        }
        modeVideo = modeSwitches.empty() ? nullptr : m_mainDisplay->videoModule;
        const bool soundWanted = fresh->boolForKey(KSTR("vlp.enableSound"));
        if (soundWanted != m_vlpSettings->boolForKey(KSTR("vlp.enableSound"))) {
            m_vlpSettings->setBoolForKey(soundWanted, KSTR("vlp.enableSound"));
            // Before the channels open, the stored value is what they follow.
            if (!soundWanted && m_sound) {
                stoppedSound = m_sound;
                m_sound = nullptr;
                sound = 0;
            } else if (soundWanted && m_mainDisplay->videoModule && !m_playback.isPlayer()) {
                sound = 1;
            }
        }
        if (displaysChanged && m_displays.hasDisplayInfo())
            m_displays.publishDisplayModes();
        if (restart && m_displays.hasDisplayInfo())
            m_displays.planFurtherDisplays();
        if (changed)
            performSelectorsWithObject(settingsObservers, this);
        // Only a playing session's video is started again; before its first frame the display
        // information starts it with what is stored now.
        if (restart && m_state > stateWaitFirstFrame && !m_playback.isPlayer() && m_mainDisplay->videoModule &&
            m_displays.mainVideoTarget(&target)) {
            video = m_mainDisplay->videoModule;
            frameBuffer = m_mainDisplay->frameBuffer;
            input = m_input;
            // Another display of another size: the viewer is told the new desktop size. All
            // displays at once show the whole desktop, the main one where it lies.
            const bool all = m_displays.allDisplays();
            const KIntRect alone{0, 0, target.logical.width, target.logical.height};
            const KIntRect desktop = all ? m_displays.displayInfo().logicalRect : alone;
            if (m_renderer)
                m_renderer->setIsMerged(!all || m_displays.allDisplaysMerged());
            if (m_mainLayer)
                m_mainLayer->setFrame(all ? m_displays.mainDisplayRect() : alone);
            if (m_renderer && (m_renderer->desktopRect().width != desktop.width ||
                               m_renderer->desktopRect().height != desktop.height)) {
                m_renderer->setDesktopRect(desktop);
                sizeObservers.perform(static_cast<VLRemoteConnection*>(this), desktop.width, desktop.height);
            }
        }
    }
    // The modules' locks come before this connection's: they are called with the mutex let go.
    if (clipboard && autoSync >= 0)
        clipboard->setAutoSyncAvailable(autoSync != 0);
    if (stoppedSound) {
        logMessage(kModule, this, kLogDebug, "stopping sound channel");
        stoppedSound->stop();
    }
    if (sound == 1) {
        KLocker<KRecursiveMutex> lock(m_mutex);
        KSmartPtr<VLPTransportSrc> source = m_transportSource;
        KSmartPtr<VLPTransportDest> destination = m_transportDestination;
        // Opened as the session's start opens it (the mutex is let go while the module starts).
        if (!m_reconnecting && source && destination)
            openSound(source.get(), destination.get());
    }
    for (const std::pair<uint32_t, uint32_t>& change : modeSwitches)
        if (modeVideo)
            modeVideo->setDisplayMode(change.first, change.second);
    if (!video)
        return;
    m_displays.startMainVideo(video.get(), frameBuffer.get(), target, input.get());
}
