#include "RDPCliprdrPlugin.h"

cliprdrPlugin::cliprdrPlugin() = default;

cliprdrPlugin::~cliprdrPlugin() = default;

void cliprdrPlugin::pluginConnect() {
    m_channel = kNew<RDPClipboardChannel>(this);
    m_channel->channelConnect();
}

void cliprdrPlugin::pluginReceive(KSmartPtr<wStream> stream) {
    if (m_channel)
        m_channel->channelReceive(std::move(stream));
}

void cliprdrPlugin::pluginEvent(ChannelEvent* event) {
    if (m_channel && event && event->eventClass == kChannelEventClassCliprdr)
        m_channel->processEvent(event);
    else
        channel_event_free(event);
}

void cliprdrPlugin::pluginTerminate() { m_channel = nullptr; }

KSmartPtr<KString> cliprdrPlugin::pluginChannelName() { return KString::stringWithUTF8String("cliprdr"); }

uint32_t cliprdrPlugin::pluginChannelOptions() { return kChannelOptions; }
