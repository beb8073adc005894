// The dynamic channels of an RDP session: the plugins made in pre-connect and the "drdynvc"
// static channel that carries them.
#include "RDPAudioInput.h"
#include "RDPConnection.h"
#include "RDPDRDynVCPlugin.h"
#include "RDPDispPlugin.h"
#include "RDPGFXPlugin.h"
#include "RDPSettingsMapping.h"

#include "core/KLog.h"

namespace {
const char kModule[] = "RDPConnection";
}

void RDPConnection::loadDynamicChannels(rdpInstance* instance) {
    logMessage(kModule, this, kLogDebug, "preconnect2");
    m_dynamicPlugins = kNew<KMutableArray>();
    // The microphone, when the entry redirects recording.
    if (RDPSettings* entry = entrySettings()) {
        instance->settings()->audioCapture = entry->boolForKey(KSTR("rdp.redirectSoundRecording"));
        if (instance->settings()->audioCapture)
            m_dynamicPlugins->addObject(kNew<RDPAudinPlugin>().get());
    }
    // The graphics pipeline, with H.264 unless the entry turns it off.
    m_gfxPlugin = nullptr;
    RDPSettings* entry = entrySettings();
    if (entry && entry->boolForKey(KSTR("rdp.enableEGFX"))) {
        m_gfxPlugin = kNew<RDPGFXPlugin>();
        const bool h264 = !(uint32_t(m_options) & RDPSettingsMapping::kOptionNoH264) &&
                          !entry->boolForKey(KSTR("rdp.disableEGFXH264"));
        RDPGFXCapabilityFlags* caps = m_gfxPlugin->capabilityFlags();
        caps->thinClient = 0;
        caps->smallCache = 0;
        caps->avcEnabled = caps->avc444 = caps->avc444v103 = h264 ? 1 : 0;
        m_dynamicPlugins->addObject(m_gfxPlugin.get());
    }
    m_dispPlugin = kNew<RDPDispPlugin>();
    // This attempt's channel is ready only once its server sent the capabilities; until then a
    // resize stays pending instead of going to a plugin without a channel.
    m_displayControlReady = false;
    // The server's capabilities arrive on this thread without the connection's mutex held.
    m_dispPlugin->addCapsObserver([this] { displayControlReady(); });
    m_dynamicPlugins->addObject(m_dispPlugin.get());
    if (m_dynamicPlugins->count() > 0 && m_channels)
        m_channels->loadPlugin(kNew<RDPDRDynVCPlugin>(m_dynamicPlugins.get(), instance).get(), instance->settings());
}

KSmartPtr<RDPDispPlugin> RDPConnection::displayControlPlugin() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_dispPlugin;
}

void RDPConnection::attachGraphicsPipeline() {
    if (m_gfxContext)
        m_gfxContext->detach();
    m_gfxContext = nullptr;
    auto* source = dynamic_cast<RDPGdiFrameSource*>(m_frameSource.get());
    if (!m_gfxPlugin || !source || !source->gdi())
        return;
    m_gfxContext = kNew<RDPGFXClientContext>(m_gfxPlugin.get(), source->gdi(), m_renderer.get(), m_videoLayer.get());
    m_gfxPlugin->setClientContext(m_gfxContext.get());
}

void RDPConnection::detachGraphicsPipeline() {
    if (m_gfxContext)
        m_gfxContext->detach();
    m_gfxContext = nullptr;
    m_gfxPlugin = nullptr;
}
