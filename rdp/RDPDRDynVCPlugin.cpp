#include "RDPDRDynVCPlugin.h"

#include "RDPChanMan.h"

#include <utility>

RDPDRDynVCPlugin::RDPDRDynVCPlugin(KArray* plugins, rdpInstance* instance) : m_plugins(plugins), m_instance(instance) {}

RDPDRDynVCPlugin::~RDPDRDynVCPlugin() { m_channel = nullptr; }

void RDPDRDynVCPlugin::pluginConnect() {
    m_channel = kNew<RDPDynVC>(this, m_instance);
    m_channel->addPlugins(m_plugins.get());
    m_channel->channelConnect();
}

void RDPDRDynVCPlugin::pluginReceive(KSmartPtr<wStream> stream) {
    if (m_channel)
        m_channel->channelReceive(std::move(stream));
}

void RDPDRDynVCPlugin::pluginEvent(ChannelEvent* event) { channel_event_free(event); }

void RDPDRDynVCPlugin::pluginTerminate() { m_channel = nullptr; }

KSmartPtr<KString> RDPDRDynVCPlugin::pluginChannelName() { return KString::stringWithUTF8String("drdynvc"); }

uint32_t RDPDRDynVCPlugin::pluginChannelOptions() {
    return CHANNEL_OPTION_INITIALIZED | CHANNEL_OPTION_ENCRYPT_RDP | CHANNEL_OPTION_COMPRESS_RDP;
}
