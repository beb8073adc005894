// The plugin of the "cliprdr" static channel: makes the clipboard channel when the channel opens
// and hands it, on the plugin's worker thread, every inbound message and every clipboard event
// of the session.
#pragma once

#include "RDPClipboardChannel.h"
#include "RDPSVCPlugin.h"

K_CLASS_STATICS(cliprdrPlugin);

class cliprdrPlugin : public KInherits<RDPSVCPlugin, cliprdrPlugin_statics::typeNameVal> {
public:
    // Initialised, encrypt RDP, compress RDP, show protocol.
    static constexpr uint32_t kChannelOptions = 0xC0A00000;

    cliprdrPlugin();
    ~cliprdrPlugin() override;

    void pluginConnect() override;
    void pluginReceive(KSmartPtr<wStream> stream) override;
    void pluginEvent(ChannelEvent* event) override;
    void pluginTerminate() override;
    KSmartPtr<KString> pluginChannelName() override;
    uint32_t pluginChannelOptions() override;

private:
    KSmartPtr<RDPClipboardChannel> m_channel;
};
