// The dynamic channels of an RDP session: the plugins made in pre-connect and the "drdynvc"
// static channel that carries them.
#include "RDPAudioInput.h"
#include "RDPConnection.h"
#include "RDPDRDynVCPlugin.h"
#include "RDPDispPlugin.h"
#include "RDPGFXPlugin.h"

#include "core/KLog.h"

namespace {
const char kModule[] = "RDPConn";
}

void RDPConnection::loadDynamicChannels(rdpInstance* instance) {
    logMessage(kModule, this, 3, "preconnect2");
    m_dynamicPlugins = kNew<KMutableArray>();
    // The microphone, when the entry redirects recording.
    if (RDPSettings* entry = entrySettings()) {
        instance->settings()->audioCapture = entry->boolForKey(KSTR("rdp.redirectSoundRecording"));
        if (instance->settings()->audioCapture)
            m_dynamicPlugins->addObject(kNew<RDPAudinPlugin>().get());
    }
    m_dispPlugin = kNew<RDPDispPlugin>();
    // This attempt's channel is ready only once its server sent the capabilities; until then a
    // resize stays pending instead of going to a plugin without a channel.
    m_displayControlReady = false;
    // The server's capabilities arrive on this thread without the connection's mutex held.
    m_dispPlugin->addCapsObserver([this] { displayControlReady(); });
    m_dynamicPlugins->addObject(m_dispPlugin.get());
    // The graphics pipeline; it advertises the version 8 capabilities (no AVC).
    m_gfxPlugin = nullptr;
    if (instance->settings()->supportGraphicsPipeline) {
        m_gfxPlugin = kNew<RDPGFXPlugin>();
        m_dynamicPlugins->addObject(m_gfxPlugin.get());
    }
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
    m_gfxContext = kNew<RDPGFXClientContext>(m_gfxPlugin.get(), source->gdi());
    m_gfxPlugin->setClientContext(m_gfxContext.get());
}

void RDPConnection::detachGraphicsPipeline() {
    if (m_gfxContext)
        m_gfxContext->detach();
    m_gfxContext = nullptr;
    m_gfxPlugin = nullptr;
}
